/*
 * Writes content databases, pictures, settings and order files into a test directory, loads a
 * stage manager over them and checks which stages it keeps, their play order, what it stores back
 * and which characters it puts on a board. StageList supplies the writing and loading;
 * BoardCharacters adds a manager over fixed idioms, and InvalidStages a loopback server that
 * answers the manager's query through the worker. The settings, clock, random sources and register
 * manager are shared by the whole process, so the fixtures put back what they change. Within a
 * test the order is freshStart, content, order file and settings, then loadManager, because the
 * load reads what was written before it.
 */
#include "QYStageManager.h"

#include "ContentFixture.h"
#include "DorlumeContentCopy.h"
#include "DorlumeExplainDb.h"
#include "DorlumeOriginDb.h"
#include "QYDrawStageInfo.h"
#include "data/QYRegisterManager.h"
#include "data/STRegisterConfInfo.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/ReleasePool.h"
#include "engine/StoredSettings.h"
#include "engine/Utf.h"
#include "engine/Values.h"
#include "support/SettleWorker.h"
#include "support/http/LoopbackServer.h"
#include "util/OSUtils.h"
#include "util/QYConfigCachaManager.h"
#include "util/QYThreadManager.h"
#include "util/Utils.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::RefPtr;
using engine::StoredSettings;

// A fixed start time. The reset test moves the clock to kNow + 1000, which still fits the int that
// the settings cache returns.
const std::int64_t kNow = 1700000000;

// A settings cache that belongs to the fixture. freshStart replaces it with a new one, so values
// cached for one table row do not reach the next.
class FreshCache : public QYConfigCachaManager {
public:
    FreshCache() {}
};

// One stage of a content fixture.
struct Stage {
    // Also names the stage's picture, question<id>.png, and seeds idiomFor, so two stages with one
    // id would share both.
    int id;
    // -1 easy-first, 0 easy, 1 difficult, 2 hardest; classesOf turns these into E, A, B and H.
    int level;
    // The idiom itself, and the key under which its explanation row is written. key2 and key3 hold
    // extra characters for the board.
    std::string key1;
    std::string key2;
    std::string key3;
    // False deletes the picture file, and explained = false leaves out the explanation row. Either
    // one makes the load drop the stage.
    bool picture = true;
    bool explained = true;
};

// The i-th of a run of distinct CJK characters, starting at U+4E00.
std::string cjk(int i) {
    // One UTF-16 unit is enough here: the largest index in use, 5029, gives U+61A5, well below the
    // surrogates.
    char16_t unit = static_cast<char16_t>(0x4E00 + i);
    return engine::utf::toUtf8(&unit, 1);
}

// A distinct four-character idiom for every id.
std::string idiomFor(int id) { return cjk(id * 4) + cjk(id * 4 + 1) + cjk(id * 4 + 2) + cjk(id * 4 + 3); }

// Stages numbered from firstId, count of each class (-1, 0, 1, and 2 for the hardest).
std::vector<Stage> stagesOfClasses(int firstId, int easyFirst, int easy, int difficult, int hardest) {
    std::vector<Stage> stages;
    int id = firstId;
    // The id runs on from class to class, so stagesOfClasses(1, 2, 10, 5, 1) gives easy-first 1-2,
    // easy 3-12, difficult 13-17 and hardest 18. The ids therefore come out in increasing order,
    // which the play order test relies on.
    auto add = [&](int n, int level) {
        for (int i = 0; i < n; ++i, ++id) stages.push_back({id, level, idiomFor(id), "", ""});
    };
    add(easyFirst, -1);
    add(easy, 0);
    add(difficult, 1);
    add(hardest, 2);
    return stages;
}

// The cast is unchecked: the array must hold engine::String items, as the ones filled by the stage
// manager's character methods do.
std::vector<std::string> charactersOf(const engine::Array* array) {
    std::vector<std::string> out;
    for (engine::RefCounted* item : *array) out.push_back(static_cast<engine::String*>(item)->str());
    return out;
}

// Every test gets its own cache, version count and empty settings, but no manager: a test first
// writes its content and then calls loadManager.
class StageList : public gametest::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // SQLite creates a database file but not its directory, so the directory has to exist
        // before writeAssets runs.
        dir.mkdir("package/audio");
        StoredSettings::shared().resetForTests();
        engine::Clock::set(kNow);
        // The stage manager makes the process's protocol manager, whose refresh would go to the
        // product's hosts once the worker runs: it is dropped unrun.
        QYRegisterManager::Instance();
        // Has to follow the Instance() call above: made later, the protocol manager would queue
        // its refresh after the queue had been emptied.
        QYThreadManager::Instance()->resetForTests();
        freshStart();
    }
    void TearDown() override {
        QYThreadManager::Instance()->resetForTests();  // drops the queued invalid-stage queries
        // Drained while the test's cache and random sources are still in place, so whatever the
        // pool lets go of meets the same surroundings as during the test.
        engine::ReleasePool::shared().drain();
        // The stage manager base holds a bare pointer to the fixture's cache. It is cleared here
        // because the cache is destroyed together with the fixture, right after the tear-down.
        QYStageManagerBase::setSettingsCacheForTests(nullptr);
        QYStageManager::setRandomIndexSourceForTests(nullptr);
        Utils::setRandomIndexSourceForTests(nullptr);
        engine::Application::resetForTests();
        engine::Clock::resetForTests();
        StoredSettings::shared().resetForTests();
        ContentTest::TearDown();
    }

    // Nothing stored: no settings, no order file.
    void freshStart() {
        StoredSettings::shared().reset();
        // Cleared before the assignment below destroys the previous cache, so that the stage
        // manager base does not keep a pointer to a dead object in between.
        QYStageManagerBase::setSettingsCacheForTests(nullptr);
        cache = std::make_unique<FreshCache>();
        QYStageManagerBase::setSettingsCacheForTests(cache.get());
        // The result is ignored, since at the first call of a test there is usually no file to
        // remove.
        std::remove(orderFile().c_str());
    }

    // The content assets of the simplified-Chinese variant, under a new app version so that
    // they are copied again.
    void writeContent(const std::vector<Stage>& stages) { writeAssets(stages, "_cn"); }

    // Asset databases of one variant: the tables as the database classes create them, filled in
    // one transaction (row by row, every insert would wait for the disk).
    void writeAssets(const std::vector<Stage>& stages, const std::string& variant) {
        // Both files are SQLite databases in spite of their ending. The variant, such as _cn or
        // _tw, selects the language's pair.
        const std::string origin = package + "audio/orgin" + variant + ".mp3";
        const std::string explain = package + "audio/explain" + variant + ".mp3";
        // A table-driven test writes its content several times in one directory. Without the
        // removal, the inserts would add to the rows of the previous round.
        std::remove(origin.c_str());
        std::remove(explain.c_str());
        { DorlumeOriginDb created(origin); }
        { DorlumeExplainDb created(explain); }
        // The two temporaries above have created the tables and are already destroyed when fill
        // opens its own connection. pngname stays empty, so the picture path a stage reports has
        // to come from its id.
        fill(origin, "INSERT INTO name (id, level, pngname, key1, key2, key3, isvalid) VALUES (?, ?, '', ?, ?, ?, 1)",
             stages, false);
        fill(explain, "INSERT INTO explain (duname, expain, dufrom) VALUES (?, ?, 'origin')", stages, true);
        for (const Stage& stage : stages) {
            const std::string picture = package + "data/imags/question" + std::to_string(stage.id) + ".png";
            // The else branch matters when an earlier round wrote a picture for the same id: left
            // behind, it would make the stage playable.
            if (stage.picture)
                writePicture(stage.id);
            else
                std::remove(picture.c_str());
        }
        // Counts up within one fixture: 1.1 for the first content, 1.2 for the second. The text is
        // kept in a member, so it outlives this call.
        version = "1." + std::to_string(++versions);
        DorlumeContentCopy::setAppVersionForTests(version.c_str());
    }

    // Runs one prepared statement for all the stages. Being a void function, it may use ASSERT,
    // but a failed one leaves only this function and the caller goes on.
    static void fill(const std::string& path, const char* sql, const std::vector<Stage>& stages, bool explanations) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        for (const Stage& stage : stages) {
            if (explanations) {
                if (!stage.explained) continue;
                const std::string meaning = "meaning of " + stage.key1;
                // SQLITE_TRANSIENT makes SQLite take its own copy. That is needed for the meaning,
                // a local string that is gone at the end of this block, before sqlite3_step reads
                // the value.
                sqlite3_bind_text(stmt, 1, stage.key1.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(stmt, 2, meaning.c_str(), -1, SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int(stmt, 1, stage.id);
                sqlite3_bind_int(stmt, 2, stage.level);
                sqlite3_bind_text(stmt, 3, stage.key1.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(stmt, 4, stage.key2.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(stmt, 5, stage.key3.c_str(), -1, SQLITE_TRANSIENT);
            }
            EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE) << sqlite3_errmsg(db);
            // Makes the statement ready to run again. Bindings survive a reset, but the next stage
            // binds every parameter anew.
            sqlite3_reset(stmt);
        }
        // Finalized before the close, because sqlite3_close refuses a connection that still has a
        // prepared statement.
        sqlite3_finalize(stmt);
        EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // A new manager, loaded as the application loads it.
    RefPtr<QYStageManager> loadManager() {
        // adopt takes over the reference that new hands out, so setting the RefPtr to nullptr
        // destroys the manager if nothing else holds it.
        auto manager = RefPtr<QYStageManager>::adopt(new QYStageManager());
        manager->load();
        return manager;
    }

    static std::vector<int> idsOf(QYStageManager& manager) {
        std::vector<int> ids;
        // Walks by index up to the manager's own total. getStageData gives null outside its range,
        // so a total larger than the list would crash here instead of giving a short result.
        for (int i = 0; i < manager.m_total_stage_index; ++i) ids.push_back(manager.getStageData(i)->getid());
        return ids;
    }
    // The class of every stage in play order: E easy-first, A easy, B difficult, H hardest.
    static std::string classesOf(QYStageManager& manager) {
        std::string classes;
        for (int i = 0; i < manager.m_total_stage_index; ++i) {
            const int level = manager.getStageData(i)->m_level;
            // Whatever is not -1, 0 or 1 becomes H, so an unexpected level would show up as a
            // hardest stage.
            classes += level == -1 ? 'E' : level == 0 ? 'A' : level == 1 ? 'B' : 'H';
        }
        return classes;
    }
    // The form of the order file: a comma follows the last id too, so {3, 1} becomes "3,1,".
    static std::string orderText(const std::vector<int>& ids) {
        std::string text;
        for (int id : ids) text += std::to_string(id) + ",";
        return text;
    }

    std::string orderFile() const { return writable + "passname.ini"; }
    std::string readOrderFile() const { return testsupport::readAll(orderFile()); }
    // The file's inode: a rewrite goes through a temporary file and a rename, which changes it.
    ino_t orderFileInode() const {
        // 0 stands for a missing file, so two calls compare equal when the file was absent both
        // times.
        struct stat st{};
        return ::stat(orderFile().c_str(), &st) == 0 ? st.st_ino : 0;
    }

    // Owned here and lent to the stage manager base, see freshStart and TearDown.
    std::unique_ptr<FreshCache> cache;
    std::string version;
    int versions = 0;
};

// The draws are not scripted here, so the checks are limited to what must hold for any shuffle: no
// stage lost or doubled, easy-first stages at the front, hardest ones at the end and the other two
// classes between them.
TEST_F(StageList, PlayOrderKeepsTheClassRulesAndIsRestored) {
    struct Row {
        const char* name;
        int easyFirst, easy, difficult, hardest;
    };
    const Row rows[] = {
        {"only easy", 0, 30, 0, 0},
        {"a third difficult", 0, 60, 30, 0},
        {"every class", 5, 40, 20, 5},
        {"no difficult stage", 3, 20, 0, 4},
        {"only easy-first and hardest", 6, 0, 0, 6},
        {"only difficult", 0, 0, 10, 0},
        {"one stage", 1, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshStart();
        std::vector<Stage> stages = stagesOfClasses(1, row.easyFirst, row.easy, row.difficult, row.hardest);
        writeContent(stages);
        auto manager = loadManager();
        const std::vector<int> ids = idsOf(*manager);
        ASSERT_EQ(ids.size(), stages.size());

        // The stages were built with increasing ids, so sorting the play order must give them back
        // position by position. A missing or doubled stage shifts the comparison.
        std::vector<int> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 0; i < stages.size(); ++i) EXPECT_EQ(sorted[i], stages[i].id) << "every stage exactly once";

        const std::string classes = classesOf(*manager);
        // For "every class" this is 60: places 0-4 must be E, places 5-64 free of E and H, and
        // places 65-69 H. With a count of 0 the matching slice is empty and compares equal.
        const size_t middle = static_cast<size_t>(row.easy + row.difficult);
        EXPECT_EQ(classes.substr(0, row.easyFirst), std::string(row.easyFirst, 'E')) << classes;
        EXPECT_EQ(classes.substr(classes.size() - row.hardest), std::string(row.hardest, 'H')) << classes;
        EXPECT_EQ(classes.substr(row.easyFirst, middle).find_first_of("EH"), std::string::npos) << classes;
        EXPECT_EQ(readOrderFile(), orderText(ids));

        // The next start finds the same order and leaves the file alone.
        const ino_t inode = orderFileInode();
        // The first manager is let go and neither the content nor the settings are touched, so the
        // second load differs from the first in having an order file to read.
        manager = nullptr;
        auto restarted = loadManager();
        EXPECT_EQ(idsOf(*restarted), ids);
        EXPECT_EQ(orderFileInode(), inode) << "not rewritten";
    }
}

// Draws scripted: every shuffle index 0 (a rotation by one place), every mixing draw r.
TEST_F(StageList, MixingChancesChangeAtOneThirdAndEndAfterTwoThirds) {
    struct Row {
        const char* name;
        int easy, difficult;
        unsigned r;
        const char* classes;
    };
    // The chance is the difficult stages' share of T, halved in the first third, and a draw below
    // it picks a difficult stage. With 12 easy and 3 difficult, r 15 is not below 10, so picks 0-4
    // are easy; it is below 20, so picks 5-7 take the three difficult ones, and easy stages fill
    // the rest.
    const Row rows[] = {
        // T 15, share 20 %: picks 0-4 at 10 %, picks 5-10 at 20 %.
        {"first third at half the share", 12, 3, 15, "AAAAABBBAAAAAAA"},
        {"a draw equal to the chance is an easy pick", 12, 3, 20, "AAAAAAAAAAABABB"},
        // T 24: picks 0-16 are mixed, pick 17 ends it; the rest (3 easy, 4 difficult) rotated.
        {"mixing ends after pick 2T/3", 20, 4, 99, "AAAAAAAAAAAAAAAAA" "BAAABBB"},
        // T 9, share 66.7 %: 40 is above a third but below two thirds.
        {"a difficult majority, first third", 3, 6, 40, "AAABBBBBB"},
        {"a difficult majority, every pick difficult", 3, 6, 30, "BBBBBBAAA"},
        {"no easy stage: no mixing", 0, 5, 0, "BBBBB"},
    };
    // Index 0 at each shuffle step brings the last item to the front and moves the others back by
    // one. In the T 24 row the remaining AAABBBB therefore comes out as BAAABBB.
    Utils::setRandomIndexSourceForTests([](unsigned) { return 0u; });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshStart();
        const unsigned r = row.r;
        // r is captured by value because the source stays installed after this round, until the
        // next row or the tear-down replaces it. The check on n fixes the draw's range at 0-99,
        // which lets r be read as a percentage.
        QYStageManager::setRandomIndexSourceForTests([r](unsigned n) {
            EXPECT_EQ(n, 100u);
            return r;
        });
        writeContent(stagesOfClasses(1, 0, row.easy, row.difficult, 0));
        auto manager = loadManager();
        EXPECT_EQ(classesOf(*manager), row.classes);
    }
}

TEST_F(StageList, SavedOrderComesFirstAndNewStagesFollow) {
    struct Row {
        const char* name;
        std::vector<Stage> stages;
        const char* order;    // the order file, nullptr for none
        const char* invalid;  // "invalid.id.list"
        // The saved stages are compared in exact order. The new ones behind them are shuffled with
        // real draws, so they are compared as a set.
        std::vector<int> placedFirst;
        std::set<int> placedAfter;  // new stages, in any order
        // True exactly in the rows that have new stages. Leaving a saved stage out does not by
        // itself cause a rewrite.
        bool rewritten;
    };
    const auto plain = [](int id) { return Stage{id, 0, idiomFor(id), "", ""}; };
    Stage noPicture = plain(2);
    noPicture.picture = false;
    Stage unexplained = plain(3);
    unexplained.explained = false;
    // In the first row 7 is invalid, so 12 and 33 keep their saved order, 40 and 41 are appended,
    // and the file is written anew without 7. In the fourth, stages 3 and 2 drop out for want of
    // an explanation and a picture, which leaves 4 and 1 while the file still reads "4,3,2,1,". In
    // the fifth, 99999999999 does not fit an int; it, x and -1 leave no stage out, yet the 3 among
    // them still counts.
    const Row rows[] = {
        {"12, 7, 33 with 7 invalid", {plain(7), plain(12), plain(33), plain(40), plain(41)}, "12,7,33,", "7",
         {12, 33}, {40, 41}, true},
        {"every playable stage named", {plain(1), plain(2), plain(3)}, "3,1,2,", "", {3, 1, 2}, {}, false},
        {"repeated, absent and junk ids skipped", {plain(1), plain(2), plain(3)}, "2,2,99,x,,1,3", "", {2, 1, 3},
         {}, false},
        {"no picture or no explanation: left out", {plain(1), noPicture, unexplained, plain(4)}, "4,3,2,1,", "",
         {4, 1}, {}, false},
        {"invalid list with huge and junk items", {plain(1), plain(2), plain(3)}, "1,2,3,", "99999999999,x,3,-1",
         {1, 2}, {}, false},
        {"an invalid id also keeps a new stage out", {plain(1), plain(2), plain(5)}, "1,", "5", {1}, {2}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshStart();
        writeContent(row.stages);
        // Written after freshStart, which would delete it, and before the load that reads it.
        if (row.order != nullptr) dir.write("writable/passname.ini", row.order);
        StoredSettings::shared().setString("invalid.id.list", row.invalid);
        // Taken between writing the file and loading, so a changed inode can only come from the
        // load.
        const ino_t inode = orderFileInode();

        auto manager = loadManager();
        const std::vector<int> ids = idsOf(*manager);
        // Asserted first, because the slices below would run past the end of a shorter list. It
        // also catches a doubled new stage, which the set would hide.
        ASSERT_EQ(ids.size(), row.placedFirst.size() + row.placedAfter.size());
        EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + row.placedFirst.size()), row.placedFirst);
        EXPECT_EQ(std::set<int>(ids.begin() + row.placedFirst.size(), ids.end()), row.placedAfter);
        EXPECT_EQ(manager->m_total_stage_index, static_cast<int>(ids.size()));
        if (row.rewritten) {
            EXPECT_EQ(readOrderFile(), orderText(ids)) << "the whole list, the saved order's stages included";
        } else {
            EXPECT_EQ(orderFileInode(), inode) << "not rewritten";
            // row.order may be used without a null test, since the rows that are not rewritten all
            // give an order.
            EXPECT_EQ(readOrderFile(), row.order);
        }
        // The default of -5 tells a key that was never written from a stored 0.
        EXPECT_EQ(cache->get("reset.level.notify", -5), 0) << "an order of nine ids or fewer";
    }
}

// Which stages a load leaves out and the lines it logs for them, in the order it meets them.
TEST_F(StageList, LeftOutStagesAreLoggedStageByStage) {
    // The states of the content: as written, an explain table without its columns, no explain
    // file, and a name table without its columns.
    enum class Content { kAsWritten, kUnreadableExplanations, kNoExplanationCopy, kUnreadableStages };
    struct Row {
        const char* name;
        Content content;
        std::vector<int> kept;  // in play order
        std::vector<std::string> logged;
    };
    const auto plain = [](int id, const std::string& key1) { return Stage{id, 0, key1, "", ""}; };
    // The apostrophe in stage 5 would end a text literal if the idiom were pasted into the query.
    // The stage is kept, because its idiom is bound to a parameter. Stage 7 has an idiom of plain
    // digits.
    std::vector<Stage> stages = {plain(1, idiomFor(1)), plain(2, idiomFor(2)), plain(3, idiomFor(3)),
                                 plain(4, idiomFor(4)), plain(5, "画'蛇"),   plain(6, idiomFor(6)),
                                 plain(7, "0123"),      plain(8, idiomFor(8))};
    // The index is one below the id, so this is stage 2. noPicture and unexplained rely on the
    // same relation when they look up stages[id - 1].
    stages[1].explained = false;
    stages[2].picture = false;
    stages[3].explained = false;  // also invalid: the invalid list is asked first
    stages[5].explained = false;
    stages[5].picture = false;
    const auto noPicture = [&](int id) {
        return std::vector<std::string>{
            "QYDrawStageInfo::existpng 不存在 data/imags/question" + std::to_string(id) + ".png",
            "eeeeerrrrrrrooooorrrr 图片不存在 " + stages[id - 1].key1 + "(" + std::to_string(id) + ")"};
    };
    const auto unexplained = [&](int id) {
        return "find " + std::to_string(id) + " is 解释不存在,成语为 " + stages[id - 1].key1;
    };
    // Logged again for each stage whose explanation is asked for, so it stands before every
    // unexplained line in the second row.
    const std::string unreadable =
        "sqlite_base::exec [no such column: duname] erro query=[select count(*) from explain where duname = ?]";
    const auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> lines;
        for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
        return lines;
    };
    // Pictures are checked for all the stages before the invalid list and the explanations. That
    // puts 3 and 6 ahead of 2, and stage 6, which lacks both, is logged for its picture alone. The
    // lines follow the ids upwards although the saved order runs down from 8. An explanation table
    // that is missing or unreadable counts as no explanation, so no stage is kept.
    const Row rows[] = {
        {"some stages without their explanation", Content::kAsWritten, {8, 7, 5, 1},
         join({noPicture(3), noPicture(6), {unexplained(2), "find 4 is invalid"}})},
        {"an explanation table that cannot be read", Content::kUnreadableExplanations, {},
         join({noPicture(3), noPicture(6),
               {unreadable, unexplained(1), unreadable, unexplained(2), "find 4 is invalid", unreadable,
                unexplained(5), unreadable, unexplained(7), unreadable, unexplained(8)}})},
        {"no explanation copy", Content::kNoExplanationCopy, {},
         join({noPicture(3), noPicture(6),
               {unexplained(1), unexplained(2), "find 4 is invalid", unexplained(5), unexplained(7),
                unexplained(8)}})},
        {"a stage table that cannot be read", Content::kUnreadableStages, {},
         {"sqlite_base::exec [no such column: id] erro query=[select id, level, pngname, key1, key2, key3, "
          "isvalid from name]"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshStart();
        writeContent(stages);
        // writeContent makes only the _cn pair. Treating the four variants alike keeps the outcome
        // independent of which one is opened; for the absent files the removal simply fails.
        for (const char* variant : {"", "_cn", "_tw", "_en"}) {
            const std::string explain = package + "audio/explain" + variant + ".mp3";
            const std::string origin = package + "audio/orgin" + variant + ".mp3";
            if (row.content == Content::kUnreadableExplanations || row.content == Content::kNoExplanationCopy)
                std::remove(explain.c_str());
            // The file was just removed, so this makes a new database whose explain table has no
            // duname column, and the count query fails on it.
            if (row.content == Content::kUnreadableExplanations)
                gametest::run(explain, "CREATE TABLE explain (a, b, c)");
            if (row.content == Content::kUnreadableStages) {
                std::remove(origin.c_str());
                gametest::run(origin, "CREATE TABLE name (a, b, c)");
            }
        }
        // Names the eight stages, so none is new and the kept ones follow this order: 8, 7, 5, 1
        // in the first row.
        dir.write("writable/passname.ini", "8,7,6,5,4,3,2,1,");
        StoredSettings::shared().setString("invalid.id.list", "4");

        engine::LogCapture log;
        auto manager = loadManager();
        std::vector<std::string> lines;
        // Keeps the lines about left-out stages and failed queries. Whatever else the load logs is
        // not part of the comparison.
        for (const std::string& line : log.texts())
            if (line.rfind("find ", 0) == 0 || line.find("图片不存在") != std::string::npos ||
                line.rfind("QYDrawStageInfo::existpng", 0) == 0 || line.rfind("sqlite_base::exec", 0) == 0)
                lines.push_back(line);
        EXPECT_EQ(idsOf(*manager), row.kept);
        EXPECT_EQ(lines, row.logged);
    }
}

// Ids are read as numbers, so rows of 2, 2.5 and '2x' are one stage: the last row's record, in
// the first row's place.
TEST_F(StageList, RowsOfOneIdGiveOneStage) {
    struct Row {
        const char* name;
        const char* order;  // nullptr for none
        std::vector<int> ids;
    };
    const Row rows[] = {
        {"placed by the saved order", "3,2,1,", {3, 2, 1}},
        {"placed as new stages", nullptr, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshStart();
        writeContent({{1, 0, idiomFor(1), "", ""}, {2, 0, idiomFor(2), "", ""}, {3, 0, idiomFor(3), "", ""}});
        // Added straight to the asset file after writeContent and before the load that reads it.
        // Both values become 2 when read as an integer, so they join the stage written as row 2.
        gametest::run(package + "audio/orgin_cn.mp3",
                      "insert into name values (2.5, 0, '', '" + idiomFor(20) + "', '', '', 1);"
                      "insert into name values ('2x', 0, '', '" + idiomFor(21) + "', '', '', 1);");
        // The two added idioms need explanations of their own. Otherwise the record that replaces
        // stage 2 would be left out and the merge would not show.
        gametest::run(package + "audio/explain_cn.mp3",
                      "insert into explain values ('" + idiomFor(20) + "', '', '');"
                      "insert into explain values ('" + idiomFor(21) + "', '', '');");
        if (row.order != nullptr) dir.write("writable/passname.ini", row.order);

        auto manager = loadManager();
        const std::vector<int> ids = idsOf(*manager);
        if (!row.ids.empty()) {
            EXPECT_EQ(ids, row.ids);
        }
        // Without a saved order the places are random, so the ids are compared as a multiset, in
        // which a second 2 would still be seen.
        EXPECT_EQ(std::multiset<int>(ids.begin(), ids.end()), (std::multiset<int>{1, 2, 3}));
        for (int i = 0; i < manager->m_total_stage_index; ++i) {
            if (manager->getStageData(i)->getid() == 2) {
                EXPECT_EQ(manager->getStageData(i)->m_key1, idiomFor(21));
            }
        }

        gametest::Rows stored = gametest::query(package + "audio/orgin_cn.mp3", "select count(*) from name");
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0][0], "5") << "five rows, three stages";
    }
}

TEST_F(StageList, EarlierVersionsOrderIsMigrated) {
    struct Row {
        const char* name;
        int platform;
        std::map<std::string, std::string> stored;
        const char* orderFile;  // nullptr for none
        std::vector<int> placedFirst;
    };
    // On platform 3 the empty 1.12 key is passed over, 1.05 is met before 1.03 and gives 3, 1; 1.1
    // is not used. On platform 4 the same settings give 1, 3 from the 1.1 key.
    const std::map<std::string, std::string> oldKeys = {
        {"stage.rank.1.12", ""}, {"stage.rank.1.05", "3,1,"}, {"stage.rank.1.03", "2,"}, {"stage.rank.1.1", "1,3,"}};
    const Row rows[] = {
        {"newest non-empty key, 9 down to 0", 3, oldKeys, nullptr, {3, 1}},
        {"the 1.12 key first", 3, {{"stage.rank.1.12", "2,3,"}, {"stage.rank.1.09", "1,"}}, nullptr, {2, 3}},
        {"other platforms read 1.1", 4, oldKeys, nullptr, {1, 3}},
        {"an empty order file counts as missing", 3, oldKeys, "", {3, 1}},
        {"an order file wins over the old keys", 3, oldKeys, "2,", {2}},
        {"no old order either", 3, {}, nullptr, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshStart();
        engine::Application::setTargetPlatform(row.platform);
        writeContent({{1, 0, idiomFor(1), "", ""}, {2, 0, idiomFor(2), "", ""}, {3, 0, idiomFor(3), "", ""}});
        for (const auto& [key, value] : row.stored) StoredSettings::shared().setString(key, value);
        if (row.orderFile != nullptr) dir.write("writable/passname.ini", row.orderFile);

        auto manager = loadManager();
        const std::vector<int> ids = idsOf(*manager);
        ASSERT_EQ(ids.size(), 3u);
        // Only the migrated ids have a fixed place. Stages the old order does not name follow in
        // any order, so with "2," the check covers the first place.
        EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + row.placedFirst.size()), row.placedFirst);
        EXPECT_EQ(readOrderFile(), orderText(ids)) << "the migrated order reaches the order file";
        // Migration reads the old keys and leaves them as they were.
        for (const auto& [key, value] : row.stored) EXPECT_EQ(StoredSettings::shared().rawText(key), value) << key;
    }
}

TEST_F(StageList, StagesByIndexAndTheShownCount) {
    writeContent(stagesOfClasses(1, 0, 5, 0, 0));
    auto manager = loadManager();
    ASSERT_EQ(manager->m_total_stage_index, 5);
    EXPECT_EQ(manager->getStageData(-1), nullptr);
    EXPECT_EQ(manager->getStageData(5), nullptr);
    ASSERT_NE(manager->getStageData(0), nullptr);
    EXPECT_EQ(manager->getStageData(4)->getpngname(),
              "data/imags/question" + std::to_string(manager->getStageData(4)->getid()) + ".png");
    EXPECT_FALSE(manager->StageHasStar());

    struct Row {
        int maxOpen, total, shown;
    };
    // The count is the highest opened stage plus 30, capped at the total: 5 gives 35, 169 gives
    // 199, and from 170 on the cap of 200 holds.
    const Row rows[] = {{5, 200, 35}, {190, 200, 200}, {170, 200, 200}, {169, 200, 199}, {0, 5, 5}, {0, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.maxOpen) + " of " + std::to_string(row.total));
        // The fields are overwritten directly. Five stages are loaded, but getShowStageNum works
        // from these two numbers without touching a record, so a total of 200 does no harm here.
        manager->m_max_open_stage = row.maxOpen;
        manager->m_total_stage_index = row.total;
        EXPECT_EQ(manager->getShowStageNum(), row.shown);
    }
}

TEST_F(StageList, EmptyContentGivesNoStage) {
    writeContent({});
    auto manager = loadManager();
    EXPECT_EQ(manager->m_total_stage_index, 0);
    EXPECT_EQ(manager->getStageData(0), nullptr) << "rebuilt once more, still empty";
    // An empty list is not saved either, so a later load with content does not find an order file.
    EXPECT_FALSE(testsupport::fileExists(orderFile()));
}

TEST_F(StageList, ResetAllLevelKeepsThePlayOrder) {
    writeContent(stagesOfClasses(1, 2, 10, 5, 1));
    auto manager = loadManager();
    const std::vector<int> ids = idsOf(*manager);
    const std::string order = readOrderFile();
    // Clearing the stage at index 11 opens the next one, so the highest opened stage becomes 12.
    manager->stageClear(11);
    // Moved on so that the time stored by the reset can be told from the one stored at the load.
    engine::Clock::set(kNow + 1000);

    // Returns true although the progress stays; the result does not tell whether anything was
    // reset.
    EXPECT_TRUE(manager->ResetAllLevel(false));
    EXPECT_EQ(manager->m_max_open_stage, 12) << "progress kept without all";

    EXPECT_TRUE(manager->ResetAllLevel(true));
    EXPECT_EQ(manager->m_max_open_stage, 0);
    EXPECT_EQ(manager->m_playing_stage_index, 0);
    EXPECT_EQ(manager->getPlayedTime(), 0);
    EXPECT_EQ(cache->get("first.enter.time", 0), static_cast<int>(kNow + 1000));
    EXPECT_EQ(cache->get("maxopen.stage_0", -5), 0);
    EXPECT_EQ(cache->get("reset.level.notify", -5), 0);
    EXPECT_EQ(idsOf(*manager), ids);
    EXPECT_EQ(readOrderFile(), order);
}

TEST_F(StageList, LanguageChangeOpensTheOtherContent) {
    writeContent(stagesOfClasses(1, 0, 3, 0, 0));
    // The traditional-Chinese assets hold two other stages.
    const std::string cnVersion = version;
    writeAssets({{50, 0, idiomFor(50), "", ""}, {51, 0, idiomFor(51), "", ""}}, "_tw");
    // writeAssets has raised the version to 1.2. Putting 1.1 back makes the load and the language
    // change run under the version of the first content, so the new stages come from the switch of
    // language.
    DorlumeContentCopy::setAppVersionForTests(cnVersion.c_str());
    auto manager = loadManager();
    EXPECT_EQ(manager->m_total_stage_index, 3);
    // Makes the content lookup use the _tw files. Nothing happens until LanguageChanged, which
    // reopens the databases and builds the list again.
    language.choice = 3;
    manager->LanguageChanged();
    const std::vector<int> ids = idsOf(*manager);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), (std::set<int>{50, 51}));
    EXPECT_EQ(manager->m_total_stage_index, 2);
}

TEST_F(StageList, ExplanationOfAnIdiom) {
    writeContent({{1, 0, idiomFor(1), "", ""}});
    auto manager = loadManager();
    DorlumeExplainInfo info;
    EXPECT_TRUE(manager->getExplainInfo(idiomFor(1), &info));
    EXPECT_TRUE(info.m_found);
    EXPECT_EQ(info.m_explain, "meaning of " + idiomFor(1));
    DorlumeExplainInfo missing;
    // The return value is not looked at: m_found is what says that the idiom has no row.
    manager->getExplainInfo("no such idiom", &missing);
    EXPECT_FALSE(missing.m_found);
}

TEST_F(StageList, ExplanationBeforeTheDatabasesIsABrokenBuild) {
    std::vector<std::pair<std::string, int>> asserted;
    // Records the assertion and lets execution go on, so the call can return false. The handler
    // refers to a local vector and is therefore removed before the test ends.
    engine::setFatalHandler([&](const char* file, int line) { asserted.emplace_back(file, line); });
    // load is left out on purpose of this test, so the manager has no databases open.
    auto manager = RefPtr<QYStageManager>::adopt(new QYStageManager());
    DorlumeExplainInfo info;
    EXPECT_FALSE(manager->getExplainInfo(idiomFor(1), &info));
    engine::setFatalHandler(nullptr);
    ASSERT_EQ(asserted.size(), 1u);
    EXPECT_EQ(asserted[0].first, "jni/../../Classes/QYStageManager");
    EXPECT_EQ(asserted[0].second, 713);
}

// Characters of one idiom, two decoy stages and many characters elsewhere in the content.
class BoardCharacters : public StageList {
protected:
    // Stage 3 repeats 蛇 and 足 from its idiom and 龙 in both extra keys, and stage 4 has more extra
    // characters than a board of 24 has cells. The twelve stages with ids 10 to 21 bring 48 more
    // characters to draw decoys from.
    void SetUp() override {
        StageList::SetUp();
        std::vector<Stage> stages = {
            {1, 0, "一二三四", "", ""},
            {2, 0, "一心一意", "", ""},
            {3, 0, "画蛇添足", "蛇足龙", "虎龙凤"},
            {4, 0, "甲乙丙丁", longExtra(), ""},
        };
        for (int id = 10; id < 22; ++id) stages.push_back({id, 0, idiomFor(id), "", ""});
        writeContent(stages);
        manager = loadManager();
        for (int i = 0; i < manager->m_total_stage_index; ++i) {
            QYDrawStageInfo* info = manager->getStageData(i);
            // Borrowed pointers: the records belong to the manager, a member that lives longer
            // than this map.
            byId[info->getid()] = info;
            for (const std::string* key : {&info->m_key1, &info->m_key2, &info->m_key3})
                for (const std::string& c : engine::utf::splitCodePoints(*key)) content.insert(c);
        }
    }
    // 30 characters that occur nowhere else.
    static std::string longExtra() {
        // Gives U+6188 to U+61A5 in rising order, so a test can work out which character belongs
        // in which cell.
        std::string text;
        for (int i = 0; i < 30; ++i) text += cjk(5000 + i);
        return text;
    }

    RefPtr<QYStageManager> manager;
    std::map<int, QYDrawStageInfo*> byId;
    std::set<std::string> content;  // every key character of the content
};

TEST_F(BoardCharacters, AnswerLeadsAndExtrasFollowOnce) {
    struct Row {
        const char* name;
        int id;
        std::vector<std::string> answer;
        std::vector<std::string> lead;  // the first cells of mix
    };
    const Row rows[] = {
        {"four different characters", 1, {"一", "二", "三", "四"}, {"一", "二", "三", "四"}},
        {"a repeated character stands twice", 2, {"一", "心", "一", "意"}, {"一", "心", "一", "意"}},
        {"extra characters not in the idiom, once each", 3, {"画", "蛇", "添", "足"},
         {"画", "蛇", "添", "足", "龙", "虎", "凤"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto mix = RefPtr<engine::Array>::adopt(new engine::Array());
        auto answer = RefPtr<engine::Array>::adopt(new engine::Array());
        // The decoys are drawn at random, hence the many rounds. The same two arrays are passed
        // each time, so the call must empty them first: appending would give 48 cells in the
        // second round.
        for (int round = 0; round < 50; ++round) {
            ASSERT_TRUE(manager->createSelectWordArray(byId.at(row.id), mix.get(), answer.get(), 24));
            const std::vector<std::string> cells = charactersOf(mix.get());
            EXPECT_EQ(charactersOf(answer.get()), row.answer);
            ASSERT_EQ(cells.size(), 24u);
            // For stage 3 the idiom takes four cells. Then 蛇足龙 adds 龙, and 虎龙凤 adds 虎 and 凤,
            // because characters already placed are skipped. A repeat inside the idiom itself is
            // kept, as 一 in stage 2 shows.
            EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + row.lead.size()), row.lead);
            for (const std::string& c : cells) EXPECT_EQ(content.count(c), 1u) << c << " comes from the content";
        }
    }
}

// With every draw a different pool entry, a character can stand twice only when a draw of the
// last places hits one of the stage's own characters.
TEST_F(BoardCharacters, DistinctDrawsRepeatOnlyTheStagesOwnCharacters) {
    unsigned next = 0;
    // A counter in place of chance, which walks through the pool one entry at a time. It starts
    // again at 0 for each stage.
    QYStageManager::setRandomIndexSourceForTests([&next](unsigned n) { return next++ % n; });
    for (int id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        next = 0;
        QYDrawStageInfo* info = byId.at(id);
        std::set<std::string> own;
        for (const std::string* key : {&info->m_key1, &info->m_key2, &info->m_key3})
            for (const std::string& c : engine::utf::splitCodePoints(*key)) own.insert(c);
        auto mix = RefPtr<engine::Array>::adopt(new engine::Array());
        auto answer = RefPtr<engine::Array>::adopt(new engine::Array());
        ASSERT_TRUE(manager->createSelectWordArray(info, mix.get(), answer.get(), 24));
        std::map<std::string, int> counts;
        for (const std::string& c : charactersOf(mix.get())) ++counts[c];
        const std::vector<std::string> idiom = charactersOf(answer.get());
        for (const auto& [c, n] : counts) {
            if (n == 1) continue;
            EXPECT_EQ(own.count(c), 1u) << c << " stands " << n << " times";
        }
        // Counts different characters that are not the stage's own. At least one has to be there,
        // or the board would be filled from the stage alone.
        int decoys = 0;
        for (const auto& [c, n] : counts) decoys += own.count(c) == 0 ? 1 : 0;
        EXPECT_GT(decoys, 0);
        EXPECT_EQ(mix->count(), 24);
    }
}

TEST_F(BoardCharacters, MoreExtraCharactersThanCellsKeepTheAnswerOnTheBoard) {
    auto mix = RefPtr<engine::Array>::adopt(new engine::Array());
    auto answer = RefPtr<engine::Array>::adopt(new engine::Array());
    ASSERT_TRUE(manager->createSelectWordArray(byId.at(4), mix.get(), answer.get(), 24));
    const std::vector<std::string> cells = charactersOf(mix.get());
    ASSERT_EQ(cells.size(), 24u);
    EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + 4),
              (std::vector<std::string>{"甲", "乙", "丙", "丁"}));
    // Four cells go to the idiom and twenty to the first of the thirty extras, cjk(5000) to
    // cjk(5019). The other ten are dropped and no decoy is drawn.
    for (int i = 4; i < 24; ++i) EXPECT_EQ(cells[i], cjk(5000 + i - 4)) << "the extra characters in order";
}

TEST_F(BoardCharacters, NullRecordOrSmallBoards) {
    auto mix = RefPtr<engine::Array>::adopt(new engine::Array());
    auto answer = RefPtr<engine::Array>::adopt(new engine::Array());
    auto marker = RefPtr<engine::String>::adopt(new engine::String("x"));
    // With a null record the call must return before it empties the arrays, and the marker shows
    // that. The later calls do replace it: a board of 4 has four cells, not five.
    mix->add(marker.get());
    EXPECT_FALSE(manager->createSelectWordArray(nullptr, mix.get(), answer.get(), 24));
    EXPECT_EQ(charactersOf(mix.get()), std::vector<std::string>{"x"}) << "untouched";

    struct Row {
        int n;
        size_t cells;
    };
    // The board does not shrink below the answer: 0 asked for still gives the four characters of
    // the idiom, while 6 adds two more.
    for (const Row& row : {Row{0, 4}, Row{4, 4}, Row{6, 6}}) {
        SCOPED_TRACE(row.n);
        ASSERT_TRUE(manager->createSelectWordArray(byId.at(1), mix.get(), answer.get(), row.n));
        EXPECT_EQ(mix->count(), static_cast<int>(row.cells));
        EXPECT_EQ(answer->count(), 4);
    }
}

TEST_F(BoardCharacters, CharactersOfAText) {
    struct Row {
        const char* name;
        std::string text;
        bool withDict;
        std::vector<std::string> appended;
        bool result;
    };
    // The dictionary is what removes repeats: without it 一一二 gives three characters, with it two.
    // The result is false when nothing was appended, be the text empty or not valid UTF-8.
    const Row rows[] = {
        {"empty text", "", false, {}, false},
        {"every character", "一一二", false, {"一", "一", "二"}, true},
        {"with a dictionary, each once", "一一二", true, {"一", "二"}, true},
        {"ASCII too", "ab", false, {"a", "b"}, true},
        {"invalid UTF-8", "\xff\xfe", false, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto array = RefPtr<engine::Array>::adopt(new engine::Array());
        auto dict = RefPtr<engine::Dictionary>::adopt(new engine::Dictionary());
        EXPECT_EQ(manager->parseWordFromString(row.text, array.get(), row.withDict ? dict.get() : nullptr), row.result);
        EXPECT_EQ(charactersOf(array.get()), row.appended);
        if (row.withDict) {
            EXPECT_EQ(dict->count(), static_cast<int>(row.appended.size()));
        }
    }
    auto dict = RefPtr<engine::Dictionary>::adopt(new engine::Dictionary());
    EXPECT_TRUE(manager->parseWordFromStringToDict("龙虎龙", dict.get()));
    EXPECT_EQ(dict->count(), 2);
}

// The invalid-stage query goes to a loopback server standing for the registration record's common
// host; the worker runs as soon as the manager exists.
class InvalidStages : public StageList {
protected:
    void SetUp() override {
        StageList::SetUp();
        QYRegisterManager* protocol = QYRegisterManager::Instance();
        // The registration record is shared by the process, so its host is kept here and put back
        // in the tear-down.
        savedHost = protocol->getBaseConfigInfo()->m_commonhost;
        protocol->getBaseConfigInfo()->m_commonhost = server.host();
        QYBackThread::setAppFactSources([] { return std::string("app"); }, [] { return std::string("channel"); });
        // Cuts each of the worker's waits for the app facts to a millisecond, whatever length it
        // asks for.
        QYBackThread::setFactsWaitSleeperForTests([](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
        writeContent(stagesOfClasses(1, 0, 5, 0, 0));
    }
    void TearDown() override {
        // Comes first, so that no query is still running when the host, the fact sources and the
        // sleeper are put back. A late one would go to the restored host.
        settle();
        QYRegisterManager::Instance()->getBaseConfigInfo()->m_commonhost = savedHost;
        QYBackThread::setAppFactSources(nullptr, nullptr);
        QYBackThread::setFactsWaitSleeperForTests(nullptr);
        OSUtils::resetCachesForTests();
        StageList::TearDown();
    }

    // Until the worker has nothing left and every answer has reached the main thread.
    void settle() { testsupport::settleWorker(); }

    testsupport::LoopbackServer server;
    std::string savedHost;
};

TEST_F(InvalidStages, AnswerDecidesTheStoredList) {
    struct Row {
        const char* name;
        testsupport::HttpAnswer answer;
        std::string stored;  // "invalid.id.list" afterwards
        const char* logged;  // the start of a line the failure leaves, or ""
    };
    // A text replaces the stored list, and a missing or null list clears it. A list of another
    // type, an answer that is not a JSON object and an empty answer leave the stored 9 alone.
    const Row rows[] = {
        {"a list of ids", testsupport::HttpAnswer::ok(R"({"list":"3,5"})"), "3,5", ""},
        {"comments allowed", testsupport::HttpAnswer::ok("/* ids */ {\"list\":\"2\"}"), "2", ""},
        {"no list clears it", testsupport::HttpAnswer::ok(R"({"other":1})"), "", ""},
        {"a null list clears it", testsupport::HttpAnswer::ok(R"({"list":null})"), "", ""},
        {"a list that is a number", testsupport::HttpAnswer::ok(R"({"list":7})"), "9", ""},
        {"a list that is an array", testsupport::HttpAnswer::ok(R"({"list":["3"]})"), "9", ""},
        {"not JSON", testsupport::HttpAnswer::ok("<html>busy</html>"), "9", "what happen"},
        {"JSON null", testsupport::HttpAnswer::ok("null"), "9", ""},
        {"an array, not an object", testsupport::HttpAnswer::ok("[1,2]"), "9", ""},
        {"an empty answer", testsupport::HttpAnswer::empty(), "9", "query=http://"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Lets the previous round's exchange finish before its script and its recorded requests
        // are cleared; otherwise a late request would be counted in this round.
        settle();
        server.clearScripts();
        server.clearRequests();
        server.onCommand("/common/cmd.php", "INVALIDPIC", row.answer);
        // Names none of the stages 1 to 5, so the load keeps all five and a later change of the
        // setting is easy to see.
        StoredSettings::shared().setString("invalid.id.list", "9");
        engine::LogCapture log;
        auto manager = loadManager();
        // The request arriving at the server is not the end of the exchange. settle then waits
        // until the answer has been handled on the main thread, where the setting is read below.
        ASSERT_TRUE(server.waitForRequests(1, std::chrono::seconds(20)));
        settle();
        EXPECT_EQ(StoredSettings::shared().rawText("invalid.id.list"), row.stored);
        if (*row.logged != '\0') {
            bool found = false;
            // rfind with position 0 can match only at the start of the line, so this is a prefix
            // test.
            for (const std::string& line : log.texts())
                found = found || line.rfind(row.logged, 0) == 0;
            EXPECT_TRUE(found) << row.logged;
        }
        EXPECT_EQ(server.requestCount(), 1u) << "one exchange, no retry";
        EXPECT_EQ(manager->m_total_stage_index, 5) << "the list of this run stays as it is";
    }
}

TEST_F(InvalidStages, ListTakesEffectAtTheNextLoad) {
    server.onCommand("/common/cmd.php", "INVALIDPIC", testsupport::HttpAnswer::ok(R"({"list":"3,5"})"));
    auto first = loadManager();
    ASSERT_TRUE(server.waitForRequests(1, std::chrono::seconds(20)));
    settle();
    EXPECT_EQ(idsOf(*first).size(), 5u);

    // The second load sends its own query. Its list is built from the "3,5" stored by the first
    // answer, before this empty one can change the setting.
    server.onCommand("/common/cmd.php", "INVALIDPIC", testsupport::HttpAnswer::ok(R"({"list":""})"));
    const std::string order = readOrderFile();
    first = nullptr;
    auto next = loadManager();
    const std::vector<int> ids = idsOf(*next);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), (std::set<int>{1, 2, 4}));
    EXPECT_EQ(readOrderFile(), order) << "no new stage: the order file keeps the left-out ids until its next rewrite";
}

TEST_F(InvalidStages, RequestValuesStayInTheirParameters) {
    // Unescaped, this value would end the lc parameter and add a second cmd to the request.
    engine::Application::setLanguageCode("a&cmd=X");
    // Drops the cached device values so that the language code set above is the one the request
    // carries.
    OSUtils::resetCachesForTests();
    server.onCommand("/common/cmd.php", "INVALIDPIC", testsupport::HttpAnswer::ok(R"({"list":""})"));
    auto manager = loadManager();
    ASSERT_TRUE(server.waitForRequests(1, std::chrono::seconds(20)));
    settle();
    const testsupport::HttpRequest request = server.requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/common/cmd.php");
    EXPECT_EQ(request.queryParam("cmd"), "INVALIDPIC");
    EXPECT_EQ(request.queryParam("lc"), "a&cmd=X");
    // Checks the raw text as well as the decoded value: & has to travel as %26 and = as %3D, and
    // the empty cc keeps its place.
    EXPECT_NE(request.query.find("&cc=&lc=a%26cmd%3DX&acc="), std::string::npos) << request.query;
    size_t commands = 0;
    // The value's own cmd is followed by %3D in the query, so it does not match and the count
    // stays at one.
    for (size_t at = request.query.find("cmd="); at != std::string::npos; at = request.query.find("cmd=", at + 1))
        ++commands;
    EXPECT_EQ(commands, 1u) << request.query;
    EXPECT_EQ(request.query.find("v="), 0u) << "the common head first";
}

}  // namespace
