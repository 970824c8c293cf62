#pragma once
// The stage of the small widgets' tests: a 1536 x 2048 frame shown whole, the package root at the
// picture fixtures (block.fnt), a running scene to add the widget to, and frames of 1/60 s.

#include "base/VisibleArea.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Testing.h"
#include "engine/View.h"
#include "support/VisualFixture.h"

namespace basetest {

class WidgetStage : public testsupport::VisualTest {
protected:
    void SetUp() override {
        engine::testing::resetAll();
        testsupport::VisualTest::SetUp();
        VisibleArea::resetForTests();
        engine::View::shared().setFrameSize(1536, 2048);
        engine::View::shared().setDesignSize(1536, 2048);
        scene_ = engine::Scene::create();
        engine::Director::shared().run(scene_);
        step(1);
    }
    void TearDown() override {
        engine::testing::resetAll();
        VisibleArea::resetForTests();
        testsupport::VisualTest::TearDown();
    }

    engine::Scene* scene() const { return scene_; }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::shared().tick(1.0f / 60);
    }

    engine::LogCapture log_{/*quiet=*/true};

private:
    engine::Scene* scene_ = nullptr;
};

}  // namespace basetest
