/*
 * Runs SQL against one SQLite connection, either as plain text or with bound values, and reports
 * failure by returning false. opendb must succeed first: until then, and again after closedb, both
 * exec calls return false at once. The whole-table helpers build their SQL around a table name and
 * go through exec, which hands result rows to a C-style callback. The commit calls sit around
 * opening and closing but just write log lines.
 */
#include "util/sqlite_base.h"

#include "engine/Log.h"
#include "util/CUtils.h"

#include <sqlite3.h>

#include <cstdio>

namespace {

// Statements of this class are formatted into a buffer of 1024 bytes.
std::string tableStatement(const char* format, const std::string& tbname) {
    // SQLite cannot bind a table name as a parameter, hence the name is spliced into the text.
    char buf[1024];
    std::snprintf(buf, sizeof buf, format, tbname.c_str());
    return buf;
}

// sqlite3_prepare_v2 compiles just the first statement and points tail at what follows. For
// "select 1; " that is a blank, which passes; for "select 1; select 2" the loop reaches the second
// select and the text is refused.
bool onlyBlanksOrSemicolons(const char* tail) {
    for (; tail != nullptr && *tail != '\0'; ++tail)
        if (*tail != ';' && *tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n') return false;
    return true;
}

}  // namespace

sqlite_base::sqlite_base() : m_db(nullptr) {}

sqlite_base::~sqlite_base() {
    if (m_db != nullptr) commit();
    closedb();
}

bool sqlite_base::opendb(const std::string& path, bool create) {
    closedb();
    // Stored before the attempt, so dbPath() names the requested file even when opening it fails.
    m_dbpath = path;
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        engine::log("sqlite_base::opendb open db filename=%s", path.c_str());
        sqlite3_close(db);  // the open call may hand back a handle even on failure
        return false;
    }
    m_db = db;
    commit_begin();
    return true;
}

void sqlite_base::closedb() {
    if (m_db == nullptr) return;
    commit_end();
    sqlite3_close(m_db);
    // Clearing the pointer turns a second call into a no-op, as when the destructor runs after an
    // explicit close.
    m_db = nullptr;
}

bool sqlite_base::exec(const std::string& sql, RowCallback callback, void* arg) {
    if (m_db == nullptr) return false;
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), callback, arg, &message) == SQLITE_OK) return true;
    engine::log("sqlite_base::exec [%s] erro query=[%s]", message ? message : sqlite3_errmsg(m_db), sql.c_str());
    // SQLite allocated the message, so it goes back through SQLite's own free, which accepts null.
    sqlite3_free(message);
    return false;
}

bool sqlite_base::exec_bound(const std::string& sql, const std::vector<SqlValue>& params, RowCallback callback,
                             void* arg) {
    if (m_db == nullptr) return false;
    auto fail = [&](const char* message) {
        engine::log("sqlite_base::exec [%s] erro query=[%s]", message, sql.c_str());
        return false;
    };
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK)
        return fail(sqlite3_errmsg(m_db));
    // Empty or comment-only SQL prepares without an error yet yields no statement.
    if (stmt == nullptr) return fail("no statement");
    if (!onlyBlanksOrSemicolons(tail)) {
        sqlite3_finalize(stmt);
        return fail("one statement only");
    }
    // A parameter left unbound would silently read as NULL, so a mismatch is refused before the
    // statement runs.
    if (static_cast<size_t>(sqlite3_bind_parameter_count(stmt)) != params.size()) {
        sqlite3_finalize(stmt);
        return fail("parameter count differs");
    }
    for (size_t i = 0; i < params.size(); ++i) {
        int index = static_cast<int>(i) + 1;
        // SQLITE_TRANSIENT has SQLite copy the text, and the explicit byte length keeps embedded
        // zero bytes.
        int rc = params[i].isText() ? sqlite3_bind_text(stmt, index, params[i].text().data(),
                                                        static_cast<int>(params[i].text().size()), SQLITE_TRANSIENT)
                                    : sqlite3_bind_int64(stmt, index, params[i].number());
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return fail(sqlite3_errmsg(m_db));
        }
    }

    bool ok = true;
    for (;;) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            ok = fail(sqlite3_errmsg(m_db));
            break;
        }
        if (callback == nullptr) continue;
        int columns = sqlite3_column_count(stmt);
        // The extra slot stays null, so data() points at real storage whatever the column count.
        std::vector<char*> values(static_cast<size_t>(columns) + 1, nullptr);
        std::vector<char*> names(static_cast<size_t>(columns) + 1, nullptr);
        for (int c = 0; c < columns; ++c) {
            // These pointers belong to the statement and last until the next step, so a callback
            // must copy what it wants to keep.
            values[c] = reinterpret_cast<char*>(const_cast<unsigned char*>(sqlite3_column_text(stmt, c)));
            names[c] = const_cast<char*>(sqlite3_column_name(stmt, c));
        }
        if (callback(arg, columns, values.data(), names.data()) != 0) {
            ok = fail("query aborted");  // as sqlite3_exec reports a callback that stops
            break;
        }
    }
    sqlite3_finalize(stmt);
    return ok;
}

bool sqlite_base::_clear(const std::string& tbname) { return exec(tableStatement("delete from %s", tbname)); }

bool sqlite_base::clear() { return _clear(m_tbname); }

// The count starts at 0 and is changed only by callback_count, which is why a closed database or a
// failed query gives 0.
int sqlite_base::size(const std::string& tbname) {
    int count = 0;
    exec(tableStatement("select count(*) from %s", tbname), callback_count, &count);
    return count;
}

int sqlite_base::size() { return size(m_tbname); }

int sqlite_base::callback_count(void* arg, int argc, char** argv, char** /*names*/) {
    if (argc != 1) {
        engine::fatalAssert(__FILE__, __LINE__);  // "argc==1"
        return 1;                                 // a test handler returned: stop the query
    }
    if (arg != nullptr) *static_cast<int*>(arg) = CUtils::toInt(argv[0]);  // a NULL value reads as 0
    return 0;
}

bool sqlite_base::commit_begin() {
    engine::log("sqlite_base::commit begin transaction");
    return true;
}

bool sqlite_base::commit_end() {
    engine::log("sqlite_base::commit commit end");
    return true;
}

bool sqlite_base::commit() {
    engine::log("sqlite_base::commit tbname=%s", m_dbpath.c_str());
    if (!commit_end()) return false;
    return commit_begin();
}
