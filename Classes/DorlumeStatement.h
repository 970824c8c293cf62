#pragma once
// One statement of a content database, prepared once and run again and again: the stage records
// are read through it and the idioms of a whole load checked with it. Failures are logged in the
// database base's own form, "sqlite_base::exec [<message>] erro query=[<statement>]". On a null
// database there is no statement and nothing is logged, as for a closed database.

#include <string>

struct sqlite3;
struct sqlite3_stmt;

class DorlumeStatement {
public:
    DorlumeStatement(sqlite3* db, const char* sql);
    ~DorlumeStatement();
    DorlumeStatement(const DorlumeStatement&) = delete;
    DorlumeStatement& operator=(const DorlumeStatement&) = delete;

    // Binds text to the "?" at index (from 1) until the next reset; the text must live that
    // long. False, logged, when there is no statement or the bind fails.
    bool bindText(int index, const std::string& text);
    // The next row: true while there is one; false at the end, and when there is no statement or
    // the step fails (logged).
    bool step();
    void reset();  // ready to run again from the first row

    // Columns of the current row, read as the row callback of sqlite3_exec reads them: a text
    // ("" for NULL; valid until the next step or reset) and that text as a decimal number.
    const char* columnText(int column) const;
    int columnInt(int column) const;

private:
    bool fail(const char* message) const;

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    const char* m_sql;
    std::string m_prepare_error;  // logged at every use when the statement could not be made
};
