#pragma once
// The application object of the launch tests and the files it launches on: the package root is
// the app's own resources/ (product settings, localization tables), the writable directory a
// fresh temporary one. TraceApp answers the product questions like a product would and writes
// each question it is asked into the engine's log ("trace: <question>"), together with the
// engine's state at that moment, so one test sees the launch's order and what each step did.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/GameAppBase.h"
#include "base/QYStageManagerBase.h"
#include "shop/QYShopManagerBase.h"
#include "base/VisibleArea.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "support/TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "engine/Testing.h"
#include "engine/View.h"
#include "support/AppContext.h"
#include "util/OSUtils.h"
#include "util/ProductSettings.h"
#include "util/QYAudioManager.h"
#include "util/QYLocalizationFileManager.h"

namespace basetest {

inline std::string resourcesDir() { return std::string(TOVARINE_SOURCE_DIR) + "/resources/"; }

// Every engine and process-wide module back to its first state, over the app's resources.
inline void resetForLaunch(const std::string& writableDir) { testsupport::resetAppContext(resourcesDir(), writableDir); }

// The engine's state when the app was asked one of its questions.
struct StepState {
    std::string step;
    bool inited = false;
    engine::Size design;
    float contentScale = 0;
    double frameInterval = 0;
    bool pvrPremultiplied = false;
    std::vector<std::string> searchPaths;
    std::vector<engine::AudioCall> audioCalls;
    size_t scenes = 0;
};

// A stage-progress store that writes its load and its return into the trace. While it loads it
// asks the application object for the store, as a localized text read during the load does.
class TraceStore : public QYStageManagerBase {
public:
    ~TraceStore() override { ++destroyed(); }
    void load() override {
        engine::log("trace: store load");
        GameAppBase* app = GameAppBase::sharedApp();
        seenDuringLoad = app ? app->getStageManager() : nullptr;
        QYStageManagerBase::load();
    }
    void appEnter() override {
        engine::log("trace: store appEnter");
        QYStageManagerBase::appEnter();
    }
    static int& destroyed() {
        static int count = 0;
        return count;
    }
    QYStageManagerBase* seenDuringLoad = nullptr;
};

// A shop manager that writes its background notice into the trace.
class TraceShop : public QYShopManagerBase {
public:
    void appExit() override {
        engine::log("trace: shop appExit");
        QYShopManagerBase::appExit();
    }
};

class TraceApp : public GameAppBase {
public:
    std::string getUmengKey() override { return note("getUmengKey", std::string("umeng-key-of-the-test")); }
    std::string getUmengChannel() override { return note("getUmengChannel", GameAppBase::getUmengChannel()); }
    void addSearchPaths() override {
        note("addSearchPaths", 0);
        GameAppBase::addSearchPaths();
    }
    bool isSupportPortrait() override { return portrait; }
    std::string getWeixinKey() override { return note("getWeixinKey", weixinKey); }
    bool defaultOpenMusic() override { return note("defaultOpenMusic", musicDefault); }
    QYShopManagerBase* createShopManager() override {
        note("createShopManager", 0);
        auto* shop = new TraceShop;
        shop->autorelease();
        return shop;
    }
    QYStageManagerBase* createStageManager() override {
        note("createStageManager", 0);
        ++storesMade;
        auto* store = new TraceStore;
        store->autorelease();
        return store;
    }
    engine::Scene* StartupScene() override {
        note("StartupScene", 0);
        startupScene = GameAppBase::StartupScene();
        return startupScene;
    }

    // Answers of the test.
    bool portrait = true;
    std::string weixinKey = "wx-of-the-test";
    bool musicDefault = true;

    std::vector<StepState> steps;
    int storesMade = 0;
    engine::Scene* startupScene = nullptr;

    const StepState* stepNamed(const std::string& name) const {
        for (const StepState& s : steps)
            if (s.step == name) return &s;
        return nullptr;
    }

private:
    template <class T>
    T note(const std::string& step, T answer) {
        engine::log("trace: %s", step.c_str());
        engine::Director& director = engine::Director::shared();
        StepState s;
        s.step = step;
        s.inited = m_game_inited.load();
        s.design = engine::View::shared().designSize();
        s.contentScale = director.contentScale();
        s.frameInterval = director.frameInterval();
        s.pvrPremultiplied = director.isPVRAlphaPremultiplied();
        s.searchPaths = engine::FileUtils::shared().searchPaths();
        s.audioCalls = engine::AudioPlayer::shared().calls();
        s.scenes = director.sceneStack().size();
        steps.push_back(s);
        return answer;
    }
};

// The test's launch environment: set up before, and the audio track forgotten after, so that
// the next launch starts the background music afresh. A test fails on any engine assertion.
class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetForLaunch(dir.path());
        engine::resetAssertionCount();
    }
    void TearDown() override {
        EXPECT_EQ(engine::assertionCount(), 0) << "engine assertions during the test";
        testsupport::finishAppContext();
    }

    testsupport::TempDir dir;
    engine::LogCapture log_{/*quiet=*/true};
};

}  // namespace basetest
