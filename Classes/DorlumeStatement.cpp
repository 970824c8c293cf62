/*
 * Holds one prepared SQLite statement from construction to destruction. Callers bind, step until
 * false, read columns only after a step that returned true, and reset before the next run. A
 * failed prepare is not reported at once: its message is kept, and each later bind or step passes
 * it to fail(), which logs and returns false.
 */
#include "DorlumeStatement.h"

#include "engine/Log.h"
#include "util/CUtils.h"

#include <sqlite3.h>

#include <climits>

// Only the pointer sql is kept, for the log, so the text must outlive this object; a string
// literal does.
DorlumeStatement::DorlumeStatement(sqlite3* db, const char* sql) : m_db(db), m_sql(sql) {
    if (m_db == nullptr) return;
    if (sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        // Copied right away, because SQLite reuses the message buffer on later calls.
        m_prepare_error = sqlite3_errmsg(m_db);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

// Finalizing a null statement is a harmless no-op in SQLite.
DorlumeStatement::~DorlumeStatement() { sqlite3_finalize(m_stmt); }

bool DorlumeStatement::fail(const char* message) const {
    if (m_db != nullptr) engine::log("sqlite_base::exec [%s] erro query=[%s]", message, m_sql);
    return false;
}

bool DorlumeStatement::bindText(int index, const std::string& text) {
    if (m_stmt == nullptr) return fail(m_prepare_error.c_str());
    if (sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) == SQLITE_OK)
        return true;
    return fail(sqlite3_errmsg(m_db));
}

bool DorlumeStatement::step() {
    if (m_stmt == nullptr) return fail(m_prepare_error.c_str());
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail(sqlite3_errmsg(m_db));
    return false;
}

void DorlumeStatement::reset() {
    if (m_stmt != nullptr) sqlite3_reset(m_stmt);
}

const char* DorlumeStatement::columnText(int column) const {
    const unsigned char* text = sqlite3_column_text(m_stmt, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

int DorlumeStatement::columnInt(int column) const {
    // An integer is read directly; its decimal text would read back as the same clamped number.
    sqlite3_value* cell = sqlite3_column_value(m_stmt, column);
    if (sqlite3_value_type(cell) == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_value_int64(cell);
        // Clamps instead of wrapping: 3000000000 becomes 2147483647.
        return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
    }
    return CUtils::toInt(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)));
}
