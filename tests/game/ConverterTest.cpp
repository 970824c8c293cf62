/*
 * Converts pipe-separated stage values and explanation lines into SQLite rows and checks what
 * arrives. The conversion tests write their source files through the fixture, run File2DB on them,
 * then compare return value, stored rows, dictionary and captured log with tables of expected
 * values. Stage values become QYDrawStageInfo records, which go into the table and, when one is
 * passed, into a dictionary keyed by id. A stage is stored only if its picture exists, so pictures
 * have to be written before the conversion runs. The last test drives the complete run and relies
 * on the order of its rows.
 */
#include "File2DB.h"

#include "ContentFixture.h"
#include "QYDrawStageInfo.h"
#include "engine/Values.h"
#include "util/OSUtils.h"

#include <unistd.h>

#include <climits>

namespace {

using gametest::ContentTest;
using gametest::Rows;
using gametest::query;

// The expected rows list their texts in this column order. Integer ids sort as numbers here, so 10
// comes after 8.
const char* const kStageColumns = "select id, level, pngname, key1, key2, key3, isvalid from name order by id";
const char* const kExplainColumns = "select duname, expain, dufrom from explain order by duname";

class Converter : public ContentTest {
protected:
    // Google Test builds a new fixture object for each test, so a test starts with an empty
    // dictionary; the rows inside one test share it.
    engine::RefPtr<engine::Dictionary> dict = engine::RefPtr<engine::Dictionary>::adopt(new engine::Dictionary());
};

// The fields are first text, level, key1 and key2, in that order. At least three are needed; with
// two the parse fails and the record stays as it was, while a missing fourth field leaves key2
// alone.
TEST_F(Converter, StageRecordReadsFirstTextLevelIdiomAndDecoys) {
    writePicture(4);
    struct Row {
        const char* name;
        std::string text;
        bool checkPicture;
        bool result;
        int level;
        std::string first, key1, key2;
        const char* log;
    } rows[] = {
        {"four fields", "huà|1|画蛇添足|话龙", true, true, 1, "huà", "画蛇添足", "话龙", nullptr},
        {"three fields keep the decoys", "守株|-1|守株待兔", true, true, -1, "守株", "守株待兔", "old2",
         "m_level = -1 gogo"},
        {"further fields ignored", "f|0|叶公好龙|页工|x|y", true, true, 0, "f", "叶公好龙", "页工", nullptr},
        {"a level that is no number reads 0", "f|hard|井底之蛙", true, true, 0, "f", "井底之蛙", "old2", nullptr},
        {"two fields", "first|1", true, false, 7, "old0", "old1", "old2", "begin pase first|1 parse error"},
        {"picture not checked", "f|0|刻舟求剑", false, true, 0, "f", "刻舟求剑", "old2", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::LogCapture log;
        auto record = engine::RefPtr<QYDrawStageInfo>::adopt(new QYDrawStageInfo());
        // These old values make an untouched field visible. For "first|1" all of them survive,
        // level 7 included; for "守株|-1|守株待兔" only key2 and key3 do. key3 keeps "old3" in each row
        // because parsing does not write it.
        record->m_level = 7;
        record->m_first_text = "old0";
        record->m_key1 = "old1";
        record->m_key2 = "old2";
        record->m_key3 = "old3";
        // Id 4 has a picture; the unchecked row uses id 5, which has none.
        const int id = row.checkPicture ? 4 : 5;
        EXPECT_EQ(record->parse_data(row.text, id, row.checkPicture), row.result);
        EXPECT_EQ(record->m_level, row.level);
        EXPECT_EQ(record->m_first_text, row.first);
        EXPECT_EQ(record->m_key1, row.key1);
        EXPECT_EQ(record->m_key2, row.key2);
        EXPECT_EQ(record->m_key3, "old3");
        // Id and picture name are compared only after success; the name is built from the id, so
        // id 4 gives data/imags/question4.png.
        if (row.result) {
            EXPECT_EQ(record->getid(), id);
            EXPECT_EQ(record->getpngname(), "data/imags/question" + std::to_string(id) + ".png");
        }
        if (row.log != nullptr) { EXPECT_TRUE(log.contains(row.log)); }
    }

    engine::LogCapture log;
    auto missing = engine::RefPtr<QYDrawStageInfo>::adopt(new QYDrawStageInfo());
    // The same text and id passed in the last row of the table, where the picture check was off.
    // With the check on, the absent picture alone turns the result into false.
    EXPECT_FALSE(missing->parse_data("f|0|刻舟求剑", 5, true));
    EXPECT_TRUE(log.contains("QYDrawStageInfo::existpng 不存在 data/imags/question5.png"));

    // Constructing a record from an id does not fill in the picture name; after a successful
    // parse_data it is set, as the table above shows.
    QYDrawStageInfo byId(9);
    EXPECT_EQ(byId.getid(), 9);
    EXPECT_EQ(byId.getpngname(), "");
}

// Feeds ten plist entries through one conversion, so a bad entry must be skipped without ending
// the run: the result is still true and the good entries after it are stored.
TEST_F(Converter, StageSourceRowsBecomeRecords) {
    // U+2000, U+200B and U+2010 are removed; U+2011 lies outside the range and stays.
    struct Row {
        const char* name;
        std::string key, value;
        // Whether a picture is written for the id. The rows with two fields and with an empty key1
        // have one, so their rejection comes from the text and not from a missing picture.
        bool picture;
        bool stored;
        int level;
        std::string key1, key2;
    } rows[] = {
        {"valid row", "1", "huà shé|0|画蛇添足|话龙舌", true, true, 0, "画蛇添足", "话龙舌"},
        {"two fields", "2", "first|1", true, false, 0, "", ""},
        {"empty key1", "3", "first|0||多余", true, false, 0, "", ""},
        {"no decoys, easy first", "4", "shǒu|-1|守株待兔", true, true, -1, "守株待兔", ""},
        {"quotes in the idiom and decoys", "5", "x|1|It's|a'b", true, true, 1, "It's", "a'b"},
        {"characters U+2000..U+2010", "6", "f\u2000|2|对\u200B牛弹琴|\u2010队\u2011", true, true, 2, "对牛弹琴",
         "队\u2011"},
        {"picture missing", "7", "f|0|亡羊补牢|x", false, false, 0, "", ""},
        {"level not a number", "8", "f|hard|井底之蛙|y", true, true, 0, "井底之蛙", "y"},
        {"key not a number", "nine", "f|0|刻舟求剑", false, false, 0, "", ""},
        {"extra fields ignored", "10", "f|1|叶公好龙|页工|ignored", true, true, 1, "叶公好龙", "页工"},
    };
    std::vector<std::pair<std::string, std::string>> entries;
    Rows expected;
    for (const Row& row : rows) {
        entries.push_back({row.key, row.value});
        // atoi gives 0 for "nine", which marks the row without a usable id. The checks after the
        // conversion rely on this to skip the dictionary lookup for it.
        const int id = std::atoi(row.key.c_str());
        if (row.picture) writePicture(id);
        // Only stored rows are expected back. Query results are texts, so the level is turned into
        // one; key3 is expected empty and isvalid as 1.
        if (row.stored)
            expected.push_back({row.key, std::to_string(row.level), "data/imags/question" + row.key + ".png",
                                row.key1, row.key2, "", "1"});
    }
    const std::string source = writePackageFile("audio/dorlume_cn.plist", gametest::stagePlist(entries));
    const std::string db = dir / "orgin.mp3";
    // The table already holds row 99, which is missing from the expected rows. The comparison
    // therefore holds only if the conversion drops the old content instead of adding to it.
    gametest::run(db, "CREATE TABLE name (id int(11) PRIMARY KEY, level int(11), pngname varchar(200), "
                      "key1 varchar(40), key2 varchar(40), key3 varchar(40), isvalid int(11));"
                      "insert into name values (99, 0, 'old', 'old', '', '', 1);");

    engine::LogCapture log;
    EXPECT_TRUE(File2DB::BaseInfoFile2DB(db, source, dict.get()));

    Rows stored = query(db, kStageColumns);
    // Ids have to be compared as numbers to match the query's order: compared as texts, "10" would
    // come before "4".
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return std::stoi(a[0]) < std::stoi(b[0]); });
    EXPECT_EQ(stored, expected);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int id = std::atoi(row.key.c_str());
        auto* record = dynamic_cast<QYDrawStageInfo*>(dict->get(id));
        // A rejected entry must be absent from the dictionary and be logged under its original key
        // text, so "nine" can still be found in the log although its number is 0.
        if (!row.stored) {
            if (id > 0) { EXPECT_EQ(record, nullptr); }
            EXPECT_TRUE(log.contains("what happen can't parse data key=" + row.key + " data="));
            continue;
        }
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_key1, row.key1);
        EXPECT_EQ(record->m_level, row.level);
    }
    // Six of the ten entries are stored: 1, 4, 5, 6, 8 and 10. The count would reveal a record put
    // under an id that the loop does not look up, such as 0.
    EXPECT_EQ(dict->count(), static_cast<int>(expected.size()));
    EXPECT_TRUE(log.contains("what happen can't parse data=first|1"));
    EXPECT_TRUE(log.contains("m_level = -1 gogo"));
}

// The plist keys "7" and "07" are different texts but the same number. The clash is reported, and
// the result false, only when a dictionary is passed; the table ends with the later value either
// way.
TEST_F(Converter, DuplicateIdStopsTheConversionWithFalse) {
    writePicture(7);
    const std::string source = writePackageFile(
        "audio/dorlume.plist", gametest::stagePlist({{"7", "a|0|画蛇添足|x"}, {"07", "b|1|守株待兔|y"}}));
    struct Row {
        const char* name;
        bool withDictionary;
        bool result;
    } rows[] = {
        {"with a dictionary", true, false},
        {"without a dictionary", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own database file, so the rows left by the first conversion cannot
        // stand in for those of the second.
        const std::string db = dir / (std::string(row.name) + ".mp3");
        engine::LogCapture log;
        dict->clear();
        EXPECT_EQ(File2DB::BaseInfoFile2DB(db, source, row.withDictionary ? dict.get() : nullptr), row.result);
        EXPECT_EQ(log.contains("dumplcate id = 7"), row.withDictionary);
        // Both values were stored under id 7, the later one last.
        EXPECT_EQ(query(db, "select id, key1 from name"), (Rows{{"7", "守株待兔"}}));
    }
}

// A line needs at least an idiom and an explanation, separated by two bars; the origin may be
// missing and is then stored empty. Spaces and the carriage return at the ends, single quotes, and
// characters from U+2000 to U+2010 do not reach the table, while U+2011 does.
TEST_F(Converter, ExplanationLinesBecomeRows) {
    const std::string text =
        "画蛇添足||比喻多余||《战国策》\n"
        "守株待兔||死守经验\n"
        "单独一段\n"
        "  It's||a 'quoted' text||O'Neil's book  \r\n"
        "\u2002对牛\u200B弹琴||对\u2010外行||汉\u2011\n"
        "\n"
        "亡羊补牢||先写的||\n"
        "亡羊补牢||later wins||出处\n";
    const std::string source = writePackageFile("audio/jieshi_cn.plist", text);
    const std::string db = dir / "explain.mp3";
    // The idiom column is declared as an integer, yet SQLite keeps a text that is no number
    // unchanged in such a column. The old row has to be gone afterwards.
    gametest::run(db, "CREATE TABLE explain (duname int(20) PRIMARY KEY, expain varchar(2048), dufrom varchar(2048));"
                      "insert into explain values ('旧的', 'old', 'old');");

    engine::LogCapture log;
    EXPECT_TRUE(File2DB::ExplainInfoFile2DB(db, source));

    Rows expected = {
        {"Its", "a quoted text", "ONeils book"},
        {"亡羊补牢", "later wins", "出处"},
        {"守株待兔", "死守经验", ""},
        {"对牛弹琴", "对外行", "汉\u2011"},
        {"画蛇添足", "比喻多余", "《战国策》"},
    };
    // Both sides are sorted the same way, so the comparison does not depend on the order in which
    // the expected rows are written.
    std::sort(expected.begin(), expected.end());
    Rows stored = query(db, kExplainColumns);
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, expected);
    EXPECT_TRUE(log.contains("QYStageManager filename = " + source));
    EXPECT_TRUE(log.contains("0 succ File2DB::ExplainInfoFile2DB [画蛇添足||比喻多余||《战国策》]"));
    EXPECT_TRUE(log.contains("2 error File2DB::ExplainInfoFile2DB [单独一段]"));
    EXPECT_TRUE(log.contains("3 succ File2DB::ExplainInfoFile2DB [It's||a 'quoted' text||O'Neil's book]"));
    EXPECT_TRUE(log.contains("5 error File2DB::ExplainInfoFile2DB []"));
}

TEST_F(Converter, UnreadableSourceFailsAndLeavesTheTableUntouched) {
    writePicture(1);
    const std::string goodStages = writePackageFile("audio/dorlume.plist", gametest::stagePlist({{"1", "a|0|画蛇添足|x"}}));
    const std::string goodLines = writePackageFile("audio/jieshi.plist", "画蛇添足||多余||出处\n");
    const std::string stageDb = dir / "orgin.mp3";
    const std::string explainDb = dir / "explain.mp3";
    ASSERT_TRUE(File2DB::BaseInfoFile2DB(stageDb, goodStages, nullptr));
    ASSERT_TRUE(File2DB::ExplainInfoFile2DB(explainDb, goodLines));
    const Rows stages = query(stageDb, kStageColumns);
    const Rows explanations = query(explainDb, kExplainColumns);
    // Each table must hold one row before the failures start. With empty snapshots, a conversion
    // that wiped the table would still compare equal.
    ASSERT_EQ(stages.size(), 1u);
    ASSERT_EQ(explanations.size(), 1u);

    // The content is a valid stage with another idiom, and only the read is made to fail. If the
    // file were converted after all, the changed idiom would show in the table.
    const std::string unreadable = writePackageFile("audio/unreadable.plist", gametest::stagePlist({{"1", "b|0|守株待兔"}}));
    engine::FileUtils::shared().failReads(unreadable);
    const std::string empty = writePackageFile("audio/empty.plist", "");
    const std::string notPlist = writePackageFile("audio/notplist.plist", "守株待兔||not a property list\n");
    struct Row {
        const char* name;
        std::string source;
    } rows[] = {
        {"missing", dir / "package/audio/missing.plist"},
        {"unreadable", unreadable},
        {"empty", empty},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(File2DB::BaseInfoFile2DB(stageDb, row.source, dict.get()));
        EXPECT_FALSE(File2DB::ExplainInfoFile2DB(explainDb, row.source));
        EXPECT_EQ(query(stageDb, kStageColumns), stages);
        EXPECT_EQ(query(explainDb, kExplainColumns), explanations);
    }
    // This source is tried with the stage conversion only, since its text is a well-formed
    // explanation line with two fields.
    EXPECT_FALSE(File2DB::BaseInfoFile2DB(stageDb, notPlist, dict.get()));
    EXPECT_EQ(query(stageDb, kStageColumns), stages);
    // The valid conversion above was given no dictionary, so a count of 0 means that none of the
    // failed ones put a record in.
    EXPECT_EQ(dict->count(), 0);
}

TEST_F(Converter, DatabaseThatCannotBeOpenedFails) {
    writePicture(1);
    const std::string stages = writePackageFile("audio/dorlume.plist", gametest::stagePlist({{"1", "a|0|画蛇添足|x"}}));
    const std::string lines = writePackageFile("audio/jieshi.plist", "画蛇添足||多余||出处\n");
    // SQLite creates a missing database file but not missing directories, so opening fails here.
    // The sources and the picture are valid, which leaves the path as the reason for false.
    EXPECT_FALSE(File2DB::BaseInfoFile2DB(dir / "no/such/dir/orgin.mp3", stages, nullptr));
    EXPECT_FALSE(File2DB::ExplainInfoFile2DB(dir / "no/such/dir/explain.mp3", lines));
}

// WriteAll converts the packaged simplified-Chinese and default sources into the data directory
// and copies each stage's picture into the writable directory.
TEST_F(Converter, WriteAllConvertsTheChineseAndDefaultSources) {
    // Each picture has its own content, so the final checks can tell that every copy came from the
    // picture with the same id.
    for (int id : {1, 2}) dir.write("package/data/imags/question" + std::to_string(id) + ".png", "picture " + std::to_string(id));
    const std::string twoStages = gametest::stagePlist({{"1", "a|0|画蛇添足|x"}, {"2", "b|1|守株待兔|y"}});
    writePackageFile("audio/dorlume_cn.plist", twoStages);
    writePackageFile("audio/jieshi_cn.plist", "画蛇添足||多余||出处\n守株待兔||死守||韩非子\n");

    // The data directory comes from the host; a relative one (none) is taken from the current directory.
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The working directory is changed before the data directory is asked for and before WriteAll
    // runs, so relative paths end up under the test's directory.
    ASSERT_EQ(chdir(dir.mkdir("cwd").c_str()), 0);
    const std::string data = OSUtils::getUserDataDirectory();

    struct Row {
        const char* name;
        std::string defaultStages;
        bool explanations;  // "audio/jieshi.plist" is there
        bool result;
        const char* log;
    } rows[] = {
        {"default explanations missing", twoStages, false, false, nullptr},
        {"counts differ", gametest::stagePlist({{"1", "a|0|画蛇添足|x"}}), true, false, "eeror dict not same"},
        {"same counts", twoStages, true, true, nullptr},
    };
    // The rows build on each other's files: the first needs the default explanations to be absent,
    // and the second writes them for good. The successful row must come last, because the first
    // two expect no copied picture and the checks after the loop read its databases.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writePackageFile("audio/dorlume.plist", row.defaultStages);
        if (row.explanations) writePackageFile("audio/jieshi.plist", "画蛇添足||superfluous||Zhan Guo Ce\n");
        engine::LogCapture log;
        EXPECT_EQ(File2DB::WriteAll(), row.result);
        EXPECT_TRUE(log.contains("File2DB::WriteAll"));
        EXPECT_EQ(log.contains("eeror dict not same"), row.log != nullptr);
        // Pictures are copied only when the whole run succeeds. The second row fails because the
        // default source has one stage and the Chinese one has two.
        EXPECT_EQ(testsupport::fileExists(writable + "question1.png"), row.result);
    }
    // Two Chinese explanations against one default explanation did not make the run fail; stage
    // counts have to match, explanation counts do not.
    EXPECT_EQ(query(data + "explain_parse_cn.mp3", "select count(*) from explain"), (Rows{{"2"}}));
    EXPECT_EQ(query(data + "explain_parse.mp3", "select expain from explain"), (Rows{{"superfluous"}}));
    EXPECT_EQ(query(data + "orgin_parse_cn.mp3", "select id, key1 from name order by id"),
              (Rows{{"1", "画蛇添足"}, {"2", "守株待兔"}}));
    EXPECT_EQ(query(data + "orgin_parse.mp3", "select count(*) from name"), (Rows{{"2"}}));
    EXPECT_EQ(testsupport::readAll(writable + "question1.png"), "picture 1");
    EXPECT_EQ(testsupport::readAll(writable + "question2.png"), "picture 2");
    // The working directory belongs to the whole process, so tests that run later would otherwise
    // start in this test's directory.
    ASSERT_EQ(chdir(previous), 0);
}

}  // namespace
