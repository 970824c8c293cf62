#pragma once
// The stage of the small widgets' tests: a 1536 x 2048 frame shown whole, the package root at the
// picture fixtures (block.fnt), labels in the pango metrics, a running scene to add the widget to,
// and frames of 1/60 s. On a failure the engine's log of the test is printed.

#include <gtest/gtest.h>

#include <string>

#include "base/VisibleArea.h"
#include "engine/BitmapFont.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Testing.h"
#include "engine/TextLabel.h"
#include "engine/View.h"

namespace basetest {

class WidgetStage : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        engine::FileUtils::shared().setPackageRoot(std::string(TOVARINE_SOURCE_DIR) + "/tests/fixtures/pictures/");
        engine::View::shared().setFrameSize(1536, 2048);
        engine::View::shared().setDesignSize(1536, 2048);
        scene_ = engine::Scene::create();
        engine::Director::shared().run(scene_);
        step(1);
    }
    void TearDown() override {
        if (HasFailure()) {
            std::string lines;
            for (const std::string& line : log_.texts()) lines += "  " + line + "\n";
            ADD_FAILURE() << "engine log of the test:\n" << lines;
        }
        reset();
    }

    engine::Scene* scene() const { return scene_; }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::shared().tick(1.0f / 60);
    }

    engine::LogCapture log_{/*quiet=*/true};

private:
    static void reset() {
        engine::testing::resetAll();
        engine::BitmapFont::resetForTests();
        engine::TextLabel::resetForTests();
        VisibleArea::resetForTests();
    }

    engine::Scene* scene_ = nullptr;
};

}  // namespace basetest
