// The message box with one, two and three buttons and with an empty title, and the waiting
// dialog, each over a plain screen at every frame size, against their reference pictures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/QYMessageBox.h"
#include "base/QYWaitLayer.h"
#include "engine/Layer.h"
#include "support/PictureCheck.h"
#include "support/ScreenFixture.h"
#include "support/StringArray.h"

namespace basetest {
namespace {

using testsupport::FrameSize;
using testsupport::ScreenFixture;

// A light screen, so that the box's dimmed backdrop shows.
engine::Scene* plainScreen() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::ColorLayer::create(engine::Color4(236, 226, 200, 255)), -1);
    return scene;
}

TEST(QYMessageBoxPictureTest, OneTwoAndThreeButtonsAndAnEmptyTitle) {
    struct Row {
        const char* state;
        const char* title;
        const char* body;
        std::vector<std::string> buttons;
        bool close;
    } rows[] = {
        {"one-button", "提示", "网络连接失败，请稍后再试。", {"确定"}, false},
        {"two-buttons", "提示", "金币不足，去商店看看？", {"取消", "确定"}, false},
        {"three-buttons", "商店提示", "金币不够了！你可以看一段视频免费获得金币，也可以直接购买。",
         {"看视频", "去购买", "取消"}, true},
        {"empty-title", "", "确定要退出游戏吗？", {"确定", "取消"}, false},
    };
    for (const FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        for (const Row& row : rows) {
            SCOPED_TRACE(row.state);
            ScreenFixture screen(frame);
            screen.enter(plainScreen());
            QYMessageBox* box = QYMessageBox::create(nullptr, row.body, row.title, testsupport::arrayOf(row.buttons), row.close);
            ASSERT_NE(box, nullptr);
            screen.open(box);
            engine::Point centre;
            for (const std::string& caption : row.buttons)
                EXPECT_TRUE(screen.locate(caption, &centre)) << "each button shows its caption on screen";
            EXPECT_PICTURE_MATCHES(screen.writePicture("message-box", row.state));
        }
    }
}

TEST(QYMessageBoxPictureTest, WaitingDialogWithItsTurnedSpinner) {
    for (const FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        ScreenFixture screen(frame);
        screen.enter(plainScreen());
        QYWaitLayer* wait = QYWaitLayer::create(nullptr, "正在购买，请稍候", 3);
        ASSERT_NE(wait, nullptr);
        screen.open(wait);
        screen.step(0.25);  // the spinner a little turned, as a player would see it
        EXPECT_PICTURE_MATCHES(screen.writePicture("waiting-dialog", "buying"));
    }
}

}  // namespace
}  // namespace basetest
