#pragma once
// A game screen of the tests on the game-scene base: it counts its timer calls and the
// all-stages-passed notice, and can want a banner.

#include "base/QYGameSceneBase.h"

namespace basetest {

class TestGameScene : public QYGameSceneBase {
public:
    // Autoreleased and initialised with a tick every `seconds`; null when that fails.
    static TestGameScene* create(int stage, double seconds = 1.0) {
        auto* scene = new TestGameScene(stage);
        if (!scene->init(seconds)) {
            delete scene;
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }

    void pause() override {}
    void resume() override {}
    void replay() override {}
    void onTimer() override { ++timerCalls; }
    void notifyAllGameFinished() override { ++allFinished; }
    bool needOpenAd() override { return wantsAd; }
    std::string getScenceName() override { return "TestGameScene"; }

    int timerCalls = 0;
    int allFinished = 0;
    bool wantsAd = false;

protected:
    explicit TestGameScene(int stage) : QYGameSceneBase(stage, -1) {}
};

}  // namespace basetest
