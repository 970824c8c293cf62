// The game screen's share flow against the Java-host stand-in with the friends' circle supported:
// a friends'-circle share pays the chooser's offered reward once per level and only with
// "repeatsharecoin" 1, the doubled reward of the day's first rewarded share once a day (also
// when the reward is 0), and a share to one friend pays nothing; each choice sends one image to
// the host and returns the screen to normal play.

#include <memory>
#include <string>
#include <vector>

#include "BoxProbe.h"
#include "GameScene.h"
#include "GameScreenDriver.h"
#include "QYChooseBox.h"
#include "SmallContent.h"
#include "base/GameAppBase.h"
#include "base/JvmLaunch.h"
#include "base/QYStageManagerBase.h"
#include "data/QYRegisterManager.h"
#include "shop/QYShopManagerBase.h"
#include "support/ScreenFixture.h"
#include "support/jvm/JvmTest.h"
#include "util/QYConfigCachaManager.h"

namespace gametest {
namespace {

using jvm::HostKit;
using testsupport::FrameSize;
using testsupport::ScreenFixture;

const std::string kInstalled = "QYAndroidDevice.isWXAppInstalled()Z";
const std::string kCircle = "QYAndroidDevice.isFriendsCircleSupported()Z";
const std::string kSendImage = "QYAndroidDevice.sendWXImg(Ljava/lang/String;Z)V";

class GameSceneShare : public jvm::JvmTest {
protected:
    FixedDraws draws;
    std::unique_ptr<SmallContent> content;
    std::unique_ptr<ScreenFixture> screen;
    GameScene* game = nullptr;

    void SetUp() override {
        basetest::keepWorkerWaiting();
        jvm::JvmTest::SetUp();
    }
    void TearDown() override {
        QYRegisterManager::Instance()->parseServerConfig("[]");
        screen.reset();
        content.reset();
        jvm::JvmTest::TearDown();
    }
    void launch(int repeat, int present) {
        screen.reset();
        HostKit::reset();
        HostKit::answer(kInstalled, "true");
        HostKit::answer(kCircle, "true");
        content = std::make_unique<SmallContent>(5);
        QYConfigCachaManager::Instance()->putString("", "last.coin.share", true);  // no share yet
        screen = std::make_unique<ScreenFixture>(FrameSize{1536, 2048}, content->root());
        ASSERT_TRUE(QYRegisterManager::Instance()->parseServerConfig(
            "[{\"k\":\"repeatsharecoin\",\"v\":\"" + std::to_string(repeat) + "\"},"
            "{\"k\":\"sharecirclepresent\",\"v\":\"" + std::to_string(present) + "\"}]"));
        game = enterGameScreen(*screen, 0);
        ASSERT_NE(game, nullptr);
        screen->step(2.3);
    }
    static QYStageManagerBase* store() { return GameAppBase::sharedApp()->getStageManager(); }
    int coins() const { return screen->app()->getShopManager()->get_coin_num(); }

    // The share button, then the chooser's button at `index`; the coins it paid.
    int share(int index) {
        const int before = coins();
        game->onShareButtonClicked(nullptr);
        auto* box = dynamic_cast<QYChooseBox*>(game->childByTag(GameScene::kChooserTag));
        EXPECT_NE(box, nullptr);
        if (box == nullptr) return 0;
        EXPECT_EQ(game->weixinMode(), WEIXIN_SCREENMODE_HELP);
        screen->step(0.8);
        HostKit::clearLog();
        tapButton(buttons(box).at(index));
        screen->stepFrames(1);
        EXPECT_EQ(HostKit::calls(kSendImage).size(), 1u);
        EXPECT_EQ(game->weixinMode(), WEIXIN_SCREENMODE_NORMAL);
        return coins() - before;
    }
    // The level solved, then the level-pass box's next button.
    void nextLevel() {
        for (int cell : rightCells(*game->board())) tapCell(*screen, *game->board(), cell);
        auto* box = dynamic_cast<DialogLayer*>(game->childByTag(GameScene::kLevelPassTag));
        ASSERT_NE(box, nullptr);
        screen->step(0.8);
        tapButton(buttons(box).front());
        screen->step(2.3);
    }
};

TEST_F(GameSceneShare, CircleShareRewardIsPaidOncePerLevelAndDoubledOnceADay) {
    struct Row {
        const char* name;
        int repeat, present;
        int button;                 // 0 the friends' circle, 1 one friend
        std::vector<int> paid;      // two shares on level 1, then one on level 2
        bool dayRecorded;
    } rows[] = {
        {"rewarded circle shares", 1, 20, 0, {40, 0, 20}, true},
        {"no repeat reward", 0, 20, 0, {0, 0, 0}, false},
        {"a present of 0 still uses the day", 1, 0, 0, {0, 0, 0}, true},
        {"shares to a friend", 1, 20, 1, {0, 0, 0}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launch(row.repeat, row.present);
        ASSERT_FALSE(store()->todayhaveShared());
        EXPECT_EQ(share(row.button), row.paid[0]);
        EXPECT_EQ(game->shareRewarded(), row.button == 0);
        EXPECT_EQ(share(row.button), row.paid[1]);
        EXPECT_EQ(store()->todayhaveShared(), row.dayRecorded);
        nextLevel();
        ASSERT_EQ(game->getStageIndex(), 1);
        EXPECT_FALSE(game->shareRewarded());
        EXPECT_EQ(share(row.button), row.paid[2]);
    }
}

}  // namespace
}  // namespace gametest
