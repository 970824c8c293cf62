// The reward tasks and offer walls: which tasks the game lists, each task's texts, reward and once
// rule, the walls of "ad_wall" and of the host's Mogo count, and whether the product has any task.

#include "QYShopManager.h"
#include "ShopFixture.h"
#include "engine/ReleasePool.h"
#include "shop/ShopTaskInfo.h"
#include "shop/WALLADINFO.h"

namespace shoptest {
namespace {

// Checks how the shop managers turn the product's switches and the configuration into reward tasks
// and offer walls. A test sets the switches and the configuration first and then creates a manager
// and loads it, because loading builds both lists and later changes show up in the tasks only
// after a reload. Tests of the game's lists use QYShopManager, while those of a single task ask
// the base manager for it by key or build the record directly. The expected lists are compared as
// plain strings made from the manager's tasks and walls.
class TasksTest : public ShopTest {
protected:
    // The task keys in table order, top first.
    static std::vector<std::string> tableKeys(const QYShopManagerBase& shop) {
        std::vector<std::string> keys;
        // The table's top row is the task with the highest index, so the walk goes downwards. With
        // the wall's task at index 0 and the first purchase at 1, the result is "firstcost",
        // "freecoin".
        for (int i = shop.getTaskCount() - 1; i >= 0; --i) keys.push_back(shop.getShopTaskByIndex(i)->key);
        return keys;
    }
    // The walls as "type id1 id2 index enabled".
    static std::vector<std::string> walls(const QYShopManagerBase& shop) {
        std::vector<std::string> out;
        for (int i = 0; i < shop.getWallAdCount(); ++i) {
            const WALLADINFO* wall = shop.getWallAdByIndex(i);
            // An empty second id still leaves its two separators, so a Mogo wall reads "101 mg1  0
            // on" with two spaces in the middle.
            out.push_back(std::to_string(wall->type) + " " + wall->id1 + " " + wall->id2 + " " +
                          std::to_string(wall->index) + " " + (wall->enabled ? "on" : "off"));
        }
        return out;
    }
};

TEST_F(TasksTest, TheGameListsTheFirstPurchaseTaskOnlyWhenPurchasesAreOnAndItIsNotSwitchedOff) {
    struct Row {
        const char* name;
        bool purchase;
        const char* firstpaycoin;
        std::vector<std::string> keys;
        std::vector<std::string> tasks;
    };
    // The value 1234321 is a switch and not a reward: it takes the first-purchase task out,
    // whereas 0 leaves it in. The keys are what the game would like to offer, and loading then
    // drops "comment" and "watchad" because the product supports neither here.
    const Row rows[] = {
        {"purchases, reward 0", true, "0", {"comment", "firstcost", "watchad"}, {"firstcost"}},
        {"purchases, reward 500", true, "500", {"comment", "firstcost", "watchad"}, {"firstcost"}},
        {"purchases, switched off", true, "1234321", {"comment", "watchad"}, {}},
        {"no purchases", false, "0", {"comment", "watchad"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app_.purchase = row.purchase;
        setConfig({{"firstpaycoin", row.firstpaycoin}});
        Owned<QYShopManager> game;
        std::vector<std::string> keys;
        // The array holds plain counted objects, so the cast relies on its elements being strings.
        // The keys are read before the load to show the wish list and not the finished tasks.
        for (engine::RefCounted* key : *game->initTaskInfoKeysArray()) keys.push_back(static_cast<engine::String*>(key)->str());
        EXPECT_EQ(keys, row.keys);
        game->load();
        EXPECT_EQ(tableKeys(*game.get()), row.tasks) << "no video and no comment support: only the first purchase";
    }
}

TEST_F(TasksTest, EachTaskKeyGivesItsTextsRewardAndOnceRule) {
    struct Row {
        const char* key;
        std::map<std::string, std::string> config;
        int reward;
        std::string desc, image, button, finished, url;
        int onceType;
    };
    // An amount missing from the configuration gives the default, such as 100 for "comment" and
    // 1000 for "firstcost", and a negative one like -3 does too. "watchAdDescIndex" picks the
    // video task's text: 3 finds one, while 9 lies beyond the texts and leaves the description
    // empty without losing the reward of 30.
    const Row rows[] = {
        {"comment", {}, 100, "rate us for 100 coins", "shop_coin.png", "rate", "rated", "", 1},
        {"comment", {{"commentcoin", "40"}}, 40, "rate us for 40 coins", "shop_coin.png", "rate", "rated", "", 1},
        {"firstcost", {}, 1000, "first purchase: 1000 coins more", "shop_coin.png", "buy", "collect", "", 2},
        {"firstcost", {{"firstpaycoin", "-3"}}, 1000, "first purchase: 1000 coins more", "shop_coin.png", "buy",
         "collect", "", 2},
        {"watchad", {}, 0, "watch a video for 0 coins", "shop_coin.png", "watch", "", "", 0},
        {"watchad", {{"watchAdGold", "30"}, {"watchAdDescIndex", "3"}}, 30, "videos pay 30 coins", "shop_coin.png",
         "watch", "", "", 0},
        {"watchad", {{"watchAdGold", "30"}, {"watchAdDescIndex", "9"}}, 30, "", "shop_coin.png", "watch", "", "", 0},
        {"diaochapai", {{"dcpcost", "20"}}, 20, "survey for 20 coins", "shop_coin.png", "go", "", "", 0},
        {"addweixin", {{"weixincost", "15"}, {"weixinurl", "http://wx.example/a?b=1"}}, 15, "follow us for 15 coins",
         "shop_coin.png", "go", "", "http://wx.example/a?b=1", 2},
        {"downapp", {}, 0, "time about", "shop_tool_time.png", "download", "", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key + std::string(" ") + std::to_string(row.reward));
        setConfig(row.config);
        Owned<QYShopManagerBase> shop;
        // Asking by key passes by the switches and the game's own list, so tasks can be checked
        // that the game would not show.
        ShopTaskInfo* task = shop->createTaskInfoByKey(row.key);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->key, row.key);
        EXPECT_EQ(task->reward, row.reward);
        EXPECT_EQ(task->desc, row.desc);
        EXPECT_EQ(task->image, row.image);
        EXPECT_EQ(task->buttonText, row.button);
        EXPECT_EQ(task->finishedText, row.finished);
        EXPECT_EQ(task->url, row.url);
        EXPECT_EQ(task->onceType, row.onceType);
        EXPECT_EQ(task->getExternal(), nullptr);
    }
    Owned<QYShopManagerBase> shop;
    // The key "freecoin" belongs to tasks made for an offer wall, so asking for it by key alone
    // gives null, just like an empty key.
    EXPECT_EQ(shop->createTaskInfoByKey("freecoin"), nullptr);
    EXPECT_EQ(shop->createTaskInfoByKey(""), nullptr);
}

TEST_F(TasksTest, OnceFlagsAreStoredBeforeTheClickAndNeverCleared) {
    struct Row {
        const char* key;
        int onceType;
        // Type 1 builds the key as "tsk.", the app version, an underscore, the task's key and
        // "_once", so a new version makes the task available again. Type 2 leaves the version out
        // and holds across versions, and an unknown type such as 7 behaves like 2.
        const char* storedKey;  // "" for none
        bool clickableAfter;
    };
    // The host gives no app version here: the per-version key holds an empty one.
    const Row rows[] = {
        {"watchad", 0, "", true},
        {"comment", 1, "tsk._comment_once", false},
        {"firstcost", 2, "tsk.firstcost_once", false},
        {"odd", 7, "tsk.odd_once", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        Owned<QYShopManagerBase> shop;
        auto task = engine::RefPtr<ShopTaskInfo>::adopt(new ShopTaskInfo(row.key, nullptr, nullptr));
        task->onceType = row.onceType;
        EXPECT_TRUE(task->allowClick());
        task->GoClick();
        // The second click must leave the flag set and not toggle it back.
        task->GoClick();
        EXPECT_EQ(task->allowClick(), row.clickableAfter);
        if (*row.storedKey != '\0') {
            EXPECT_EQ(task->onceKey(), row.storedKey);
            EXPECT_EQ(storedCacheValue(row.storedKey), "1") << "saved at once, so it survives a restart";
            // The flag is stored outside the task and would outlast this test, so it is put back
            // to 0 here.
            cache()->putInt(0, row.storedKey, true);
        }
    }
}

TEST_F(TasksTest, AnExternalObjectIsHeldUntilReplaced) {
    auto task = engine::RefPtr<ShopTaskInfo>::adopt(new ShopTaskInfo("freecoin", nullptr, nullptr));
    auto wall = engine::RefPtr<WALLADINFO>::adopt(new WALLADINFO);
    task->setExternalData(wall.get());
    // Setting the same object again must not add a second hold: the test's own reference and the
    // task's one make the count 2, not 3.
    task->setExternalData(wall.get());
    EXPECT_EQ(task->getExternal(), wall.get());
    EXPECT_EQ(wall->retainCount(), 2);
    task->setExternalData(nullptr);
    EXPECT_EQ(task->getExternal(), nullptr);
    // Drained before the count is read, so that a release deferred to the pool has taken place and
    // the test's own reference is the last.
    engine::ReleasePool::shared().drain();
    EXPECT_EQ(wall->retainCount(), 1);
}

TEST_F(TasksTest, OfferWallsOfTheConfigurationAndOfTheMogoReport) {
    struct Row {
        const char* name;
        const char* adWall;
        int platform;
        std::vector<std::string> walls;
        std::vector<std::string> tasks;  // table order, top first
        std::string mongoId;
        int inits;  // "开启 广告" lines: every parsed wall is initialised
        const char* logged;
    };
    // Entries are parted by "|" and hold a network, two ids and a flag. An entry with three fields
    // is dropped, a fifth field is ignored, and a flag of 2 counts as on. A wall that is off stays
    // in the list but gets no task. A mongo entry supplies its id and is initialised without
    // becoming a wall.
    const Row rows[] = {
        {"youmi and mongo on Android", "youmi,ym1,ym2,1|mongo,mg1,mg2,1", 3, {"10 ym1 ym2 0 on"},
         {"firstcost", "freecoin"}, "mg1", 2, "101 广告不允许广告墙"},
        {"a yjf wall that is off", "yjf,y1,y2,0", 3, {"31 y1 y2 0 off"}, {"firstcost"}, "", 1, "31 广告墙 可以开启来了"},
        {"Mogo walls come only from the host's count", "mongo,mg1,mg2,1|youmi,a,b,1", 4, {}, {"firstcost"}, "mg1", 2,
         "101 广告墙 可以开启来了2"},
        {"an entry of three fields", "youmi,a,b|yjf,c,d,2,extra", 3, {"31 c d 0 on"}, {"firstcost", "freecoin"}, "", 1,
         "QYShopManagerBase::parse_ad_walinfo error walldata=youmi,a,b"},
        {"an empty entry", "|youmi,a,b,1", 3, {"10 a b 0 on"}, {"firstcost", "freecoin"}, "", 1, "广告墙解析失败 "},
        {"an unknown network", "other,a,b,1", 3, {}, {"firstcost"}, "", 0, "1 广告不允许广告墙"},
        {"none", "", 3, {}, {"firstcost"}, "", 0, "广告墙最后数量=0 orgin=0 mongo=0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app_.purchase = true;
        setConfig({{"ad_wall", row.adWall}});
        // Set before the load because the platform decides which networks may have a wall: the
        // same youmi entry gives one on 3 and none on 4.
        engine::Application::setTargetPlatform(row.platform);
        log_.clear();
        Owned<QYShopManager> game;
        game->load();
        EXPECT_EQ(walls(*game.get()), row.walls);
        EXPECT_EQ(tableKeys(*game.get()), row.tasks);
        EXPECT_EQ(game->getMongoWallId(), row.mongoId);
        EXPECT_EQ(log_.count("开启 广告 adtype="), row.inits);
        EXPECT_GE(log_.count(row.logged), 1);
        // Two tasks mean that one wall is on, and its task sits at index 0, below the first
        // purchase. The task carries the manager's own wall object as its external one, not a
        // copy.
        if (row.tasks.size() == 2) {
            ShopTaskInfo* wallTask = game->getShopTaskByIndex(0);
            EXPECT_EQ(wallTask->getExternal(), game->getWallAdByIndex(0));
            EXPECT_EQ(wallTask->desc, "free coins 100%");
            EXPECT_EQ(wallTask->buttonText, "open");
            EXPECT_EQ(wallTask->onceType, 0);
            EXPECT_EQ(wallTask->reward, 0);
        }
    }
}

TEST_F(TasksTest, TheMogoReportAddsWallsThatBecomeTasksAtTheNextReload) {
    app_.purchase = true;
    setConfig({{"ad_wall", "mongo,mg1,mg2,1|youmi,ym1,ym2,1"}});
    Owned<QYShopManager> game;
    game->load();
    EXPECT_EQ(tableKeys(*game.get()), (std::vector<std::string>{"firstcost", "freecoin"}));
    // The reported count makes that many walls from the configured mongo id, numbered from 0 and
    // with an empty second id, so 2 gives indexes 0 and 1.
    game->mongo_add_more_wall_ad(2);
    EXPECT_EQ(walls(*game.get()), (std::vector<std::string>{"10 ym1 ym2 0 on", "101 mg1  0 on", "101 mg1  1 on"}));
    EXPECT_EQ(game->getTaskCount(), 2) << "the tasks wait for the next reload";
    game->reload();
    EXPECT_EQ(walls(*game.get()), (std::vector<std::string>{"10 ym1 ym2 0 on", "101 mg1  0 on", "101 mg1  1 on"}))
        << "the Mogo walls survive the configuration's walls";
    EXPECT_EQ(tableKeys(*game.get()), (std::vector<std::string>{"firstcost", "freecoin", "freecoin", "freecoin"}));
    // A report replaces the earlier one and doesn't add to it, so 0 removes both Mogo walls and
    // leaves the configured one. The negative count below must act like 0.
    game->mongo_add_more_wall_ad(0);
    EXPECT_EQ(walls(*game.get()), std::vector<std::string>{"10 ym1 ym2 0 on"});
    game->mongo_add_more_wall_ad(-4);
    EXPECT_EQ(walls(*game.get()), std::vector<std::string>{"10 ym1 ym2 0 on"});
}

TEST_F(TasksTest, WhetherTheProductHasATask) {
    struct Row {
        const char* name;
        bool video, comment;
        std::map<std::string, std::string> config;
        bool expected;
    };
    // The survey and the WeChat page each need both a reward and a link, and a wall has to be on.
    // The first purchase sets nothing here even with a reward of 500.
    const Row rows[] = {
        {"nothing", false, false, {}, false},
        {"video", true, false, {}, true},
        {"comment", false, true, {}, true},
        {"an enabled wall", false, false, {{"ad_wall", "youmi,a,b,1"}}, true},
        {"a wall that is off", false, false, {{"ad_wall", "yjf,a,b,0"}}, false},
        {"a survey with its link", false, false, {{"dcpcost", "5"}, {"dcpurl", "http://s.example"}}, true},
        {"a survey without a link", false, false, {{"dcpcost", "5"}}, false},
        {"a free survey", false, false, {{"dcpurl", "http://s.example"}}, false},
        {"the WeChat page with its link", false, false, {{"weixincost", "1"}, {"weixinurl", "weixin://x"}}, true},
        {"the WeChat page for nothing", false, false, {{"weixinurl", "weixin://x"}}, false},
        {"the first purchase does not count", false, false, {{"firstpaycoin", "500"}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Purchases are on in each row, so the first-purchase task can be in the list while
        // haveTask still answers false.
        app_.purchase = true;
        app_.video = row.video;
        app_.comment = row.comment;
        setConfig(row.config);
        log_.clear();
        Owned<QYShopManager> game;
        game->load();
        EXPECT_EQ(game->haveTask(), row.expected);
        // A negative answer is also logged, exactly once, and a positive one leaves no such line.
        EXPECT_EQ(log_.count("QYShopManagerBase 没有任务信息"), row.expected ? 0 : 1);
    }
}

TEST_F(TasksTest, TheSwitchesAddTheVideoAndCommentTasksAfterTheKeysTasks) {
    app_.purchase = app_.video = app_.comment = true;
    setConfig({{"ad_wall", "youmi,a,b,1"}});
    Owned<QYShopManager> game;
    game->load();
    // Read from the bottom, the walls come first, then the comment, the video and last the key's
    // own task, which puts the first purchase at index 3 on top.
    EXPECT_EQ(tableKeys(*game.get()), (std::vector<std::string>{"firstcost", "watchad", "comment", "freecoin"}));
    app_.walls = false;
    // The switch takes effect at the reload, which leaves three tasks at indexes 0 to 2. Index 3,
    // valid a moment ago, now gives null, as a negative one does.
    game->reload();
    EXPECT_EQ(tableKeys(*game.get()), (std::vector<std::string>{"firstcost", "watchad", "comment"}));
    EXPECT_EQ(game->getShopTaskByIndex(3), nullptr);
    EXPECT_EQ(game->getShopTaskByIndex(-1), nullptr);
}

}  // namespace
}  // namespace shoptest
