// The WeChat screenshot: the running scene saved as "screenshot.jpg" in the writable directory
// and handed to the host, and never an older screenshot when this one cannot be made.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FacadeFixture.h"
#include "support/TempDir.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageIO.h"
#include "engine/Layer.h"
#include "engine/Testing.h"
#include "engine/View.h"
#include "engine/jni/JniSupport.h"
#include "util/OSUtils.h"

namespace facade_test {
namespace {

using jvm::HostKit;

// Drives OSUtils::sendScreenShort through the engine and the fake host and checks both ends: the
// JPEG left in a temporary writable directory and the Java call recorded by HostKit. The fixture
// owns the directory and rebuilds the engine singletons; each test then shows a red scene or
// leaves the window out, sends, and reads back the file, the recorded calls and the log. A stale
// file is planted where an old picture could be mistaken for a new one. Engine, host and log state
// is shared, so the table-driven tests reset it for each row.
const std::string kSendImage = kDevice + "sendWXImg(Ljava/lang/String;Z)V";

// False on any stat failure, so a missing parent directory counts as a missing file too.
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

class ScreenshotTest : public FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        ASSERT_TRUE(dir_.made());
        writable_ = dir_.path();
        // Appended without a separator, so the directory path has to end in one.
        shot_ = writable_ + "screenshot.jpg";
        // Needs writable_ to be set already, since it passes it to FileUtils.
        freshEngine();
    }
    void TearDown() override {
        engine::testing::resetAll();
        FacadeTest::TearDown();
    }

    testsupport::TempDir dir_{"tovarine-screenshot"};

    // Every engine singleton rebuilt, with the test's writable directory.
    void freshEngine() {
        // The reset comes first because it rebuilds FileUtils, which would lose a path set
        // earlier.
        engine::testing::resetAll();
        engine::FileUtils::shared().setWritablePath(writable_);
    }

    // A 720x1280 window showing one red scene.
    void showRedScene() {
        // Frame and design size are equal, so one design unit is one pixel and the saved image
        // should measure 720x1280.
        engine::View::shared().setFrameSize(720, 1280);
        engine::View::shared().setDesignSize(720, 1280, engine::NoBorder);
        engine::Director& director = engine::Director::shared();
        director.setView(&engine::View::shared());
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::ColorLayer::create(engine::Color4(255, 0, 0, 255)), 0, 0);
        director.run(scene);
        // One frame is stepped before the check that the scene is running. A failed ASSERT here
        // returns from this helper only, not from the calling test.
        director.tick(1.0f / 60);
        ASSERT_EQ(director.runningScene(), scene);
    }

    void writeOldScreenshot() {
        FILE* f = std::fopen(shot_.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Plain text, not a JPEG, so reading the file as an image succeeds only if it was really
        // overwritten.
        std::fputs("an older screen", f);
        std::fclose(f);
    }

    std::string writable_, shot_;
};

TEST_F(ScreenshotTest, RunningSceneIsSavedAndHandedToTheHost) {
    struct Row {
        QY_WXScene scene;
        const char* circle;
    };
    for (const Row& row : {Row{QY_WXSceneCircle, "true"}, Row{QY_WXSceneFriend, "false"}}) {
        SCOPED_TRACE(row.circle);
        HostKit::reset();
        freshEngine();
        showRedScene();
        writeOldScreenshot();
        OSUtils::sendScreenShort(row.scene);
        // Comparing the whole list also proves there was exactly one call. The circle scene
        // arrives as the boolean true, the friend scene as false.
        EXPECT_EQ(HostKit::calls(kSendImage),
                  std::vector<std::string>{kSendImage + " [\"" + shot_ + "\"," + row.circle + "] -> void"});
        engine::Image image;
        std::string error;
        ASSERT_TRUE(engine::readImageFile(shot_, image, &error)) << error;
        EXPECT_EQ(image.width, 720);
        EXPECT_EQ(image.height, 1280);
        // The middle of the picture, 720/2 and 1280/2.
        const unsigned char* centre = image.pixel(360, 640);
        EXPECT_GT(centre[0], 240);  // red, within JPEG's error
        EXPECT_LT(centre[1], 16);
        EXPECT_LT(centre[2], 16);
    }
}

TEST_F(ScreenshotTest, MissingHostMethodLeavesTheFileWritten) {
    showRedScene();
    // With the Java method missing the hand-over fails, but the picture must already be on disk
    // and readable.
    engine::jni_seam::markMissing("QYAndroidDevice", "sendWXImg");
    OSUtils::sendScreenShort(QY_WXSceneCircle);
    EXPECT_EQ(HostKit::count(kSendImage), 0);
    EXPECT_EQ(countLine("sendScreenShort fail"), 1);
    engine::Image image;
    EXPECT_TRUE(engine::readImageFile(shot_, image));
}

// Each row breaks a different step. Without a window the size is 0 x 0 and the old file must be
// deleted; without a directory the save itself fails. In both the host must hear nothing.
TEST_F(ScreenshotTest, NoOlderScreenshotIsSharedWhenThisOneFails) {
    struct Row {
        const char* name;
        bool window;        // the director has a view and a running scene
        bool writableDir;   // the writable directory exists
        const char* line;
    };
    const Row rows[] = {
        {"no window to draw", false, true, "sendScreenShort no screenshot of 0 x 0"},
        {"writable directory gone", true, false, "sendScreenShort screenshot not saved"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostKit::reset();
        // The log line is expected exactly once per row, so lines from the previous row must go.
        log_.clear();
        freshEngine();
        writeOldScreenshot();
        if (row.window) showRedScene();
        if (!row.writableDir) {
            // rmdir removes only an empty directory, so the planted file goes first. The directory
            // is made again at the end of the row.
            std::remove(shot_.c_str());
            ASSERT_EQ(::rmdir(writable_.c_str()), 0);
        }
        OSUtils::sendScreenShort(QY_WXSceneFriend);
        EXPECT_EQ(HostKit::count(kSendImage), 0);
        EXPECT_FALSE(exists(shot_));
        EXPECT_EQ(countLine(row.line), 1);
        ::mkdir(writable_.c_str(), 0700);
    }
}

}  // namespace
}  // namespace facade_test
