// The play-through's check on a play of two stages: a clean play holds, and each kind of
// difference (a coin change without its reason, stored coins or progress that differ, a stage
// not passed, an engine assertion, a JNI warning, an unanswered Java-host call, a failed script
// step, a missing picture) fails it with that difference first.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "Content.h"
#include "PlayCheck.h"
#include "support/TempDir.h"

namespace {

// One log holding two launches, each starting at a "coins on loading" line. The ledger runs 200 +
// 20 + 10 - 30 + 20 + 600 = 820, which both the shop line and the second launch repeat, then + 40
// + 10 = 870. No coins line follows those last two rewards, so only the stored coins can confirm
// 870. Rows below edit this text by exact match, so a changed line here must be changed there too.
const char kLog[] =
    "engine: QYShopManagerBase: 200 coins on loading\n"
    "engine: GameScene: coins 200\n"
    "engine: GameScene: daily reward 20 coins\n"
    "engine: GameScene: coins 220\n"
    "engine: GameScene: stage 0 passed the first time, reward 10 coins\n"
    "engine: GameScene: coins 230\n"
    "engine: GameScene: level-pass box for stage 0 (守株待兔), reward 10\n"
    "engine: GameScene: one character shown for 30 coins\n"
    "engine: GameScene: coins 200\n"
    "engine: GameScene: share reward 20 coins\n"
    "engine: QYAdManager::purchaseUpdate coin succ paycoins=600 cost=6\n"
    "engine: QYShopScene::purchaseViewUpdate coins=820 key=\n"
    "engine: QYShopManagerBase: 820 coins on loading\n"
    "engine: GameScene: daily reward 40 coins\n"
    "engine: GameScene: stage 1 passed the first time, reward 10 coins\n"
    "engine: GameScene: level-pass box for stage 1 (对牛弹琴), reward 10\n"
    "engine: GameScene: all stages passed\n"
    "desktop: picture PICTURES/01-all-passed.png written\n"
    "desktop: Java-host calls (1):\n"
    "  [gl] QYAndroidDevice.getAppid()Ljava/lang/String; [] -> \"test.appid\"\n"
    "desktop: live native threads: none\n";

// The settings file is JSON inside JSON: the value of ".base.config.json" is itself a text holding
// an array of key and value objects, hence the double escaping. Both arguments go in unescaped and
// end up as JSON strings, so pass plain digits.
std::string settings(const std::string& coins, const std::string& open) {
    return "{\".base.config.json\":\"[{\\\"key\\\":\\\"stage.coinnum\\\",\\\"value\\\":\\\"" + coins +
           "\\\"},{\\\"key\\\":\\\"maxopen.stage_0\\\",\\\"value\\\":\\\"" + open + "\\\"}]\"}";
}

// Changes the first occurrence only and returns the text as it was when there is none. A row whose
// search text no longer occurs in the log then checks a clean log and fails its expectation
// instead of passing unnoticed.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class PlayCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.made());
        db_ = dir_ / "orgin.mp3";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(db_.c_str(), &db), SQLITE_OK);
        // The play order names stages by these ids, not by position: "2,4," makes id 2 stage 0 and
        // id 4 stage 1, matching the idioms in the log's level-pass lines.
        ASSERT_EQ(sqlite3_exec(db,
                               "create table name (id int primary key, level int, pngname text, key1 text, key2 text, "
                               "key3 text, isvalid int);"
                               "insert into name values (2, -1, 'p2', '守株待兔', '手珠代免树猪', '', 1);"
                               "insert into name values (4, 0, 'p4', '对牛弹琴', '队羊谈勤弦马', '', 1);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }

    // The check's status and output on the play with its log, stored settings and play order.
    int check(const std::string& log, const std::string& stored, const std::string& order, std::string* out) {
        // Each call builds its own data directory, so no row sees the files of another; only the
        // database from SetUp is shared.
        testsupport::TempDir data("play-check");
        data.write("writable/passname.ini", order);
        data.write("writable/StoredSettings.json", stored);
        const std::string pictures = data / "pictures";
        // Three bytes are enough here: the clean play holds with them, and no real image is
        // needed.
        data.write("pictures/01-all-passed.png", "png");
        data.write("pictures/contact-sheet.png", "png");
        // The log names its picture through a placeholder because the directory is known only now.
        // One replacement is enough, as the log has a single PICTURES.
        const std::string logFile = data.write("day.log", replaced(log, "PICTURES", pictures));
        std::vector<Stage> stages;
        // An ASSERT cannot be used in a function that returns int, so a failed load gives -1,
        // which matches neither the 0 nor the 1 the tests expect.
        if (!Content::load(db_, data / "writable/passname.ini", &stages)) return -1;
        PlayCheck play(stages, data.path(), pictures);
        play.readLog(logFile);
        // Capture starts after the log is read, so the output holds just what the report prints.
        // It must be collected before the next call, since googletest allows one stdout capture at
        // a time.
        testing::internal::CaptureStdout();
        const int status = play.report();
        *out = testing::internal::GetCapturedStdout();
        return status;
    }

    testsupport::TempDir dir_{"play-check-db"};
    std::string db_;
};

TEST_F(PlayCheckTest, ACleanPlayHoldsAndPrintsItsLedger) {
    std::string out;
    // Stages 0 and 1 are passed, so the highest open stage is 2, one beyond the last.
    EXPECT_EQ(check(kLog, settings("870", "2"), "2,4,", &out), 0) << out;
    EXPECT_NE(out.find("+600  coin pack paid"), std::string::npos) << out;
    EXPECT_NE(out.find("  = 870 coins"), std::string::npos) << out;
    EXPECT_NE(out.find("every check holds"), std::string::npos) << out;
}

// Each row departs from the clean play in one respect. Where the share reward's line is removed,
// the stored coins drop to 850 as well, so that they agree with the shortened ledger and the gap
// shows at the shop: 820 shown, 800 reckoned.
TEST_F(PlayCheckTest, EachDifferenceFailsTheCheckWithItFirst) {
    struct Row {
        const char* what;
        std::string log;
        std::string stored;
        const char* order;
        const char* first;  // in the line of the first difference
    } rows[] = {
        {"a coin change without its line", replaced(kLog, "engine: GameScene: share reward 20 coins\n", ""),
         settings("850", "2"), "2,4,", "the shop shows 820 coins; the ledger gives 800"},
        {"stored coins", kLog, settings("860", "2"), "2,4,", "stored coins 860; the ledger gives 870"},
        {"coins lost between two runs", replaced(kLog, "820 coins on loading", "800 coins on loading"),
         settings("870", "2"), "2,4,", "the coins read back at a launch shows 800 coins"},
        {"stored progress", kLog, settings("870", "1"), "2,4,", "stored highest open stage 1 after 2 stages"},
        {"the play order stored", kLog, settings("870", "2"), "4,2,", "stage 1 showed 守株待兔, the play order has 对牛弹琴"},
        {"no all-passed screen", replaced(kLog, "engine: GameScene: all stages passed\n", ""), settings("870", "2"),
         "2,4,", "the all-passed screen was not reached"},
        {"an engine assertion", replaced(kLog, "engine: GameScene: all", "engine: engine assertion: a null child\nengine: GameScene: all"),
         settings("870", "2"), "2,4,", "engine assertion: a null child"},
        {"a JNI warning", std::string("WARNING in native method: JNI call made without checking exceptions\n") + kLog,
         settings("870", "2"), "2,4,", "WARNING in native method"},
        {"an unanswered call", replaced(kLog, "-> \"test.appid\"", "-> throw java.lang.IllegalStateException"),
         settings("870", "2"), "2,4,", "a Java-host call it did not answer"},
        {"a failed step", std::string(kLog) + "desktop: script: tap @1 坐: no visible, touchable node\n",
         settings("870", "2"), "2,4,", "desktop: script: tap @1 坐"},
        {"a missing picture", replaced(kLog, "01-all-passed.png", "02-gone.png"), settings("870", "2"), "2,4,",
         "the picture is missing or empty"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string out;
        EXPECT_EQ(check(row.log, row.stored, row.order, &out), 1) << out;
        // The search for the expected text starts at this marker, so a match in the ledger printed
        // before it does not count.
        const size_t first = out.find("the first difference:");
        ASSERT_NE(first, std::string::npos) << out;
        EXPECT_NE(out.find(row.first, first), std::string::npos) << out;
    }
}

}  // namespace
