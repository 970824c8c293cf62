#pragma once
// Base of the system's SQLite databases: one object holds one open database file and names one
// table in it. Subclasses (the content databases) set the table name and create their table.
// Every statement runs in autocommit mode, so it is on disk when exec returns. Main thread only.
//
// Statements that carry a text or a number from outside go through exec_bound, which binds them
// as parameters ("?") instead of splicing them into the SQL text.

#include <string>
#include <vector>

struct sqlite3;

// One bound parameter: a text (any bytes) or an integer.
class SqlValue {
public:
    SqlValue(const std::string& text) : m_isText(true), m_text(text) {}
    SqlValue(const char* text) : m_isText(true), m_text(text ? text : "") {}
    SqlValue(int number) : m_number(number) {}
    SqlValue(long long number) : m_number(number) {}

    bool isText() const { return m_isText; }
    const std::string& text() const { return m_text; }
    long long number() const { return m_number; }

private:
    bool m_isText = false;
    std::string m_text;
    long long m_number = 0;
};

class sqlite_base {
public:
    // The row callback of sqlite3_exec: argument, column count, values (null for NULL), names.
    using RowCallback = int (*)(void*, int, char**, char**);

    sqlite_base();
    virtual ~sqlite_base();  // commits (logs only) and closes
    sqlite_base(const sqlite_base&) = delete;
    sqlite_base& operator=(const sqlite_base&) = delete;

    virtual bool create_table() = 0;

    // Closes any open connection, then opens path. With create false a missing file is not
    // made (for copies that must already exist).
    bool opendb(const std::string& path, bool create = true);
    void closedb();

    bool exec(const std::string& sql, RowCallback callback = nullptr, void* arg = nullptr);
    // One statement with its "?" parameters bound in order; rows reach callback as with exec.
    bool exec_bound(const std::string& sql, const std::vector<SqlValue>& params,
                    RowCallback callback = nullptr, void* arg = nullptr);

    bool _clear(const std::string& tbname);  // "delete from %s"
    bool clear();
    int size(const std::string& tbname);  // "select count(*) from %s"; 0 also on error
    int size();

    // Row callback of every count query: one column, read as a decimal number into *(int*)arg.
    static int callback_count(void* arg, int argc, char** argv, char** names);

    bool commit_begin();  // these three only log: no transaction is opened
    bool commit_end();
    bool commit();

    bool isOpen() const { return m_db != nullptr; }
    const std::string& dbPath() const { return m_dbpath; }

protected:
    sqlite3* m_db;
    std::string m_dbpath;
    std::string m_tbname;
};
