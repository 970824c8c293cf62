#pragma once
// The fixture of the dialog, message-box and game-scene tests: the application launched at a
// chosen frame size over the app's own resources, the framework's pictures drawn as plain
// panels of known size into a folder of the test's own (the pictures a box loads by name), and
// labels measured with the fixed text metrics. Taps go through the engine's touch dispatcher.
// These fixed sizes give exact layout numbers; a screen's picture as the player sees it (the
// built package's pictures and real text) comes from support/ScreenFixture.h.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/LaunchApp.h"
#include "engine/Director.h"
#include "engine/ImageIO.h"
#include "engine/Layer.h"
#include "engine/TextLabel.h"
#include "engine/TextMetrics.h"
#include "engine/TouchDispatcher.h"
#include "support/Owned.h"

namespace basetest {

using testsupport::Owned;

// The framework's pictures (in the picture folder of large screens) and their size in points.
struct FixturePicture {
    const char* name;
    int width, height;  // points; the pictures are drawn at the content scale 0.5
};
inline const std::vector<FixturePicture>& framePictures() {
    static const std::vector<FixturePicture> pictures = {
        {"msgbox_bg.png", 200, 200}, {"msgbox_bt_bg.png", 300, 182}, {"shop_close.png", 100, 100},
        {"guoDuKuang.png", 800, 300}, {"shop_run.png", 130, 130},
    };
    return pictures;
}

// An application object whose product answers the test sets.
class BoxesApp : public GameAppBase {
public:
    std::string getUmengKey() override { return "umeng-key-of-the-test"; }
    bool isSupposeVungleVideo() override { return video; }
    bool isSupportPurchase() override { return purchases; }
    bool isOpenStage() override { return openStage; }
    // Recorded only: the boxes stay the screen under test (the shop's own tests open it).
    void GoShopScene(engine::Node* /*node*/, TABLE_TYPE table, QYShopSceneInterface* /*listener*/) override {
        shopOpened.push_back(static_cast<int>(table));
    }

    bool video = false;
    bool purchases = false;
    bool openStage = false;
    std::vector<int> shopOpened;  // the list of every shop opening
};

// The launched application and its stage, for a fixture of either kind (plain or on the VM).
class BoxesStage {
public:
    // Launches a new application at the frame size, after the last one is gone; with pictures,
    // the framework's pictures can be found. Labels use the fixed metrics.
    void launch(float frameW, float frameH, bool pictures = true) {
        finishStage();
        resetForLaunch(writable_.path());
        engine::TextLabel::setMetrics(&engine::fixedTextMetrics());
        if (pictures) drawPictures();
        app_ = std::make_unique<BoxesApp>();
        ASSERT_TRUE(engine::Application::startApplication(app_.get(), frameW, frameH));
        if (pictures) engine::FileUtils::shared().addSearchPath(pictureDir_.path());
        // The player's choice of simplified Chinese: the app's texts as the tests quote them.
        app_->getStageManager()->UserSelectLanguage(LANGUAGE_ZHS, false);
        interior::QYLocalizationFileManager::Instance()->resetForTests();
        step();
        ASSERT_NE(stage(), nullptr);
    }
    // The application gone and every engine module reset.
    void finishStage() {
        if (!app_) return;
        clearStage();
        app_.reset();
        testsupport::finishAppContext();
        engine::TextLabel::setMetrics(nullptr);
    }

    BoxesApp& app() { return *app_; }

    // Takes every screen and box off the stage: a test's local listeners must hear their
    // boxes leave before the test's end.
    static void clearStage() {
        if (stage()) stage()->removeAllChildren(true);
    }
    static engine::Scene* stage() { return engine::Director::shared().runningScene(); }
    static void step(float seconds = 1.0f / 60) { engine::Director::shared().tick(seconds); }
    static void stepFor(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) step(dt);
    }
    static void tap(const engine::Point& at) { engine::TouchDispatcher::shared().tap(at); }
    static void press(const engine::Point& at) { engine::TouchDispatcher::shared().injectBegan({{0, at}}); }
    static void release(const engine::Point& at) { engine::TouchDispatcher::shared().injectEnded({{0, at}}); }

    // A plain screen layer on the running scene.
    static engine::Layer* addScreen() {
        engine::Layer* screen = engine::Layer::create();
        stage()->addChild(screen);
        return screen;
    }

private:
    void drawPictures() {
        for (const FixturePicture& p : framePictures()) {
            engine::Image image;
            image.width = p.width / 2;
            image.height = p.height / 2;
            image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 200);
            std::string path = pictureDir_.mkdir("main_ipad") + "/" + p.name;
            ASSERT_TRUE(engine::writeImageFile(path, image, engine::ImageFormat::Png)) << path;
        }
    }

    testsupport::TempDir writable_;
    testsupport::TempDir pictureDir_;
    std::unique_ptr<BoxesApp> app_;
};

class BoxesTest : public LaunchTest, public BoxesStage {
protected:
    void TearDown() override {
        finishStage();
        LaunchTest::TearDown();
    }
};

}  // namespace basetest
