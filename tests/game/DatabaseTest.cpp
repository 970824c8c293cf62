/*
 * Runs the SQLite tables for explanations, stage records and numbered stages against database
 * files in the fixture's directories. Records are added through the database objects or inserted
 * as plain SQL, then read back through load, the lookups or a separate query. Loading stage
 * records also consults the file system: a row whose picture cannot be found is dropped and
 * logged. The numbered stage table depends on a static counter shared by its objects, so the order
 * of constructing, loading and adding decides which number a row gets.
 */
#include "ContentFixture.h"
#include "DorlumeExplainDb.h"
#include "DorlumeOriginDb.h"
#include "DorlumeStageDb.h"
#include "DorlumeStageInfo.h"
#include "engine/Values.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using gametest::ContentTest;
using gametest::Rows;
using gametest::query;

// Counts the statements SQLite runs on a database object's connection.
template <class Db>
class Traced : public Db {
public:
    // The base constructor has finished before tracing starts, so statements it runs while opening
    // the file are not counted. SQLite keeps the pointer to this object, which therefore must not
    // be copied or moved while the connection is open.
    explicit Traced(const std::string& path) : Db(path) {
        sqlite3_trace_v2(this->m_db, SQLITE_TRACE_STMT, &Traced::onStatement, this);
    }
    int statements = 0;

private:
    // SQLite takes a plain function pointer, so this is static and gets its object back through
    // the context argument given at registration.
    static int onStatement(unsigned, void* self, void*, void*) {
        ++static_cast<Traced*>(self)->statements;
        return 0;
    }
};

// Sets only id, key1 and level. The returned pointer owns the record; passing stage(...).get()
// straight into a call works because the temporary lives until the end of that full expression.
engine::RefPtr<QYDrawStageInfo> stage(int id, const std::string& key1, int level = 0) {
    auto record = engine::RefPtr<QYDrawStageInfo>::adopt(new QYDrawStageInfo());
    record->setid(id);
    record->m_key1 = key1;
    record->m_level = level;
    return record;
}

using Database = ContentTest;

// The texts would end or change a statement if they were pasted into it: "x'); drop table explain;
// --" closes the value list and adds a second statement. Coming back unchanged shows that they
// were handled as data.
TEST_F(Database, BoundTextsHoldingQuotesRoundTrip) {
    const std::string path = dir / "explain.mp3";
    DorlumeExplainDb db(path);
    struct Row {
        const char* name;
        std::string idiom, explain, origin;
    } rows[] = {
        {"plain", "画蛇添足", "比喻多余", "《战国策》"},
        {"quote in the idiom", "It's", "a'b", "c''d"},
        {"statement text in every column", "x'); drop table explain; --", "' or '1'='1", "\"; --"},
        {"long texts", "长", std::string(4000, 'e'), std::string(3000, 'o')},
        {"empty texts", "空", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DorlumeExplainInfo input(row.explain, row.origin);
        EXPECT_TRUE(db.addDorlumeExplain(row.idiom, &input));
        EXPECT_TRUE(db.is_exist_dorlume_key(row.idiom));
        // The output starts with other texts, so the row with empty texts passes only if the
        // lookup really writes the empty values.
        DorlumeExplainInfo output("before", "before");
        EXPECT_TRUE(db.getDorlumeExplain(row.idiom, &output));
        EXPECT_TRUE(output.m_found);
        EXPECT_EQ(output.m_explain, row.explain);
        EXPECT_EQ(output.m_origin, row.origin);
    }
    EXPECT_EQ(db.size(), 5);
    // Reads the cell without the database class. In an SQL literal a quote is written twice, so
    // 'It''s' matches the idiom It's.
    EXPECT_EQ(query(path, "select expain from explain where duname = 'It''s'"), (Rows{{"a'b"}}));

    // A second row for an idiom replaces the first.
    DorlumeExplainInfo replaced("new", "");
    EXPECT_TRUE(db.addDorlumeExplain("It's", &replaced));
    // The origin has to become empty as well, so the whole row is replaced and not just the
    // explanation; the size stays at 5.
    EXPECT_EQ(query(path, "select expain, dufrom from explain where duname = 'It''s'"), (Rows{{"new", ""}}));
    EXPECT_EQ(db.size(), 5);

    // Stage records and the stage table bind their texts and ids too.
    writePicture(3);
    DorlumeOriginDb origin(dir / "orgin.mp3");
    auto record = stage(3, "O'Neil", 1);
    record->m_key2 = "'";
    record->m_key3 = "a'); --";
    EXPECT_TRUE(origin.addDorlume(record.get()));
    EXPECT_TRUE(origin.is_exist_dorlume_byid(3));
    EXPECT_FALSE(origin.is_exist_dorlume_byid(4));
    auto loaded = engine::RefPtr<engine::Dictionary>::adopt(new engine::Dictionary());
    // Loading drops stages without a picture, so this read depends on the picture written for id
    // 3.
    ASSERT_TRUE(origin.load(loaded.get()));
    auto* back = dynamic_cast<QYDrawStageInfo*>(loaded->get(3));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_key1, "O'Neil");
    EXPECT_EQ(back->m_key2, "'");
    EXPECT_EQ(back->m_key3, "a'); --");

    DorlumeStageDb stages(dir / "stage.mp3");
    EXPECT_TRUE(stages.addDorlume(record.get()));
    EXPECT_TRUE(stages.is_exist_dorlume("O'Neil"));
    EXPECT_TRUE(stages.is_exist_dorlume_byid(3));
    EXPECT_FALSE(stages.is_exist_dorlume("O'Neal"));
}

// The return value says whether the lookup could be made, and m_found whether there was a row.
// Callers need both: a missing idiom gives true with m_found false and leaves the texts as they
// were.
TEST_F(Database, ExplanationLookupWithoutRowKeepsTheTexts) {
    DorlumeExplainDb db(dir / "explain.mp3");
    DorlumeExplainInfo row("释义", "出处");
    ASSERT_TRUE(db.addDorlumeExplain("画蛇添足", &row));

    DorlumeExplainInfo info("kept", "kept too");
    // Set to true beforehand, so the check for false shows that the lookup resets the flag.
    info.m_found = true;
    EXPECT_TRUE(db.getDorlumeExplain("守株待兔", &info));
    EXPECT_FALSE(info.m_found);
    EXPECT_EQ(info.m_explain, "kept");
    EXPECT_EQ(info.m_origin, "kept too");
    EXPECT_FALSE(db.is_exist_dorlume_key("守株待兔"));
    EXPECT_FALSE(db.getDorlumeExplain("画蛇添足", nullptr));

    auto dict = engine::RefPtr<engine::Dictionary>::adopt(new engine::Dictionary());
    EXPECT_TRUE(db.load(dict.get()));
    auto* loaded = dynamic_cast<DorlumeExplainInfo*>(dict->get("画蛇添足"));
    ASSERT_NE(loaded, nullptr);
    // Loading fills the texts but leaves m_found false; the flag belongs to the single lookup.
    EXPECT_FALSE(loaded->m_found);
    EXPECT_EQ(loaded->m_explain, "释义");
    EXPECT_EQ(loaded->m_origin, "出处");

    DorlumeExplainDb empty(dir / "empty.mp3");
    auto none = engine::RefPtr<engine::Dictionary>::adopt(new engine::Dictionary());
    // A table without rows makes load return false, so false does not by itself mean that the
    // database failed.
    EXPECT_FALSE(empty.load(none.get()));
}

TEST_F(Database, MissingPictureDropsItsStage) {
    const std::string path = dir / "orgin.mp3";
    {
        // The inner scope closes this connection before the rows are inserted from outside.
        DorlumeOriginDb db(path);  // creates the table
    }
    // Stored picture names are not used, NULL columns read as empty or 0.
    gametest::run(path,
                  "insert into name values (1, 1, 'elsewhere.png', '画蛇添足', '话龙', '舌', 1);"
                  "insert into name values (2, 0, 'data/imags/question2.png', '守株待兔', '', '', 1);"
                  "insert into name values (3, NULL, NULL, '亡羊补牢', NULL, NULL, NULL);"
                  "insert into name values (4, -1, 'data/imags/question1.png', '对牛弹琴', 'x', 'y', 0);");
    // Only ids 1 and 3 get a picture. Row 4 names the existing picture of stage 1 and is still
    // dropped, because the picture is looked up by the row's own id.
    writePicture(1);
    writePicture(3);

    DorlumeOriginDb db(path);
    auto dict = engine::RefPtr<engine::Dictionary>::adopt(new engine::Dictionary());
    engine::LogCapture log;
    // Dropped rows do not make the load fail: two of the four stages remain and the result is
    // true.
    EXPECT_TRUE(db.load(dict.get()));
    EXPECT_EQ(dict->count(), 2);

    struct Row {
        const char* name;
        int id;
        bool kept;
        int level;
        std::string key1, key2, key3;
    } rows[] = {
        {"picture by id", 1, true, 1, "画蛇添足", "话龙", "舌"},
        {"no picture", 2, false, 0, "", "", ""},
        {"NULL columns", 3, true, 0, "亡羊补牢", "", ""},
        {"another stage's stored picture", 4, false, 0, "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* record = dynamic_cast<QYDrawStageInfo*>(dict->get(row.id));
        const std::string picture = "data/imags/question" + std::to_string(row.id) + ".png";
        if (!row.kept) {
            EXPECT_EQ(record, nullptr);
            EXPECT_TRUE(log.contains("QYDrawStageInfo::existpng 不存在 " + picture));
            continue;
        }
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getpngname(), picture);
        EXPECT_EQ(record->m_level, row.level);
        EXPECT_EQ(record->m_key1, row.key1);
        EXPECT_EQ(record->m_key2, row.key2);
        EXPECT_EQ(record->m_key3, row.key3);
    }
    EXPECT_TRUE(log.contains("eeeeerrrrrrrooooorrrr 图片不存在 守株待兔(2)"));
    EXPECT_TRUE(log.contains("eeeeerrrrrrrooooorrrr 图片不存在 对牛弹琴(4)"));
}

// Ids and levels are read as their decimal text: whatever SQLite stored in the cell, the leading
// number of that text, clamped to the int range.
TEST_F(Database, IdsAndLevelsReadAsTheirDecimalText) {
    struct Row {
        const char* name;
        const char* id;     // as inserted
        const char* level;  // as inserted
        // The values expected after reading. For example 1.9 gives 1 without rounding, and 1e20
        // gives 1 because its text is 1.0e+20 and the leading number ends at the point. The
        // smallest int is written as -2147483647 - 1 since 2147483648 does not fit an int literal.
        int readId, readLevel;
    } rows[] = {
        {"integers", "1", "-1", 1, -1},
        {"text that reads as an integer", "'2'", "'1'", 2, 1},
        {"text with a tail", "'3abc'", "'2x'", 3, 2},
        {"text that is no number", "4", "'hard'", 4, 0},
        {"real numbers", "5.5", "1.9", 5, 1},
        {"a negative real", "6", "-1.5", 6, -1},
        {"a real beyond every integer", "7", "1e20", 7, 1},
        {"an integer beyond the int range", "8", "99999999999", 8, 2147483647},
        {"a negative one", "9", "-99999999999", 9, -2147483647 - 1},
    };
    const std::string path = dir / "orgin.mp3";
    {
        DorlumeOriginDb db(path);
    }
    std::string inserts;
    for (const Row& row : rows) {
        // Id and level are pasted in as they stand, so the quotes in the table decide whether
        // SQLite receives a number or a text. Ids such as '3abc' and 5.5 need a column that is not
        // an INTEGER PRIMARY KEY, which would reject them.
        inserts += std::string("insert into name values (") + row.id + ", " + row.level + ", '', 'k', '', '', 1);";
        // The picture is written for the id as it will be read, 3 for '3abc', or the load would
        // drop the row.
        writePicture(row.readId);
    }
    gametest::run(path, inserts);

    DorlumeOriginDb db(path);
    auto dict = engine::RefPtr<engine::Dictionary>::adopt(new engine::Dictionary());
    db.load(dict.get());
    // The ids read are 1 to 9, all different, so a full count shows that no row was dropped or
    // took another's place.
    EXPECT_EQ(dict->count(), static_cast<int>(std::size(rows)));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* record = dynamic_cast<QYDrawStageInfo*>(dict->get(row.readId));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getid(), row.readId);
        EXPECT_EQ(record->m_level, row.readLevel);
    }
}

// The load reads the picture folder once for all rows; it keeps exactly the stages that a check
// of each picture on its own keeps, wherever the search paths find the picture and whatever
// stands under its name, and logs the dropped ones in row order.
TEST_F(Database, LoadKeepsTheStagesWhosePictureACheckOfItsOwnFinds) {
    engine::FileUtils& files = engine::FileUtils::shared();
    // With this path, data/imags/question3.png is also found as res/data/imags/question3.png,
    // which is the second place a picture can come from.
    files.addSearchPath("res");
    files.addSearchPath("data/imags");
    using Dir = testsupport::TempDir;
    auto picture = [](int id) { return "package/data/imags/question" + std::to_string(id) + ".png"; };
    auto resPicture = [](int id) { return "package/res/data/imags/question" + std::to_string(id) + ".png"; };
    struct Row {
        const char* name;
        int id;
        bool kept;
        // Puts the row's files in place. The link made for id 6 points to the picture of id 1, so
        // that file has to exist when the load runs.
        std::function<void(const Dir&, int)> make;
    } rows[] = {
        {"in the picture folder", 1, true, [&](const Dir& d, int id) { d.write(picture(id), "png"); }},
        {"missing", 2, false, [](const Dir&, int) {}},
        {"under res only", 3, true, [&](const Dir& d, int id) { d.write(resPicture(id), "png"); }},
        {"a folder under the name, the file under res", 4, true,
         [&](const Dir& d, int id) {
             // A folder does not count as a picture, and it must not end the search either: the
             // file under res still keeps stage 4, while stage 5 has only the folder and is
             // dropped.
             d.mkdir(picture(id));
             d.write(resPicture(id), "png");
         }},
        {"a folder under the name only", 5, false, [&](const Dir& d, int id) { d.mkdir(picture(id)); }},
        {"a link to a picture", 6, true,
         [&](const Dir& d, int id) { std::filesystem::create_symlink(d / picture(1), d / picture(id)); }},
        {"a dangling link", 7, false,
         [&](const Dir& d, int id) { std::filesystem::create_symlink(d / "gone.png", d / picture(id)); }},
        {"an empty picture file", 8, true, [&](const Dir& d, int id) { d.write(picture(id), ""); }},
    };
    const std::string path = dir / "orgin.mp3";
    {
        DorlumeOriginDb db(path);
    }
    std::string inserts;
    for (const Row& row : rows) {
        inserts += "insert into name values (" + std::to_string(row.id) + ", 0, '', 'k" + std::to_string(row.id) +
                   "', '', '', 1);";
        row.make(dir, row.id);
    }
    gametest::run(path, inserts);

    DorlumeOriginDb db(path);
    auto dict = engine::RefPtr<engine::Dictionary>::adopt(new engine::Dictionary());
    engine::LogCapture log;
    db.load(dict.get());
    // Taken before the single checks below, which would add their own messages to the same
    // capture.
    const std::vector<std::string> loadLog = log.texts();
    std::vector<std::string> dropped;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dict->get(row.id) != nullptr, row.kept);
        // A new record with nothing but the id asks for its picture separately, and its answer
        // must agree with the one the load reached for all rows together.
        QYDrawStageInfo alone;
        alone.setid(row.id);
        EXPECT_EQ(alone.existpng(), row.kept) << "a check on its own";
        if (!row.kept) dropped.push_back("eeeeerrrrrrrooooorrrr 图片不存在 k" + std::to_string(row.id));
    }
    std::vector<std::string> seen;
    // The drop message ends with the id in parentheses, so "k2(2)" is cut to "k2" before
    // comparing. The expected order is k2, k5, k7, the order of the rows.
    for (const std::string& text : loadLog)
        if (text.find("eeeeerrrrrrrooooorrrr") != std::string::npos) seen.push_back(text.substr(0, text.find('(')));
    EXPECT_EQ(seen, dropped);
}

// Ids have to be positive. A null record, 0 and -3 are refused before any statement runs, not by
// an error from SQLite.
TEST_F(Database, AddDorlumeWithoutIdMakesNoStatement) {
    struct Row {
        const char* name;
        bool record;
        int id;
        bool result;
    } rows[] = {
        {"null record", false, 0, false},
        {"id 0", true, 0, false},
        {"negative id", true, -3, false},
        {"id 1", true, 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto record = stage(row.id, "画蛇添足");
        QYDrawStageInfo* given = row.record ? record.get() : nullptr;
        Traced<DorlumeOriginDb> origin(dir / (std::string(row.name) + ".orgin"));
        Traced<DorlumeStageDb> stages(dir / (std::string(row.name) + ".stage"));
        EXPECT_EQ(origin.addDorlume(given), row.result);
        EXPECT_EQ(stages.addDorlume(given), row.result);
        // An accepted record costs exactly one statement. The counters are compared before size()
        // is called, so a statement run by size() cannot disturb them.
        EXPECT_EQ(origin.statements, row.result ? 1 : 0);
        EXPECT_EQ(stages.statements, row.result ? 1 : 0);
        EXPECT_EQ(origin.size(), row.result ? 1 : 0);
    }
}

TEST_F(Database, StageTableTakesRunningNumbersAsWritten) {
    DorlumeStageDb db;
    EXPECT_TRUE(testsupport::fileExists(writable + "stage.mp3"));
    EXPECT_EQ(DorlumeStageDb::m_max_stageid, 0);
    // The id column takes the running number and duid the stage's own id, so stages 5 and 9 are
    // stored as numbers 1 and 2.
    EXPECT_TRUE(db.addDorlume(stage(5, "画蛇添足").get()));
    EXPECT_TRUE(db.addDorlume(stage(9, "守株待兔").get()));
    EXPECT_EQ(query(writable + "stage.mp3", "select id, duid, duname, isvalid from stage order by id"),
              (Rows{{"1", "5", "画蛇添足", "1"}, {"2", "9", "守株待兔", "1"}}));

    DorlumeStageDb again;
    // The counter is static and the constructor sets it to 0, although the file already holds two
    // rows. It reflects the table only after a load.
    EXPECT_EQ(DorlumeStageDb::m_max_stageid, 0);
    auto list = engine::RefPtr<engine::Array>::adopt(new engine::Array());
    EXPECT_TRUE(again.load(list.get()));
    ASSERT_EQ(list->count(), 2);
    auto* first = dynamic_cast<DorlumeStageInfo*>(list->at(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_duid, 5);
    EXPECT_EQ(first->m_duname, "画蛇添足");
    // The load takes the largest duid, 9, and not the largest running number, 2. The next row
    // therefore gets number 10.
    EXPECT_EQ(DorlumeStageDb::m_max_stageid, 9);
    // After a load the next running number follows the largest stage id.
    EXPECT_TRUE(again.addDorlume(stage(12, "亡羊补牢").get()));
    EXPECT_EQ(query(writable + "stage.mp3", "select id, duid from stage where duid = 12"), (Rows{{"10", "12"}}));
    // Without one it starts at 1 again, and a row of a number in use is kept.
    DorlumeStageDb third;
    // Number 1 already belongs to stage 5. The add still returns true, but stage 20 is not stored,
    // so the result alone does not prove that a row was written.
    EXPECT_TRUE(third.addDorlume(stage(20, "对牛弹琴").get()));
    EXPECT_EQ(query(writable + "stage.mp3", "select id, duid from stage where id = 1"), (Rows{{"1", "5"}}));
    EXPECT_FALSE(third.is_exist_dorlume_byid(20));

    DorlumeStageDb empty(dir / "empty.mp3");
    auto none = engine::RefPtr<engine::Array>::adopt(new engine::Array());
    EXPECT_FALSE(empty.load(none.get()));
}

TEST_F(Database, TrycommitCommitsAfterMoreThanHundredInserts) {
    DorlumeExplainDb db(dir / "explain.mp3");
    DorlumeExplainInfo info("e", "o");
    // One hundred inserts are just below the limit: trycommit acts only when the count is above
    // 100, so the 101st insert is the one that lets it commit.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(db.addDorlumeExplain("idiom" + std::to_string(i), &info));
    engine::LogCapture log;
    db.trycommit();
    EXPECT_FALSE(log.contains("sqlite_base::commit tbname="));
    ASSERT_TRUE(db.addDorlumeExplain("idiom100", &info));
    db.trycommit();
    EXPECT_TRUE(log.contains("sqlite_base::commit tbname=" + dir / "explain.mp3"));
    // Without clearing, the message of the first commit would still be found and the check on the
    // restarted count could not hold.
    log.clear();
    db.trycommit();  // the count starts again
    EXPECT_FALSE(log.contains("sqlite_base::commit tbname="));
}

}  // namespace
