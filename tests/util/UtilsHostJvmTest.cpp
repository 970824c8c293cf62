// The utilities' host operations on the real JVM: the screenshot of the running scene handed to
// the host, the WeChat queries and shares.

#include <functional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Director.h"
#include "support/TempDir.h"
#include "engine/FileUtils.h"
#include "engine/ImageIO.h"
#include "engine/Layer.h"
#include "engine/Testing.h"
#include "engine/View.h"
#include "support/jvm/JvmTest.h"
#include "util/OSUtils.h"
#include "util/Utils.h"

namespace {

using jvm::HostKit;

const std::string kDevice = "QYAndroidDevice.";
const std::string kBridge = "AndroidAdManager.";
const std::string S = "Ljava/lang/String;";

class UtilsHostTest : public jvm::JvmTest {
protected:
    void SetUp() override {
        jvm::JvmTest::SetUp();
        OSUtils::resetCachesForTests();
        engine::testing::resetAll();
        engine::FileUtils::shared().setWritablePath(dir.path());
    }
    void TearDown() override {
        engine::testing::resetAll();
        jvm::JvmTest::TearDown();
    }

    // A 720x1280 window showing one green scene.
    void showGreenScene() {
        engine::View::shared().setFrameSize(720, 1280);
        engine::View::shared().setDesignSize(720, 1280, engine::NoBorder);
        engine::Director& director = engine::Director::shared();
        director.setView(&engine::View::shared());
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::ColorLayer::create(engine::Color4(0, 255, 0, 255)), 0, 0);
        director.run(scene);
        director.tick(1.0f / 60);
        ASSERT_EQ(director.runningScene(), scene);
    }

    testsupport::TempDir dir;
};

TEST_F(UtilsHostTest, ScreenshotOfTheRunningSceneIsHandedToTheHost) {
    struct Row {
        QY_WXScene scene;
        const char* circle;
    };
    const std::string sendImage = kDevice + "sendWXImg(" + S + "Z)V";
    const std::string shot = dir / "screenshot.jpg";
    for (const Row& row : {Row{QY_WXSceneCircle, "true"}, Row{QY_WXSceneFriend, "false"}}) {
        SCOPED_TRACE(row.circle);
        HostKit::reset();
        engine::testing::resetAll();
        engine::FileUtils::shared().setWritablePath(dir.path());
        showGreenScene();
        Utils::sendScreenShort(row.scene);
        EXPECT_EQ(HostKit::calls(sendImage),
                  std::vector<std::string>{sendImage + " [\"" + shot + "\"," + row.circle + "] -> void"});
        std::string bytes = testsupport::readAll(shot);
        ASSERT_GE(bytes.size(), 3u);
        EXPECT_EQ(bytes.substr(0, 3), std::string("\xFF\xD8\xFF"));
        engine::Image image;
        std::string error;
        ASSERT_TRUE(engine::readImageFile(shot, image, &error)) << error;
        EXPECT_EQ(image.width, 720);
        EXPECT_EQ(image.height, 1280);
        const unsigned char* centre = image.pixel(360, 640);
        EXPECT_LT(centre[0], 16);
        EXPECT_GT(centre[1], 240);
        EXPECT_LT(centre[2], 16);
    }
}

TEST_F(UtilsHostTest, WeChatOperationsReachTheHost) {
    engine::FileUtils::shared().setPackageRoot(dir.mkdir("package"));
    dir.write("package/share.png", "packaged picture");
    const std::string copy = dir / "weixincopy.png";
    const std::string music =
        kBridge + "Notify_sendWeixinMusicData(" + S + S + S + S + S + "Z)V";
    struct Row {
        const char* name;
        std::function<std::string()> act;
        std::string answerKey, answer;
        std::string result;
        std::string call;
    };
    const Row rows[] = {
        {"WeChat installed", [] { return std::string(Utils::isWXInstalled() ? "true" : "false"); },
         kDevice + "isWXAppInstalled()Z", "true", "true", kDevice + "isWXAppInstalled()Z [] -> true"},
        {"WeChat missing", [] { return std::string(Utils::isWXInstalled() ? "true" : "false"); }, "", "", "false",
         kDevice + "isWXAppInstalled()Z [] -> false"},
        {"friends' circle", [] { return std::string(Utils::isFriendsCircleSupported() ? "true" : "false"); },
         kDevice + "isFriendsCircleSupported()Z", "true", "true", kDevice + "isFriendsCircleSupported()Z [] -> true"},
        {"registration", [] { Utils::registerWXApp("wx42"); return std::string(); }, "", "", "",
         kDevice + "registerWXApp(" + S + ")V [\"wx42\"] -> void"},
        {"music share with the copied picture",
         [] { Utils::sendWeixinMusicData(QY_WXSceneCircle, "a", "b", "share.png", "d", "e"); return std::string(); },
         "", "", "", music + " [\"a\",\"b\",\"" + copy + "\",\"d\",\"e\",true] -> void"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostKit::reset();
        OSUtils::resetCachesForTests();  // the facade keeps the WeChat facts once asked
        if (!row.answerKey.empty()) HostKit::answer(row.answerKey, row.answer);
        EXPECT_EQ(row.act(), row.result);
        EXPECT_EQ(HostKit::calls(""), std::vector<std::string>{row.call});
    }
    EXPECT_EQ(testsupport::readAll(copy), "packaged picture");
}

}  // namespace
