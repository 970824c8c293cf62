#pragma once
// A fixture for the stage tests (director, layers, menus): every engine singleton rebuilt, a
// 1536x2048 frame showing a 1536x2048 design area, and a leak check at the end. Scenes made
// with NamedScene write their lifecycle into events(), which tests compare with the director's
// own trace.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/ReleasePool.h"
#include "engine/Testing.h"
#include "engine/View.h"

namespace enginetest {

inline std::vector<std::string>& events() {
    static std::vector<std::string> list;
    return list;
}

class NamedScene : public engine::Scene {
public:
    explicit NamedScene(std::string name) : name(std::move(name)) {
        init();
        setTag(static_cast<int>(names().size()));
        names().push_back(this->name);
    }
    static std::vector<std::string>& names() {  // by tag
        static std::vector<std::string> list;
        return list;
    }
    ~NamedScene() override { events().push_back("deleted " + name); }
    void onEnter() override {
        events().push_back("enter " + name);
        Scene::onEnter();
    }
    void onExit() override {
        events().push_back("exit " + name);
        Scene::onExit();
    }
    void cleanup() override {
        events().push_back("cleanup " + name);
        Scene::cleanup();
    }
    std::string name;
};

class StageTest : public ::testing::Test {
public:
    void SetUp() override {
        engine::testing::resetAll();
        engine::View::shared().setFrameSize(1536, 2048);
        engine::View::shared().setDesignSize(1536, 2048, engine::NoBorder);
        director.setView(&engine::View::shared());
        events().clear();
        liveObjects_ = engine::RefCounted::liveObjectCount();
    }

    void TearDown() override {
        engine::testing::resetAll();
        EXPECT_EQ(engine::RefCounted::liveObjectCount(), liveObjects_) << "an engine object leaked";
    }

    // Runs a scene named `name` on the stage and forgets the events of getting there.
    void runScene(const std::string& name) {
        director.run(scene(name));
        director.tick(0.1f);
        events().clear();
    }

    // A scene held only by the director once it is handed over.
    static NamedScene* scene(const std::string& name) {
        auto* s = new NamedScene(name);
        s->autorelease();
        return s;
    }

    // "enter A", "exit B", "cleanup B" from the director's trace.
    std::vector<std::string> traceNames() const {
        std::vector<std::string> out;
        const auto& names = NamedScene::names();
        for (const auto& entry : director.trace()) {
            bool known = entry.tag >= 0 && entry.tag < static_cast<int>(names.size());
            out.push_back(entry.event + " " + (known ? names[entry.tag] : "?"));
        }
        return out;
    }

    std::vector<std::string> stackNames() const {
        std::vector<std::string> out;
        for (engine::Scene* s : director.sceneStack()) out.push_back(static_cast<NamedScene*>(s)->name);
        return out;
    }

    engine::Director& director = engine::Director::shared();
    engine::LogCapture log_;

private:
    int liveObjects_ = 0;
};

}  // namespace enginetest
