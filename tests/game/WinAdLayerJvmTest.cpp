// The after-win ad dialog against the Java-host stand-in: its listener hears the showing, then on
// the close button the next level and the closing; the host hears the "win" event with "next";
// the click sounds; the dialog goes. The ad's own place in the device screen's pixels for a
// 3:4 and a 9:16 frame.

#include <memory>
#include <string>
#include <vector>

#include "WinAdLayer.h"
#include "base/GameControllerInterface.h"
#include "base/JvmLaunch.h"
#include "base/QYMenu.h"
#include "engine/AudioPlayer.h"
#include "engine/Menu.h"
#include "engine/TouchDispatcher.h"
#include "support/ScreenFixture.h"
#include "support/jvm/JvmTest.h"
#include "util/OSUtils.h"
#include "util/QYImageView.h"

namespace gametest {
namespace {

using jvm::HostKit;

const std::string kWinEvent = "QYAndroidDevice.onEvent(Ljava/lang/String;Ljava/lang/String;)V";

class Controller : public GameControllerInterface {
public:
    void pause() override { heard.push_back("pause"); }
    void resume() override { heard.push_back("resume"); }
    void replay() override { heard.push_back("replay"); }
    void next(engine::Node*) override { heard.push_back("next"); }
    void backmain(engine::Node*) override { heard.push_back("home"); }
    void notifyDialogShow(engine::Node*) override { heard.push_back("show"); }
    void notifyDialogClosed(engine::Node*) override { heard.push_back("closed"); }
    std::vector<std::string> heard;
};

class WinAd : public jvm::JvmTest {
protected:
    void SetUp() override {
        // Comes before the base set-up, so that the worker is already held when that set-up runs.
        basetest::keepWorkerWaiting();
        jvm::JvmTest::SetUp();
    }
};

TEST_F(WinAd, CloseButtonGoesOnToTheNextLevel) {
    testsupport::ScreenFixture screen(testsupport::screenFrameSizes().front());
    Controller controller;
    WinAdLayer* dialog = WinAdLayer::create(&controller);
    ASSERT_NE(dialog, nullptr);
    // 204 of 255 is an opacity of 80 percent.
    EXPECT_EQ(dialog->opacity(), 204);
    screen.open(dialog);
    EXPECT_EQ(controller.heard, std::vector<std::string>{"show"});
    // Taken while the dialog is still attached. After the tap the dialog may be gone, so its
    // pointer is only compared with the parent's children and not followed.
    engine::Node* parent = dialog->parent();

    ASSERT_NE(dialog->menu(), nullptr);
    ASSERT_EQ(dialog->menu()->children().size(), 1u);
    engine::Rect close = QYImageView::getNodeRect(dialog->menu()->children().front());
    // Both logs are emptied after opening, so the event and the click counted below come from the
    // tap alone.
    HostKit::clearLog();
    engine::AudioPlayer::shared().clear();
    engine::TouchDispatcher::shared().tap(engine::Point(close.getMidX(), close.getMidY()));
    screen.stepFrames(1);

    EXPECT_EQ(controller.heard, (std::vector<std::string>{"show", "next", "closed"}));
    // Comparing the whole list also proves that the event is sent once.
    EXPECT_EQ(HostKit::calls(kWinEvent), std::vector<std::string>{kWinEvent + " [\"win\",\"next\"] -> void"});
    int clicks = 0;
    for (const engine::AudioCall& call : engine::AudioPlayer::shared().calls())
        if (call.op == "playEffect" && call.path.find("mainclick.mp3") != std::string::npos) ++clicks;
    EXPECT_EQ(clicks, 1);
    bool present = false;
    for (engine::Node* child : parent->children()) present = present || child == dialog;
    EXPECT_FALSE(present);
}

// The ad is centred across the screen: (1536 - 600) / 2 = 468 and (1080 - 600) / 2 = 240. Down the
// screen, visible units are first scaled to device pixels, and the ad's full height is added after
// halving the free space, which gives 412 + 500 = 912 for the first frame.
TEST_F(WinAd, AdSitsCentredInTheScreenBelowTheTop724Units) {
    struct Row {
        testsupport::FrameSize frame;
        const char* screenW;
        const char* screenH;
        float x, y;
    } rows[] = {
        // T = 2048: d = 2048 x 1324 / 2048 = 1324; y = (1324 - 500) / 2 + 500
        {{1536, 2048}, "1536", "2048", 468, 912},
        // T = 2730.67: d = 1920 x 2006.67 / 2730.67 = 1410.94; y = (1410.94 - 500) / 2 + 500
        {{1080, 1920}, "1080", "1920", 240, 955.47f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame.name());
        // Host answers and cached sizes are dropped for each row, before the new answers are set;
        // otherwise the second row could be worked out from the first screen's size.
        HostKit::reset();
        OSUtils::resetCachesForTests();
        HostKit::answer("QYAndroidDevice.getScreenWidth()D", row.screenW);
        HostKit::answer("QYAndroidDevice.getScreenHeight()D", row.screenH);
        HostKit::answer("QYAndroidDevice.getAdWidth(I)D", "600");
        HostKit::answer("QYAndroidDevice.getAdHeight(I)D", "500");
        testsupport::ScreenFixture screen(row.frame);
        // Neither a controller nor opening the dialog is needed to ask for the position.
        WinAdLayer* dialog = WinAdLayer::create(nullptr);
        ASSERT_NE(dialog, nullptr);
        engine::Point at = dialog->getADSelfDefinePosition();
        // Half a pixel of tolerance covers the rounding of the 2730.67 unit height.
        EXPECT_NEAR(at.x, row.x, 0.5);
        EXPECT_NEAR(at.y, row.y, 0.5);
    }
}

}  // namespace
}  // namespace gametest
