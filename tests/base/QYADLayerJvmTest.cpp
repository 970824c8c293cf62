// The ads of screens and dialogs against the Java-host stand-in, as the trace of ad calls the
// host received: a screen's banner over its entering and leaving, a scene pushed over it, the
// registration changing the ad weights, the "adDelay" one-shot (also while covered); a dialog's
// ad and the banner it takes away while it is shown; the full-screen ad's two roads with the
// host opening or refusing the ad, and the user's closing of it.

#include <functional>
#include <string>
#include <vector>

#include "base/DialogLayer.h"
#include "base/ScreenAdsJvmFixture.h"
#include "base/TestGameScene.h"
#include "engine/NotificationCenter.h"

namespace basetest {
namespace {

using Trace = std::vector<std::string>;
using jvm::HostKit;

class ScreenAds : public ScreenAdsJvmTest {
protected:
    // A game screen that wants its banner, alone on a scene of its own over the menu.
    TestGameScene* showScreen() {
        TestGameScene* screen = TestGameScene::create(-1);
        screen->wantsAd = true;
        stage()->addChild(screen);
        return screen;
    }
};

TEST_F(ScreenAds, BannerFollowsTheScreenOnAndOffTheStage) {
    HostKit::answerSeq(kDirection, {"5", "6", "7", "8"});
    TestGameScene* screen = nullptr;
    struct Row {
        const char* name;
        std::function<void()> action;
        Trace trace;
        int banner;  // the id the screen holds afterwards
    } rows[] = {
        {"enters the stage", [&] { screen = showScreen(); }, {"open 0 TestGameScene -> 5"}, 5},
        {"a scene pushed over it",
         [&] {
             engine::Director::shared().push(engine::Scene::create());
             step();
         },
         {"close 5"}, -1},
        {"back on top",
         [&] {
             engine::Director::shared().pop();
             step();
         },
         {"open 0 TestGameScene -> 6"}, 6},
        {"the registration changes the banner weights", [] { register_(10, 30); }, {"close 6", "open 0 TestGameScene -> 7"},
         7},
        {"the registration keeps the weights", [] { register_(10, 30); }, {}, 7},
        {"coins bought: the next change only closes it",
         [&] {
             screen->wantsAd = false;
             register_(20, 30);
         },
         {"close 7"}, -1},
        {"covered and shown again, wanting one again",
         [&] {
             screen->wantsAd = true;
             engine::Director::shared().push(engine::Scene::create());
             step();
             engine::Director::shared().pop();
             step();
         },
         {"open 0 TestGameScene -> 8"}, 8},
        {"leaves the stage for good", [&] { screen->removeFromParent(true); }, {"close 8"}, -1},
        {"a change once it is gone", [] { register_(10, 10); }, {}, -1},
    };
    engine::RefPtr<TestGameScene> keep;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.action();
        if (screen && !keep) keep = screen;
        EXPECT_EQ(adTrace(), row.trace);
        EXPECT_EQ(screen->bannerAdId(), row.banner);
    }
    for (const auto& observer : engine::NotificationCenter::shared().observers("rigister_conf_update"))
        EXPECT_NE(observer.target, keep.get()) << "the screen stopped listening when it left";
}

TEST_F(ScreenAds, BannerWaitsForTheAdDelay) {
    HostKit::answer(kDirection, "4");
    struct Row {
        const char* delay;
        float opensAfter;
        const char* line;
    } rows[] = {
        {"0", 0, "addelay=0 之后开启广告"},
        {"-3", 0, "addelay=-3 之后开启广告"},
        {"5", 5, "addelay=5 之后开启广告"},
        {"45", 20, "addelay=20 之后开启广告"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.delay);
        configure("adDelay", row.delay);
        log_.clear();
        TestGameScene* screen = showScreen();
        EXPECT_TRUE(log_.contains(row.line));
        if (row.opensAfter > 0) {
            stepFor(row.opensAfter - 0.1f);
            EXPECT_EQ(adTrace(), Trace{}) << "not yet";
        }
        stepFor(0.2f);
        EXPECT_EQ(adTrace(), Trace{"open 0 TestGameScene -> 4"});
        stepFor(30);
        EXPECT_EQ(adTrace(), Trace{}) << "once";
        screen->removeFromParent(true);
        adTrace();
    }
}

TEST_F(ScreenAds, DelayedBannerWaitsWhileACoveringSceneIsUp) {
    configure("adDelay", "5");
    HostKit::answerSeq(kDirection, {"5", "6"});
    TestGameScene* screen = showScreen();
    stepFor(3);
    engine::Director::shared().push(engine::Scene::create());
    step();
    stepFor(10);
    EXPECT_EQ(adTrace(), Trace{}) << "no banner for a covered screen";
    EXPECT_EQ(screen->bannerAdId(), -1);

    engine::Director::shared().pop();
    step();
    stepFor(4.8f);
    EXPECT_EQ(adTrace(), Trace{}) << "the delay starts again on return";
    stepFor(0.3f);
    EXPECT_EQ(adTrace(), Trace{"open 0 TestGameScene -> 5"});
    stepFor(10);
    EXPECT_EQ(adTrace(), Trace{}) << "one banner";
    clearStage();
    EXPECT_EQ(adTrace(), Trace{"close 5"});
}

// A dialog that wants its own pop-up ad, at a point of its own.
class AdDialog : public DialogLayer {
public:
    static AdDialog* create(QYLayerInterface* listener) {
        auto* dialog = new AdDialog(listener);
        return engine::finishCreate(dialog, dialog->init());
    }
    void onInitDialog() override {}
    bool needOpenAd() override { return wantsAd; }
    AD_ALIGNMENT_TYPE getADAlignmentType() override { return alignment; }
    engine::Point getADSelfDefinePosition() override { return engine::Point(100, 300); }
    std::string getScenceName() override { return "AdDialog"; }
    bool wantsAd = true;
    AD_ALIGNMENT_TYPE alignment = AD_ALIGNMENT_DEFAULT;

private:
    using DialogLayer::DialogLayer;
};

// Tells the game screen of the dialog's showing and closing, as the game's dialogs do.
class DialogNotices : public QYLayerInterface {
public:
    explicit DialogNotices(QYGameSceneBase* screen) : screen_(screen) {}
    void QYlayerShow(engine::Node* dialog) override { screen_->notifyDialogShow(dialog); }
    void QYlayerClosed(engine::Node* dialog) override { screen_->notifyDialogClosed(dialog); }
    void onQYLayerClick(engine::Node*, int) override {}

private:
    QYGameSceneBase* screen_;
};

TEST_F(ScreenAds, DialogTakesTheBannerAwayUntilItCloses) {
    HostKit::answerSeq(kDirection, {"5", "6", "7", "8", "9"});
    HostKit::answer(kPosition, "10");
    TestGameScene* screen = showScreen();
    EXPECT_EQ(adTrace(), Trace{"open 0 TestGameScene -> 5"});
    DialogNotices notices(screen);

    AdDialog* dialog = AdDialog::create(&notices);
    screen->addChild(dialog, 999999);
    EXPECT_EQ(adTrace(), (Trace{"open 1 AdDialog -> 6", "close 5"})) << "the dialog's ad, then the banner goes";
    EXPECT_TRUE(screen->m_banner_closed);

    // Every ad holder on the stage reopens: the screen too, under the dialog.
    register_(10, 30);
    EXPECT_EQ(adTrace(), (Trace{"open 0 TestGameScene -> 7", "close 6", "open 1 AdDialog -> 8"}));

    dialog->removeFromParent(true);
    EXPECT_EQ(adTrace(), (Trace{"close 8", "close 7", "open 0 TestGameScene -> 9"})) << "the banner comes back";
    EXPECT_EQ(screen->bannerAdId(), 9);

    // Shown while the screen has no banner: nothing to bring back.
    screen->wantsAd = false;
    screen->reOpenAd();
    adTrace();
    AdDialog* second = AdDialog::create(&notices);
    second->alignment = AD_ALIGNMENT_SELF_DEFINE;
    screen->addChild(second, 999999);
    EXPECT_EQ(adTrace(), Trace{"open 1 at 100,980 AdDialog -> 10"}) << "y from the bottom of the host's 1280 pixels";
    EXPECT_FALSE(screen->m_banner_closed);
    second->removeFromParent(true);
    EXPECT_EQ(adTrace(), Trace{"close 10"});
}

// A screen that records the user's closing of its full-screen ad.
class FullAdScreen : public TestGameScene {
public:
    FullAdScreen() : TestGameScene(-1) {}
    void userCloseFullAdCallBack(ADOpenStatus* status) override {
        closed.push_back(status ? status->m_ad_id : -100);
    }
    std::vector<int> closed;
};

TEST_F(ScreenAds, FullScreenAdIsReportedOpenOnlyWhenTheHostOpenedIt) {
    struct Row {
        const char* name;
        std::vector<std::string> ready;  // the host's answers to "is it ready?", in order
        const char* opened;              // the host's id for the ad
        bool result;
        Trace trace;
    } rows[] = {
        {"first choice ready", {"1"}, "5", true, {"ready? 11 -> 1", "full 11 full -> 5"}},
        {"first choice ready, the host refuses", {"1"}, "-1", false, {"ready? 11 -> 1", "full 11 full -> -1"}},
        {"a retry network ready",
         {"0", "0", "1"},
         "7",
         true,
         {"ready? 11 -> 0", "ready? 11 -> 0", "ready? 19 -> 1", "full 19 QYADLayer -> 7"}},
        {"a retry network ready, the host refuses",
         {"0", "0", "1"},
         "-1",
         false,
         {"ready? 11 -> 0", "ready? 11 -> 0", "ready? 19 -> 1", "full 19 QYADLayer -> -1"}},
        {"nothing ready", {"0", "0", "0"}, "5", false, {"ready? 11 -> 0", "ready? 11 -> 0", "ready? 19 -> 0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* screen = new FullAdScreen;
        ASSERT_TRUE(screen->init(1.0));
        engine::RefPtr<FullAdScreen> keep(screen);
        screen->release();
        stage()->addChild(screen);
        HostKit::answerSeq(kFullReady, row.ready);
        HostKit::answer(kDirection, row.opened);
        QYStageManagerBase* store = app().getStageManager();
        store->m_played_games_num = 3;
        adTrace();

        EXPECT_EQ(screen->openFullAd(), row.result);
        EXPECT_EQ(adTrace(), row.trace);
        EXPECT_EQ(screen->fullAdId(), row.result ? std::stoi(row.opened) : -1);
        EXPECT_EQ(store->m_played_games_num, row.result ? 0 : 3) << "the counters restart only for a shown ad";

        if (row.result) {
            // The user closes it: on both roads the screen hears it, one hand-off later.
            QYAdManager::Instance()->oncloseAd(screen->fullAdId(), 1, 11);
            EXPECT_TRUE(screen->closed.empty());
            step(0.25f);
            EXPECT_EQ(screen->closed, std::vector<int>{std::stoi(row.opened)});
            EXPECT_EQ(screen->fullAdId(), -1);
        }
        clearStage();
        adTrace();
    }
}

}  // namespace
}  // namespace basetest
