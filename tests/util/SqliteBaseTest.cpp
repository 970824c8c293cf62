/*
 * Exercises sqlite_base through a one-table subclass on real database files in a temporary
 * directory. Each test opens its own object, runs plain or bound statements, and checks three
 * things: the returned bool, the rows handed to a callback, and the lines caught by LogCapture.
 * Where it matters what reached the disk, a separate read-only connection or a raw read of the
 * file looks from outside. The later tests cover failed opens, a corrupt file, misuse of bound
 * parameters, the counting callback and what destruction does.
 */
#include "util/sqlite_base.h"

#include "support/TempDir.h"
#include "engine/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// The smallest subclass: one table of words with a number each.
class WordTable : public sqlite_base {
public:
    // The table that size() counts when it is given no name.
    WordTable() { m_tbname = "words"; }
    bool create_table() override {
        return exec("CREATE TABLE IF NOT EXISTS words (name varchar(40) PRIMARY KEY, n int)");
    }
};

using Rows = std::vector<std::vector<std::string>>;

// Row callback for sqlite3_exec and for the exec methods; arg must point to a Rows. SQL NULL
// arrives as a null pointer, which a std::string can't be built from, so it becomes "<null>" and
// stays distinct from empty text. Returning 0 lets the query go on; any other value would abort
// it.
int collectRows(void* arg, int argc, char** argv, char** /*names*/) {
    std::vector<std::string> row;
    for (int i = 0; i < argc; ++i) row.push_back(argv[i] ? argv[i] : "<null>");
    static_cast<Rows*>(arg)->push_back(row);
    return 0;
}

// Rows as a second connection sees them.
Rows readWithSecondConnection(const std::string& path, const std::string& sql) {
    Rows rows;
    sqlite3* db = nullptr;
    // Read-only, so looking at a missing file never creates it. A failed open or query yields no
    // rows at all, which differs from a count of zero, {{"0"}}.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(db, sql.c_str(), collectRows, &rows, nullptr);
    // Closed even after a failed open, because SQLite usually hands back a handle then too;
    // closing null does nothing.
    sqlite3_close(db);
    return rows;
}

class SqliteBase : public ::testing::Test {
protected:
    // Declared before path, whose initializer uses it; members are initialized in declaration
    // order.
    testsupport::TempDir dir;
    std::string path = dir.path() + "words.db";
};

TEST_F(SqliteBase, OpenCreateExecCountAndClear) {
    WordTable db;
    ASSERT_TRUE(db.opendb(path));
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(db.dbPath(), path);
    ASSERT_TRUE(db.create_table());
    EXPECT_EQ(db.size(), 0);

    EXPECT_TRUE(db.exec("INSERT INTO words VALUES ('一', 1), ('二', 2), ('三', 3)"));
    EXPECT_EQ(db.size(), 3);
    EXPECT_EQ(db.size("words"), 3);

    Rows rows;
    EXPECT_TRUE(db.exec("SELECT name, n FROM words ORDER BY n", collectRows, &rows));
    EXPECT_EQ(rows, (Rows{{"一", "1"}, {"二", "2"}, {"三", "3"}}));

    // Autocommit: another connection sees the rows as soon as exec returns.
    EXPECT_EQ(readWithSecondConnection(path, "SELECT count(*) FROM words"), (Rows{{"3"}}));

    EXPECT_TRUE(db.clear());
    EXPECT_EQ(db.size(), 0);
    // A row holding 0, not an empty result, shows that clear() removed the rows and kept the
    // table.
    EXPECT_EQ(readWithSecondConnection(path, "SELECT count(*) FROM words"), (Rows{{"0"}}));
}

// Before opendb, statements return false and size() gives 0, so a caller can't tell a closed
// object from an empty table by size() alone.
TEST_F(SqliteBase, ClosedObjectFailsWithoutTouchingSqlite) {
    WordTable db;
    engine::LogCapture log;
    EXPECT_FALSE(db.exec("SELECT 1"));
    EXPECT_FALSE(db.exec_bound("SELECT ?", {1}));
    EXPECT_FALSE(db.clear());
    EXPECT_EQ(db.size(), 0);
    EXPECT_TRUE(log.texts().empty()) << "exec before opendb logs nothing";
}

TEST_F(SqliteBase, StatementErrorsAreLoggedAndReportedFalse) {
    WordTable db;
    ASSERT_TRUE(db.opendb(path));
    ASSERT_TRUE(db.create_table());
    // This row makes the later insert of 'a' break the primary key.
    ASSERT_TRUE(db.exec("INSERT INTO words VALUES ('a', 1)"));

    struct Row {
        const char* name;
        std::string sql;
        const char* message;  // SQLite's own message, in the log line
    } rows[] = {
        {"syntax error", "SELEC * FROM words", "syntax error"},
        {"missing table", "SELECT * FROM nowhere", "no such table: nowhere"},
        {"constraint", "INSERT INTO words VALUES ('a', 2)", "UNIQUE constraint failed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new capture for each row, so an earlier row's error line can't satisfy these checks.
        engine::LogCapture log;
        EXPECT_FALSE(db.exec(row.sql));
        EXPECT_TRUE(log.contains("sqlite_base::exec [")) << "no error line";
        EXPECT_TRUE(log.contains(row.message));
        EXPECT_TRUE(log.contains("erro query=[" + row.sql + "]"));
    }
    {
        engine::LogCapture log;
        // A failed count also comes back as 0; only the log line tells it from an empty table.
        EXPECT_EQ(db.size("nowhere"), 0);
        EXPECT_TRUE(log.contains("sqlite_base::exec [no such table: nowhere] erro query=[select count(*) from nowhere]"));
    }
    // Still usable afterwards.
    EXPECT_EQ(db.size(), 1);
    EXPECT_TRUE(db.exec("INSERT INTO words VALUES ('b', 2)"));
    EXPECT_EQ(db.size(), 2);
}

// Three ways to fail: SQLite doesn't create parent directories, create=false refuses a missing
// file, and a directory can't be opened as a database. After each, the object must act as if it
// had never been opened.
TEST_F(SqliteBase, OpenFailuresLeaveTheObjectClosed) {
    struct Row {
        const char* name;
        std::string path;
        bool create;
    } rows[] = {
        {"directory does not exist", dir.path() + "missing/words.db", true},
        {"missing file without create", dir.path() + "absent.db", false},
        {"a directory as the file", dir.mkdir("adir"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WordTable db;
        engine::LogCapture log;
        EXPECT_FALSE(db.opendb(row.path, row.create));
        EXPECT_FALSE(db.isOpen());
        EXPECT_TRUE(log.contains("sqlite_base::opendb open db filename=" + row.path));
        EXPECT_FALSE(db.exec("SELECT 1"));
        EXPECT_EQ(db.size(), 0);
    }
    EXPECT_FALSE(testsupport::fileExists(dir.path() + "absent.db")) << "no file made without create";
}

TEST_F(SqliteBase, SecondOpenClosesTheFirst) {
    WordTable db;
    ASSERT_TRUE(db.opendb(path));
    ASSERT_TRUE(db.create_table());
    ASSERT_TRUE(db.exec("INSERT INTO words VALUES ('first', 1)"));

    std::string second = dir.path() + "second.db";
    // Starts after the first open, so the commit line it catches comes from the reopening.
    engine::LogCapture log;
    ASSERT_TRUE(db.opendb(second));
    EXPECT_TRUE(log.contains("sqlite_base::commit commit end")) << "the first connection was closed";
    EXPECT_EQ(db.dbPath(), second);
    ASSERT_TRUE(db.create_table());
    EXPECT_EQ(db.size(), 0);
    ASSERT_TRUE(db.exec("INSERT INTO words VALUES ('second', 2)"));
    // Each file holds only its own row: the first kept its data when it was closed, and later
    // inserts went to the second.
    EXPECT_EQ(readWithSecondConnection(path, "SELECT name FROM words"), (Rows{{"first"}}));
    EXPECT_EQ(readWithSecondConnection(second, "SELECT name FROM words"), (Rows{{"second"}}));
}

TEST_F(SqliteBase, CorruptFileFailsEveryStatementAndStaysAsItWas) {
    const std::string garbage(4096, '\x5a');
    // 4096 bytes of one repeated value, so the file lacks the header SQLite looks for.
    dir.write("words.db", garbage);
    WordTable db;
    engine::LogCapture log;
    db.opendb(path);  // SQLite reads the header lazily, at the first statement
    EXPECT_FALSE(db.create_table());
    EXPECT_FALSE(db.exec("INSERT INTO words VALUES ('x', 1)"));
    EXPECT_FALSE(db.exec_bound("INSERT INTO words VALUES (?, ?)", {"x", 1}));
    EXPECT_EQ(db.size(), 0);
    EXPECT_TRUE(log.contains("file is not a database"));
    // Closed before the file is read, so the comparison also covers anything that closing might
    // write.
    db.closedb();
    EXPECT_EQ(testsupport::readAll(path), garbage);
}

// Values are bound, not pasted into the SQL, so quotes, semicolons and question marks stay data.
// The numbers go past 32 bits: 1LL << 40 must come back as 1099511627776.
TEST_F(SqliteBase, BoundTextsAndNumbersRoundTripUnchanged) {
    WordTable db;
    ASSERT_TRUE(db.opendb(path));
    ASSERT_TRUE(db.create_table());

    struct Row {
        const char* name;
        std::string text;
        long long number;
    } rows[] = {
        {"apostrophe", "it's", 1},
        {"only quotes", "''", -1},
        {"injection attempt", "x'); DROP TABLE words; --", INT_MAX},
        {"double quotes", "\"quoted\"", INT_MIN},
        {"Chinese with quotes", "一'石'二鸟", 1LL << 40},
        {"beyond the BMP", "😀𠀀", 0},
        {"empty", "", 7},
        {"percent and question mark", "%s ? %d", 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(db.exec_bound("INSERT OR REPLACE INTO words VALUES (?, ?)", {row.text, row.number}));
        Rows found;
        ASSERT_TRUE(db.exec_bound("SELECT name, n FROM words WHERE name = ?", {row.text}, collectRows, &found));
        // The lookup binds the same text as the insert, so exactly one match shows that both sides
        // store and compare it alike.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0][0], row.text);
        EXPECT_EQ(found[0][1], std::to_string(row.number));
    }
    // The eight names are all different, so OR REPLACE never replaces one here and eight rows
    // remain. The DROP TABLE text was stored, not run.
    EXPECT_EQ(db.size(), static_cast<int>(std::size(rows))) << "the table survived every text";

    int count = 0;
    EXPECT_TRUE(db.exec_bound("SELECT count(*) FROM words WHERE n > ?", {0}, sqlite_base::callback_count, &count));
    // Above 0 are 1, INT_MAX, 1LL << 40, 7 and 8; the row with 0 itself is left out by the strict
    // comparison.
    EXPECT_EQ(count, 5);
}

// The number of values must match the placeholders, and the text must hold exactly one statement.
// Empty text is refused as well.
TEST_F(SqliteBase, BoundStatementMisuseIsLoggedAndFalse) {
    WordTable db;
    ASSERT_TRUE(db.opendb(path));
    ASSERT_TRUE(db.create_table());

    struct Row {
        const char* name;
        std::string sql;
        std::vector<SqlValue> params;
    } rows[] = {
        {"too few parameters", "INSERT INTO words VALUES (?, ?)", {"a"}},
        {"too many parameters", "SELECT ?", {1, 2}},
        {"two statements", "INSERT INTO words VALUES (?, 1); DELETE FROM words", {"a"}},
        {"syntax error", "INSERT INTO words VALUES (?", {"a"}},
        {"empty text", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::LogCapture log;
        EXPECT_FALSE(db.exec_bound(row.sql, row.params));
        EXPECT_TRUE(log.contains("erro query=[" + row.sql + "]"));
    }
    // Still empty, so the two-statement row didn't even run its valid first INSERT.
    EXPECT_EQ(db.size(), 0);
    EXPECT_TRUE(db.exec_bound("INSERT INTO words VALUES (?, 1);", {"trailing semicolon is fine"}));
}

TEST_F(SqliteBase, CountCallbackChecksItsColumnCount) {
    WordTable db;
    ASSERT_TRUE(db.opendb(path));
    ASSERT_TRUE(db.create_table());

    std::vector<int> asserted;
    // While this handler is set, a failed assertion is recorded and control returns, so the test
    // can see exec give false. The lambda refers to the local vector and is removed again before
    // the checks.
    engine::setFatalHandler([&](const char*, int line) { asserted.push_back(line); });
    engine::LogCapture log;
    int count = -1;
    EXPECT_FALSE(db.exec("SELECT 1, 2", sqlite_base::callback_count, &count));
    engine::setFatalHandler(nullptr);
    EXPECT_EQ(asserted.size(), 1u);
    EXPECT_TRUE(log.contains("ASSERT in '", "fennick"));
    EXPECT_EQ(count, -1) << "nothing stored from a malformed row";

    // A NULL value reads as 0.
    count = -1;
    // max() over an empty table still gives one row, with a NULL in it, so the callback runs and
    // changes count from -1 to 0.
    EXPECT_TRUE(db.exec("SELECT max(n) FROM words", sqlite_base::callback_count, &count));
    EXPECT_EQ(count, 0);
}

// With no handler set, the same two-column row ends the process. EXPECT_DEATH runs the call in a
// child process, so the test run itself goes on.
TEST_F(SqliteBase, CountCallbackAbortsByDefault) {
    char* values[] = {const_cast<char*>("1"), const_cast<char*>("2")};
    int count = 0;
    EXPECT_DEATH(sqlite_base::callback_count(&count, 2, values, nullptr), "ASSERT in");
}

TEST_F(SqliteBase, DestructionCommitsAndCloses) {
    // Declared outside the block, so it outlives db and catches what the destructor logs.
    engine::LogCapture log;
    {
        WordTable db;
        ASSERT_TRUE(db.opendb(path));
        // Drops the lines from opening. The comparison below is exact, so any extra, missing or
        // reordered line fails the test.
        log.clear();
    }
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"sqlite_base::commit tbname=" + path,
                                                     "sqlite_base::commit commit end",
                                                     "sqlite_base::commit begin transaction",
                                                     "sqlite_base::commit commit end"}));
}

}  // namespace
