// The two key=value readers: what each stores from a line, the carriage-return and comment
// rules in which they differ, Configure's save and load round trip and its refused saves.

#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"
#include "engine/Log.h"
#include "util/Configure.h"
#include "util/QYConfiguration.h"

namespace {

using testsupport::fileExists;
using testsupport::readAll;

const char kAbsent[] = "<absent>";

TEST(KeyValueFiles, QYConfigurationLines) {
    struct Row {
        const char* name;
        std::string line;
        bool result;
        std::string key;    // the key to look up
        std::string value;  // kAbsent: nothing stored under the key
    } rows[] = {
        {"plain pair", "coins=20\n", true, "coins", "20"},
        {"spaces around key and value", "  coins  =   20  \n", true, "coins", "20"},
        {"a second = stays in the value", "url=a=b\n", true, "url", "a=b"},
        {"no line feed at the end", "coins=20", true, "coins", "20"},
        {"carriage return kept", "coins=20\r\n", true, "coins", "20\r"},
        {"tab kept", "coins=\t20\n", true, "coins", "\t20"},
        {"hash comment", "#coins=20\n", true, "#coins", kAbsent},
        {"slash comment", "/coins=20\n", true, "/coins", kAbsent},
        {"double slash comment", "//coins=20\n", true, "//coins", kAbsent},
        {"leading =", "=20\n", false, "", kAbsent},
        {"only spaces before =", "   =20\n", false, "", kAbsent},
        {"no =", "coins 20\n", false, "coins 20", kAbsent},
        {"empty value", "coins=\n", true, "coins", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QYConfiguration config;
        EXPECT_EQ(config.loadLine(row.line), row.result);
        EXPECT_EQ(config.getString(row.key, kAbsent), row.value);
    }
}

TEST(KeyValueFiles, ConfigureLines) {
    struct Row {
        const char* name;
        std::string line;  // as Load passes it: trimmed of blanks
        std::string key;
        std::string value;  // kAbsent: nothing stored
    } rows[] = {
        {"plain pair", "coins=20", "coins", "20"},
        {"blanks around key and value", "coins \t=\t 20", "coins", "20"},
        {"a second = stays in the value", "url=a=b", "url", "a=b"},
        {"hash comment", "#coins=20", "#coins", kAbsent},
        {"double slash comment", "//coins=20", "//coins", kAbsent},
        {"single slash is a key", "/coins=20", "/coins", "20"},
        {"leading =", "=20", "", kAbsent},
        {"no =", "coins 20", "coins 20", kAbsent},
        {"empty line", "", "", kAbsent},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Configure config;
        config.ReadLine(row.line);
        EXPECT_EQ(config.getString(row.key, kAbsent), row.value);
    }
}

TEST(KeyValueFiles, ReadersDifferOnCarriageReturnsAndSlashes) {
    testsupport::TempDir dir;
    std::string path = dir.write("windows.cfg", "# written on another system\r\nname = 小米 \r\nlevel=7\r\n/path=x\r\n"
                                                "last=no line feed");
    QYConfiguration spaces(path);
    ASSERT_TRUE(spaces.load(nullptr));
    EXPECT_EQ(spaces.getString("name", kAbsent), "小米 \r");
    EXPECT_EQ(spaces.getInt("level", -1), 7);  // atoi stops at the carriage return
    EXPECT_EQ(spaces.getString("/path", kAbsent), kAbsent);
    EXPECT_EQ(spaces.getString("last", kAbsent), "no line feed");

    Configure blanks;
    ASSERT_TRUE(blanks.Load(path));
    EXPECT_EQ(blanks.getString("name", kAbsent), "小米");
    EXPECT_EQ(blanks.getInt("level", -1), 7);
    EXPECT_EQ(blanks.getString("/path", kAbsent), "x");
    EXPECT_EQ(blanks.getString("last", kAbsent), "no line feed");
    EXPECT_EQ(blanks.getInt("missing", -1), -1);
}

TEST(KeyValueFiles, QYConfigurationReadsLongLinesInPieces) {
    testsupport::TempDir dir;
    // 255 bytes fill the buffer; the rest of the line is read as a line of its own.
    std::string head = "long=" + std::string(250, 'x');
    std::string path = dir.write("long.cfg", head + "tail=1\nshort=2\n");
    QYConfiguration config;
    ASSERT_TRUE(config.load(path.c_str()));
    EXPECT_EQ(config.getString("long", kAbsent), std::string(250, 'x'));
    EXPECT_EQ(config.getInt("tail", 0), 1);
    EXPECT_EQ(config.getInt("short", 0), 2);
}

TEST(KeyValueFiles, QYConfigurationKeepsPairsWhenTheFileCannotBeOpened) {
    testsupport::TempDir dir;
    std::string first = dir.write("a.cfg", "coins=20\n");
    QYConfiguration config(first);
    ASSERT_TRUE(config.load(nullptr));
    EXPECT_FALSE(config.load((dir.path() + "missing.cfg").c_str()));
    EXPECT_EQ(config.getInt("coins", 0), 20);
    // The missing path is now the remembered one.
    EXPECT_FALSE(config.load(nullptr));
    dir.write("b.cfg", "coins=30\n");
    EXPECT_TRUE(config.load((dir.path() + "b.cfg").c_str()));
    EXPECT_EQ(config.getInt("coins", 0), 30);
}

TEST(KeyValueFiles, ConfigureLoadRules) {
    testsupport::TempDir dir;
    std::string path = dir.write("c.cfg", "# only a comment\n\n");
    Configure config;
    EXPECT_FALSE(config.Load(dir.path() + "missing.cfg"));
    EXPECT_FALSE(config.Load(path)) << "no pair read";
    dir.write("c.cfg", "coins=20\n");
    EXPECT_TRUE(config.Load(path)) << "a file that has no pair is read again later";
    EXPECT_EQ(config.getInt("coins", 0), 20);

    dir.write("c.cfg", "coins=99\n");
    EXPECT_TRUE(config.Load(path));
    EXPECT_EQ(config.getInt("coins", 0), 20) << "a loaded file is not read again";

    // Another file is read, not answered with the first one's pairs.
    std::string other = dir.write("d.cfg", "level=3\n");
    EXPECT_TRUE(config.Load(other));
    EXPECT_EQ(config.getInt("level", 0), 3);
    EXPECT_EQ(config.getInt("coins", 0), 0);
    EXPECT_FALSE(config.Load(dir.write("e.cfg", "# nothing\n")));
    EXPECT_EQ(config.getInt("level", 0), 0);
    EXPECT_TRUE(config.Load(path)) << "the first file, read again";
    EXPECT_EQ(config.getInt("coins", 0), 99);
}

TEST(KeyValueFiles, ConfigureSaveThenLoadGivesTheSamePairs) {
    testsupport::TempDir dir;
    std::string source = dir.write("in.cfg", "zeta = last\nalpha=1\nurl=http://x/?a=b&c=d\n/single=slash\nempty=\n"
                                             "name=小米 Pro\n");
    Configure first;
    ASSERT_TRUE(first.Load(source));
    std::string saved = dir.path() + "out.cfg";
    ASSERT_TRUE(first.Save(saved));
    EXPECT_EQ(readAll(saved), "/single=slash\nalpha=1\nempty=\nname=小米 Pro\nurl=http://x/?a=b&c=d\nzeta=last\n");
    EXPECT_FALSE(fileExists(saved + ".tmp"));

    Configure second;
    ASSERT_TRUE(second.Load(saved));
    for (const char* key : {"/single", "alpha", "empty", "name", "url", "zeta"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(second.getString(key, kAbsent), first.getString(key, kAbsent));
    }
}

TEST(KeyValueFiles, ConfigureFailedSavesReturnFalseAndKeepTheOldFile) {
    testsupport::TempDir dir;
    Configure config;
    ASSERT_TRUE(config.Load(dir.write("in.cfg", "coins=20\n")));
    std::string existing = dir.write("keep.cfg", "precious=1\n");
    struct Row {
        const char* name;
        std::string path;
    } rows[] = {
        {"missing directory", dir.path() + "missing/x.cfg"},
        {"a directory as the target", dir.mkdir("adir")},
        {"full device", "/dev/full"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(config.Save(row.path));
        EXPECT_FALSE(fileExists(row.path + ".tmp"));
    }
    EXPECT_FALSE(fileExists(dir.path() + "missing"));
    EXPECT_EQ(readAll(existing), "precious=1\n");
}

// ReadLine takes any text: pairs that would read back differently, or add pairs of their own,
// are never written.
TEST(KeyValueFiles, ConfigureRefusesPairsThatWouldNotReadBack) {
    testsupport::TempDir dir;
    struct Row {
        const char* name;
        std::string line;
        std::string key;  // what ReadLine stores it under
    } rows[] = {
        {"line feed in a value", "coins=20\nuid=1", "coins"},
        {"line feed in a key", "a\nb=1", "a\nb"},
        {"key starting a comment once trimmed", " #a=1", "#a"},
        {"key starting a double slash once trimmed", " //a=1", "//a"},
        {"NUL in a value", std::string("coins=2\0" "0", 9), "coins"},
        {"line longer than the read buffer", "coins=" + std::string(102400, 'x'), "coins"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string path = dir.write("keep.cfg", "precious=1\n");
        Configure config;
        config.ReadLine("ok=1");
        config.ReadLine(row.line);
        ASSERT_NE(config.getString(row.key, kAbsent), kAbsent);
        engine::LogCapture log;
        EXPECT_FALSE(config.Save(path));
        EXPECT_TRUE(log.contains("would not read back"));
        EXPECT_EQ(readAll(path), "precious=1\n");
        EXPECT_FALSE(fileExists(path + ".tmp"));
    }
}

}  // namespace
