/*
 * Reads and writes the explanation rows over the connection inherited from sqlite_base. Single
 * queries go through exec helpers whose row callbacks fill the object passed as arg, while
 * KeyCheck keeps one prepared count for long runs of lookups. Both constructors meet in
 * openPath(), which opens the file before it makes sure of the table.
 */
#include "DorlumeExplainDb.h"

#include "DorlumeContentCopy.h"
#include "engine/Values.h"

#include <sqlite3.h>

namespace {

const char* const kTable = "explain";
const char* const kKeyCount = "select count(*) from explain where duname = ?";

// A read transaction when none is open; whether it was begun.
bool beginReading(sqlite3* db) {
    // SQLite refuses a BEGIN inside an open transaction, and autocommit is off exactly then. In
    // that case the checks run in the caller's transaction, and ending it stays with the caller.
    return db != nullptr && sqlite3_get_autocommit(db) != 0 &&
           sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A NULL column reaches the callback as a null pointer, which a std::string must not be built
// from.
const char* textOf(char* value) { return value != nullptr ? value : ""; }

// Returning 0 lets sqlite3_exec go on with the next row; any other value would abort the query.
int loadRow(void* arg, int argc, char** argv, char** /*names*/) {
    if (argc < 3) return 0;
    auto* dict = static_cast<engine::Dictionary*>(arg);
    auto* info = new DorlumeExplainInfo(textOf(argv[1]), textOf(argv[2]));
    dict->set(textOf(argv[0]), info);
    // Gives up the reference that came with new, now that the dictionary has the object.
    info->release();
    return 0;
}

// The argv positions follow the column order of the select in getDorlumeExplain(), so the two must
// change together.
int explainRow(void* arg, int argc, char** argv, char** /*names*/) {
    if (argc < 2) return 0;
    auto* info = static_cast<DorlumeExplainInfo*>(arg);
    info->m_explain = textOf(argv[0]);
    info->m_origin = textOf(argv[1]);
    info->m_found = true;
    return 0;
}

}  // namespace

DorlumeExplainDb::DorlumeExplainDb() {
    openPath(DorlumeContentCopy::prepare("explain", DorlumeContentCopy::appVersion()), false);
}

DorlumeExplainDb::DorlumeExplainDb(const std::string& path) { openPath(path, true); }

void DorlumeExplainDb::openPath(const std::string& path, bool create) {
    m_tbname = kTable;
    opendb(path, create);
    create_table();
}

bool DorlumeExplainDb::create_table() {
    return exec("CREATE TABLE IF NOT EXISTS explain (duname int(20) PRIMARY KEY, expain varchar(2048), "
                "dufrom varchar(2048))");
}

bool DorlumeExplainDb::is_exist_dorlume_key(const std::string& idiom) { return KeyCheck(this).has(idiom); }

// Members are initialised in the order the class declares them: m_db has to stay first, because
// the transaction and the statement both use it.
DorlumeExplainDb::KeyCheck::KeyCheck(DorlumeExplainDb* db)
    : m_db(db != nullptr ? db->m_db : nullptr), m_in_transaction(beginReading(m_db)), m_count(m_db, kKeyCount) {}

DorlumeExplainDb::KeyCheck::~KeyCheck() {
    // Only read in it: a commit that fails leaves nothing to keep.
    if (m_in_transaction && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool DorlumeExplainDb::KeyCheck::has(const std::string& idiom) {
    int count = 0;
    if (m_count.bindText(1, idiom) && m_count.step()) count = m_count.columnInt(0);  // count(*): one row
    // Ends the read after each check: SQLite rejects a new bind on a statement still in mid-run,
    // and the COMMIT in the destructor should find no read pending.
    m_count.reset();
    return count > 0;
}

bool DorlumeExplainDb::getDorlumeExplain(const std::string& idiom, DorlumeExplainInfo* info) {
    if (info == nullptr) return false;
    info->m_found = false;
    exec_bound("select expain, dufrom from explain where duname = ?", {idiom}, explainRow, info);
    return true;
}

bool DorlumeExplainDb::load(engine::Dictionary* dict) { return sql_load(dict) > 0; }

int DorlumeExplainDb::sql_load(engine::Dictionary* dict) {
    if (dict == nullptr) return 0;
    exec("select duname, expain, dufrom from explain", loadRow, dict);
    return dict->count();
}

bool DorlumeExplainDb::addDorlumeExplain(const std::string& idiom, DorlumeExplainInfo* info) {
    if (info == nullptr) return false;
    ++m_insert_count;
    return exec_bound("insert or replace into explain (duname, expain, dufrom) values (?, ?, ?)",
                      {idiom, info->m_explain, info->m_origin});
}

void DorlumeExplainDb::trycommit() {
    // The counter rises with every attempted insert, failed ones included; at 100 nothing happens,
    // at 101 the commit runs and counting restarts.
    if (m_insert_count <= 100) return;
    commit();
    m_insert_count = 0;
}
