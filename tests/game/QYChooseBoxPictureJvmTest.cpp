// The share chooser at every frame size with the Java host's WeChat answers: both targets, the
// single friend where WeChat has no friends' circle, and the friends' circle button pressed. The
// explanation box, the chooser's other mode, beside them.

#include <gtest/gtest.h>

#include <memory>

#include "QYChooseBox.h"
#include "base/JvmLaunch.h"
#include "BoxProbe.h"
#include "support/PictureCheck.h"
#include "support/ScreenFixture.h"
#include "support/jvm/JvmTest.h"

namespace gametest {
namespace {

using jvm::HostKit;
using testsupport::FrameSize;
using testsupport::ScreenFixture;

class ChooseBoxPicture : public jvm::JvmTest {
protected:
    void SetUp() override {
        basetest::keepWorkerWaiting();
        jvm::JvmTest::SetUp();
    }
};

TEST_F(ChooseBoxPicture, TargetsAsWeChatOffersThemAndTheExplanationBox) {
    struct Row {
        const char* state;
        bool circle;
        bool pressFirst;  // the first target held down
    } rows[] = {
        {"circle-and-friend", true, false},
        {"circle-pressed", true, true},
        {"friend-only", false, false},
    };
    for (const FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        for (const Row& row : rows) {
            SCOPED_TRACE(row.state);
            HostKit::reset();
            HostKit::answer("QYAndroidDevice.isWXAppInstalled()Z", "true");
            HostKit::answer("QYAndroidDevice.isFriendsCircleSupported()Z", row.circle ? "true" : "false");
            ScreenFixture screen(frame);
            QYChooseBox* box = QYChooseBox::create(nullptr, false, 0, "");
            ASSERT_NE(box, nullptr);
            screen.open(box);
            screen.step(0.8);
            const engine::Rect first = worldRect(buttons(box).at(0));
            const engine::Point centre(first.getMidX(), first.getMidY());
            if (row.pressFirst) {
                engine::TouchDispatcher::shared().injectBegan({{0, centre}});
                screen.stepFrames(1);
            }
            EXPECT_PICTURE_MATCHES(screen.writePicture("share-chooser", row.state));
            if (row.pressFirst) engine::TouchDispatcher::shared().injectCancelled({{0, centre}});
        }
        ScreenFixture screen(frame);
        screen.open(QYChooseBox::create(nullptr, true, 0, "画蛇添足"));
        screen.step(0.8);
        EXPECT_PICTURE_MATCHES(screen.writePicture("explanation-box", "shown"));
    }
}

}  // namespace
}  // namespace gametest
