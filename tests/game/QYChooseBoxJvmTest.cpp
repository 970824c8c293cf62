// The share chooser against the Java-host stand-in: the targets it offers with WeChat installed or
// not and the friends' circle supported or not (where they stand, their captions and indexes),
// the reward prompt and the reward the listener reads (doubled before the day's first rewarded
// share, never below 0), the listener's enter, exit and choice in that order, and the screenshot
// the game screen hands to the host after a choice, taken once the chooser has gone. Also the
// level-pass box's pop-up ad rectangle in the device screen's pixels.

#include <climits>
#include <functional>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "BoxProbe.h"
#include "ExplainBoxLayout.h"
#include "QYChooseBox.h"
#include "QYLevelPassBox.h"
#include "base/GameAppBase.h"
#include "base/JvmLaunch.h"
#include "base/QYStageManagerBase.h"
#include "base/VisibleArea.h"
#include "data/QYRegisterManager.h"
#include "engine/AudioPlayer.h"
#include "engine/FileUtils.h"
#include "engine/ImageIO.h"
#include "support/ScreenFixture.h"
#include "support/jvm/JvmTest.h"
#include "util/OSUtils.h"
#include "util/Utils.h"

namespace gametest {
namespace {

using jvm::HostKit;
using testsupport::FrameSize;
using testsupport::ScreenFixture;
using Texts = std::vector<std::string>;

// Host answers and logged calls are keyed by class, method and JNI signature: ()Z takes nothing
// and returns a boolean, (Ljava/lang/String;Z)V takes a string and a boolean and returns nothing.
const std::string kInstalled = "QYAndroidDevice.isWXAppInstalled()Z";
const std::string kCircle = "QYAndroidDevice.isFriendsCircleSupported()Z";
const std::string kSendImage = "QYAndroidDevice.sendWXImg(Ljava/lang/String;Z)V";

// Logs enter, exit and click in one list so that their order can be compared, and reads the box
// inside the click callback, while it can still be reached.
class Listener : public QYChooseBoxInterface {
public:
    void onWaitLayerEnter(QYChooseBox*) override { heard.push_back("enter"); }
    void onWaitLayerExit(QYChooseBox*) override { heard.push_back("exit"); }
    void onChooseBoxClick(QYChooseBox* box, int index) override {
        heard.push_back("click " + std::to_string(index));
        reward = box->getOfferedReward();  // the box has removed itself and is still readable
        orphaned = box->parent() == nullptr;
        if (share) share(index);
    }
    std::vector<std::string> heard;
    // Starts at -1, a value the box does not offer, so a click that fails to arrive cannot pass
    // for a reward of 0.
    int reward = -1;
    bool orphaned = false;
    std::function<void(int)> share;
};

class ChooseBox : public jvm::JvmTest {
protected:
    void SetUp() override {
        basetest::keepWorkerWaiting();
        jvm::JvmTest::SetUp();
    }
    void TearDown() override {
        // The server config lives in a shared instance, so an amount set by one test is cleared
        // here before the next one runs.
        QYRegisterManager::Instance()->parseServerConfig("[]");
        jvm::JvmTest::TearDown();
    }
    // The host's WeChat answers, then the game launched at the frame size.
    void launch(bool installed, bool circle, const FrameSize& frame = testsupport::screenFrameSizes().front()) {
        // The order matters: the old game ends first, the host is reset before the new answers are
        // given, and the answers are in place before the fixture launches the game that asks for
        // them.
        screen.reset();
        HostKit::reset();
        HostKit::answer(kInstalled, installed ? "true" : "false");
        HostKit::answer(kCircle, circle ? "true" : "false");
        screen = std::make_unique<ScreenFixture>(frame);
    }
    // A failed ASSERT here returns from this helper alone; the calling test goes on with the
    // failure recorded.
    static void setPresent(int coins) {
        ASSERT_TRUE(QYRegisterManager::Instance()->parseServerConfig(
            "[{\"k\":\"sharecirclepresent\",\"v\":\"" + std::to_string(coins) + "\"}]"));
    }
    static QYStageManagerBase* store() { return GameAppBase::sharedApp()->getStageManager(); }

    std::unique_ptr<ScreenFixture> screen;
};

TEST_F(ChooseBox, TargetsFollowWhatWeChatOffers) {
    struct Row {
        const char* name;
        bool installed, circle;
        // Two buttons sit evenly about 767.5: their centres are 558 apart, which leaves 120
        // between buttons 438 wide. A lone button takes 767.5 itself.
        std::vector<float> xs;   // the share buttons' centres from the visible left edge
        Texts captions;
        bool title;              // the title and the prompt
        float height;            // of the background
    } rows[] = {
        {"circle and friend", true, true, {488.5f, 1046.5f}, {"朋友圈", "好友"}, true, 1170},
        {"friend only", true, false, {767.5f}, {"好友"}, true, 1170},
        {"no WeChat", false, true, {}, {}, false, 350},
    };
    for (const FrameSize& frame : testsupport::screenFrameSizes()) {
        for (const Row& row : rows) {
            SCOPED_TRACE(frame.name() + " " + row.name);
            launch(row.installed, row.circle, frame);
            QYChooseBox* box = QYChooseBox::create(nullptr, false, 0, "");
            ASSERT_NE(box, nullptr);
            screen->open(box);
            screen->step(0.8);
            std::vector<engine::Node*> all = buttons(box);
            // The size check also guards the indexing below. Share buttons come first and cancel
            // last, hence the one extra.
            ASSERT_EQ(all.size(), row.xs.size() + 1) << "the share buttons and cancel";
            const float left = VisibleArea::leftBottom().x;
            for (std::size_t i = 0; i < row.xs.size(); ++i) {
                SCOPED_TRACE(i);
                // A share button's tag is its place, the same number the listener receives as the
                // index.
                EXPECT_EQ(all[i]->tag(), static_cast<int>(i));
                const engine::Rect r = worldRect(all[i]);
                EXPECT_NEAR(r.getMidX() - left, row.xs[i], 0.01);
                EXPECT_NEAR(r.size.width, 438, 0.01);
                engine::TextLabel* caption = labelWith(box->container(), row.captions[i]);
                ASSERT_NE(caption, nullptr);
                const engine::Rect c = worldRect(caption);
                EXPECT_NEAR(c.getMidX(), r.getMidX(), 0.01);
                // y grows upwards, so origin.y + height is the caption's top edge and origin.y the
                // button's bottom edge.
                EXPECT_NEAR(c.origin.y + c.size.height, r.origin.y - 20, 0.01) << "20 under its button";
            }
            engine::Node* title = box->container()->childByTag(ExplainBoxLayout::kIdiomTag);
            EXPECT_EQ(title != nullptr, row.title);
            if (title) {
                EXPECT_EQ(static_cast<engine::TextLabel*>(title)->string(), "分享给微信朋友");
            }
            engine::Node* background = box->container()->childByTag(ExplainBoxLayout::kBackgroundTag);
            ASSERT_NE(background, nullptr);
            EXPECT_FLOAT_EQ(background->contentSize().height, row.height);
            // The bottom edge stays 140 above the visible bottom for both heights, so the taller
            // background grows upwards.
            EXPECT_NEAR(worldRect(background).origin.y, VisibleArea::leftBottom().y + 140, 0.01);
        }
    }
}

TEST_F(ChooseBox, PromptOffersTheDoubledRewardBeforeTheDaysFirstRewardedShare) {
    struct Row {
        const char* name;
        bool circle;
        // The server's amount before doubling. 5 offers 10 on the day's first share and 5 after
        // it; -5 counts as 0; INT_MAX / 2 + 10 would double to 19 past INT_MAX and stops there.
        int present;
        bool sharedToday;
        const char* prompt;
        int offered;
        bool doubled;
    } rows[] = {
        {"circle, first today", true, 5, false, "今天第一次分享到朋友圈，奖励10金币！", 10, true},
        {"friend, first today", false, 5, false, "今天第一次分享给微信好友，奖励10金币！", 10, true},
        {"negative present", true, -5, false, "今天第一次分享到朋友圈，奖励0金币！", 0, true},
        {"doubling past the int range", true, INT_MAX / 2 + 10, false, nullptr, INT_MAX, true},
        {"circle, shared today", true, 5, true, "分享到朋友圈，奖励5金币！", 5, false},
        {"friend, shared today", false, 5, true, "分享给微信好友，奖励5金币！", 5, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launch(true, row.circle);
        setPresent(row.present);
        // The amount and the day's mark are both put in place before create(), as the offer is
        // settled when the box is built. The "first today" rows rely on the new launch having no
        // share recorded.
        if (row.sharedToday) store()->saveCoinShared();
        Listener listener;
        QYChooseBox* box = QYChooseBox::create(&listener, false, 0, "");
        ASSERT_NE(box, nullptr);
        screen->open(box);
        if (row.prompt) {
            EXPECT_NE(labelWith(box->container(), row.prompt), nullptr) << testing::PrintToString(texts(box->container()));
        }
        EXPECT_EQ(box->getOfferedReward(), row.offered);
        EXPECT_EQ(box->isRewardDoubled(), row.doubled);
        setPresent(1);  // a refresh after the box is built changes nothing it offers
        screen->step(0.8);
        tapButton(buttons(box).front());
        screen->stepFrames(1);
        EXPECT_EQ(listener.reward, row.offered);
    }
}

TEST_F(ChooseBox, ListenerHearsEnterThenExitOnceThenTheChoice) {
    struct Row {
        const char* name;
        bool circle;
        int button;  // in the order pushed; the last is cancel
        // The index counts the targets offered, so the friend is 1 beside the circle but 0 alone;
        // cancel answers -1.
        int index;
    } rows[] = {
        {"friends' circle", true, 0, 0},
        {"friend beside the circle", true, 1, 1},
        {"the only friend", false, 0, 0},
        {"cancel", true, 2, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launch(true, row.circle);
        Listener listener;
        QYChooseBox* box = QYChooseBox::create(&listener, false, 0, "");
        ASSERT_NE(box, nullptr);
        screen->open(box);
        EXPECT_EQ(listener.heard, Texts{"enter"});
        screen->step(0.8);
        engine::Node* parent = box->parent();
        // Clears earlier sounds so that the count at the end covers this one tap.
        engine::AudioPlayer::shared().clear();
        tapButton(buttons(box).at(row.button));
        screen->stepFrames(2);
        // The inner parentheses keep the macro from splitting the braced list at its commas. The
        // whole list is compared after two frames, so a repeated exit or click would fail.
        EXPECT_EQ(listener.heard, (Texts{"enter", "exit", "click " + std::to_string(row.index)}));
        EXPECT_TRUE(listener.orphaned);
        EXPECT_FALSE(isChildOf(parent, box));
        EXPECT_EQ(clickSounds(), 1);
    }
}

TEST_F(ChooseBox, WithoutAListenerAChoiceStillClosesTheBox) {
    launch(true, true);
    QYChooseBox* box = QYChooseBox::create(nullptr, false, 0, "");
    screen->open(box);
    screen->step(0.8);
    // Taken before the tap, because the box may be freed by it; a null listener must not stop the
    // removal.
    engine::Node* parent = box->parent();
    tapButton(buttons(box).front());
    screen->stepFrames(1);
    EXPECT_FALSE(isChildOf(parent, box));
}

// The middle of the screen as the saved screenshot shows it.
unsigned brightnessAtCentre(const std::string& path) {
    engine::Image image;
    std::string error;
    EXPECT_TRUE(engine::readImageFile(path, image, &error)) << error;
    // An unreadable file has already failed the expectation; returning 0 keeps the code from
    // reading a pixel of an empty image.
    if (image.width == 0) return 0;
    const unsigned char* p = image.pixel(image.width / 2, image.height / 2);
    return p[0] + p[1] + p[2];
}

TEST_F(ChooseBox, ScreenshotHandedToTheHostShowsTheGameWithoutTheChooser) {
    struct Row {
        const char* name;
        int button;
        const char* circle;
    } rows[] = {{"friends' circle", 0, "true"}, {"friend", 1, "false"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launch(true, true);
        const std::string shot = engine::FileUtils::shared().writablePath() + "screenshot.jpg";
        Listener listener;
        // What the game screen does with a choice.
        listener.share = [](int index) {
            // Both targets are offered here, so index 0 is the circle and 1 the friend. The lambda
            // captures nothing, since store() is static.
            store()->goShareWeiXin(index == 0 ? QY_WXSceneCircle : QY_WXSceneFriend, true, nullptr, nullptr);
        };
        QYChooseBox* box = QYChooseBox::create(&listener, false, 0, "");
        screen->open(box);
        screen->step(0.8);
        Utils::saveScreenShort(nullptr);  // with the chooser up: dimmed to less than a third
        const unsigned dimmed = brightnessAtCentre(shot);
        // Removed so that the later reading can only come from a screenshot taken after the
        // choice.
        std::remove(shot.c_str());
        HostKit::clearLog();
        tapButton(buttons(box).at(row.button));
        screen->stepFrames(1);
        EXPECT_EQ(HostKit::calls(kSendImage),
                  Texts{kSendImage + " [\"" + shot + "\"," + row.circle + "] -> void"});
        // Dimming leaves less than a third of the brightness, so a picture without the chooser is
        // over three times as bright; a factor of 2 tells the two apart with some room.
        EXPECT_GT(brightnessAtCentre(shot), 2 * dimmed) << "the chooser had gone";
    }
}

TEST_F(ChooseBox, PopUpAdRectangleLiesInTheScreenAboveTheLevelPassBox) {
    struct Row {
        FrameSize frame;
        const char* screenW;
        const char* screenH;
        // In device pixels. The width is the screen's less 30 at either side: 1536 - 60 = 1476 and
        // 1080 - 60 = 1020. The height is a less 80, up to the cap of width x 250 / 300: 758 - 80
        // = 678, and 850 for the second row. Its y is (1012.96 - 850) / 2 = 81.48, cut to 81.
        engine::Rect rect;
    } rows[] = {
        // a = 2048 x (2048 - 1290) / 2048 = 758: 678 high, under the 1230 cap
        {{1536, 2048}, "1536", "2048", engine::Rect(30, 40, 1476, 678)},
        // a = 1920 x 1440.67 / 2730.67 = 1012.96: capped at 1020 x 250 / 300 = 850, centred
        {{1080, 1920}, "1080", "1920", engine::Rect(30, 81, 1020, 850)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame.name());
        HostKit::reset();
        // The caches are dropped before a row's answers are given; otherwise the second row could
        // still see 1536 x 2048. The answers precede the fixture, whose launch may already ask for
        // the size.
        OSUtils::resetCachesForTests();
        HostKit::answer("QYAndroidDevice.getScreenWidth()D", row.screenW);
        HostKit::answer("QYAndroidDevice.getScreenHeight()D", row.screenH);
        ScreenFixture fixture(row.frame);
        QYLevelPassBox* box = QYLevelPassBox::create(nullptr, 0, "守株待兔", 0);
        ASSERT_NE(box, nullptr);
        // The argument, 1290, is in design units: of the 2048 design height in the first row, 758
        // are left above it.
        const engine::Rect r = box->getPingcooAdRect(1190 + 100);
        EXPECT_FLOAT_EQ(r.origin.x, row.rect.origin.x);
        EXPECT_FLOAT_EQ(r.origin.y, row.rect.origin.y);
        EXPECT_FLOAT_EQ(r.size.width, row.rect.size.width);
        EXPECT_FLOAT_EQ(r.size.height, row.rect.size.height);
    }
}

}  // namespace
}  // namespace gametest
