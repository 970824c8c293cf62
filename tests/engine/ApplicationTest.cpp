/*
 * Starts a recording application and checks which hooks run, in what order and on which thread.
 * The application object registers itself as the shared one while it exists, and startApplication
 * sets the frame size before it calls the launch hook. Language and platform are kept apart from
 * that object, so they can be read without one and from other threads.
 */
#include "engine/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "StageFixture.h"
#include "engine/Threads.h"

namespace {

// Logs its hooks as strings. The launch entry includes the frame width, so a launch hook called
// before the frame was set would show in the log.
class RecordingApp : public engine::Application {
public:
    bool onLaunch() override {
        calls.push_back("launch " + std::to_string(static_cast<int>(engine::View::shared().frameSize().width)));
        setFrameInterval(1.0 / 30);
        // Becomes the result of startApplication, which lets a test play a failed launch.
        return launchResult;
    }
    void onEnterBackground() override { calls.push_back("background"); }
    void onEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
    bool launchResult = true;
};

using ApplicationTest = enginetest::StageTest;

TEST_F(ApplicationTest, StartCallsTheLaunchHookOnceWithTheFrameSet) {
    EXPECT_EQ(engine::Application::shared(), nullptr);
    {
        // The inner scope ends the application's life before the check that shared() is null
        // again.
        RecordingApp app;
        EXPECT_EQ(engine::Application::shared(), &app);
        EXPECT_TRUE(engine::Application::startApplication(&app, 720, 1280));
        // A second start returns false and leaves the log with a single launch entry.
        EXPECT_FALSE(engine::Application::startApplication(&app, 720, 1280));
        EXPECT_EQ(app.calls, std::vector<std::string>({"launch 720"}));
        EXPECT_TRUE(app.hasLaunched());
        EXPECT_DOUBLE_EQ(director.frameInterval(), 1.0 / 30);
        app.sendToBackground();
        app.sendToForeground();
        EXPECT_EQ(app.calls, std::vector<std::string>({"launch 720", "background", "foreground"}));
    }
    EXPECT_EQ(engine::Application::shared(), nullptr);
    EXPECT_FALSE(engine::Application::startApplication(nullptr, 720, 1280));
}

TEST_F(ApplicationTest, TheStartingThreadBecomesMain) {
    RecordingApp app;
    bool workerIsMain = false;
    std::thread([&] {
        engine::Application::startApplication(&app, 720, 1280);
        // Has to be asked inside the worker, since the answer depends on the calling thread. The
        // join below makes the result ready to read.
        workerIsMain = engine::isMainThread();
    }).join();
    EXPECT_TRUE(workerIsMain);
    EXPECT_FALSE(engine::isMainThread());
    // Gives the main role back to the test thread, which later tests run on.
    engine::setMainThread();
}

TEST_F(ApplicationTest, LaunchFailureIsReported) {
    RecordingApp app;
    app.launchResult = false;
    EXPECT_FALSE(engine::Application::startApplication(&app, 720, 1280));
}

TEST_F(ApplicationTest, LanguageAndPlatformFromAnyThread) {
    EXPECT_EQ(engine::Application::currentLanguageCode(), "zh");
    EXPECT_EQ(engine::Application::targetPlatform(), 3);
    engine::Application::setLanguageCode("en");
    engine::Application::setTargetPlatform(5);
    engine::Application::setTargetPlatform(9);  // unknown: ignored
    std::string language;
    int platform = 0;
    std::thread([&] {
        language = engine::Application::currentLanguageCode();
        platform = engine::Application::targetPlatform();
    }).join();
    EXPECT_EQ(language, "en");
    // Still 5, so the unknown 9 neither replaced the value nor reset it to the default of 3.
    EXPECT_EQ(platform, 5);
    engine::testing::resetAll();
    EXPECT_EQ(engine::Application::currentLanguageCode(), "zh");
    EXPECT_EQ(engine::Application::targetPlatform(), 3);
}

}  // namespace
