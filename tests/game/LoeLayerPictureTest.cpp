// The daily login reward panel over a plain game background at every frame size: on the third
// day of a streak, and with a full week.

#include <gtest/gtest.h>

#include "LoeLayer.h"
#include "engine/Layer.h"
#include "support/PictureCheck.h"
#include "support/ScreenFixture.h"
#include "util/QYConfigCachaManager.h"

namespace gametest {
namespace {

struct IgnoringGame : LoeRewardListener {
    void drawLoeMoney(int) override {}
};

TEST(LoeLayerPictureTest, DaysOfTheStreak) {
    struct Row {
        const char* state;
        const char* streak;
    } rows[] = {
        {"third-day", "3"},
        {"full-week", "7"},
    };
    IgnoringGame game;
    for (const testsupport::FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        testsupport::ScreenFixture screen(frame);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.state);
            QYConfigCachaManager::Instance()->putString(row.streak, "login_on_end");
            engine::Scene* scene = engine::Scene::create();
            scene->addChild(engine::ColorLayer::create(engine::Color4(70, 130, 90, 255)));
            screen.enter(scene);
            screen.open(LoeLayer::create(&game), scene);
            screen.step(1.0);  // the drop
            EXPECT_PICTURE_MATCHES(screen.writePicture("daily-reward", row.state));
        }
    }
}

}  // namespace
}  // namespace gametest
