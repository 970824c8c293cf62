// The game's message box at every frame size: the hint prompt with "cancel" and "ok", the
// not-enough-coins box with its only "ok", and the after-win ad dialog with its close button.

#include <gtest/gtest.h>

#include "GuestMessageBox.h"
#include "WinAdLayer.h"
#include "engine/Values.h"
#include "support/PictureCheck.h"
#include "support/ScreenFixture.h"

namespace gametest {
namespace {

using testsupport::FrameSize;
using testsupport::ScreenFixture;

TEST(GuestMessageBoxPictureTest, TwoButtonsOneButtonAndTheAfterWinDialog) {
    for (const FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        {
            ScreenFixture screen(frame);
            screen.open(GuestMessageBox::createCancelOk(nullptr, "花费30金币显示一个字，要用吗？", "提示"));
            EXPECT_PICTURE_MATCHES(screen.writePicture("guest-message-box", "cancel-ok"));
        }
        {
            ScreenFixture screen(frame);
            engine::Array* ok = engine::Array::create();
            ok->add(engine::String::create("确定"));
            screen.open(GuestMessageBox::create(nullptr, "你的金币不够了。", "提示", ok, false));
            EXPECT_PICTURE_MATCHES(screen.writePicture("guest-message-box", "only-ok"));
        }
        {
            ScreenFixture screen(frame);
            screen.open(WinAdLayer::create(nullptr));
            EXPECT_PICTURE_MATCHES(screen.writePicture("win-ad-dialog", "shown"));
        }
    }
}

}  // namespace
}  // namespace gametest
