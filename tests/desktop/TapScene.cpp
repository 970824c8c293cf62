// A library for the desktop host's tap tests: loading it makes the application object, the
// game's own answers with a first scene of captioned buttons, before the host creates the
// surface (the host launches an application that exists by then). Each button writes a log line
// with the game time when it is tapped.

#include "GameApp.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/TextLabel.h"
#include "base/VisibleArea.h"

namespace {

class Buttons : public engine::RefCounted {
public:
    void start(engine::RefCounted*) { report("开始"); }
    void tagged(engine::RefCounted*) { report("tag 7"); }
    void twin(engine::RefCounted*) { report("重复"); }

private:
    static void report(const char* what) {
        engine::log("tap scene: %s tapped at %.3f s", what, engine::Director::shared().totalTime());
    }
};

engine::MenuItem* button(Buttons* buttons, engine::ObjectHandler handler, const std::string& caption,
                         const engine::Point& at) {
    engine::MenuItem* item = engine::MenuItem::create(buttons, handler);
    item->setContentSize(engine::Size(400, 150));
    item->setPosition(at);
    if (!caption.empty()) {
        auto* label = engine::TextLabel::create(caption, "Heiti SC", 60);
        label->setPosition(200, 75);
        item->addChild(label);
    }
    return item;
}

class TapSceneApp : public GameApp {
public:
    engine::Scene* StartupScene() override {
        static Buttons* buttons = new Buttons;  // lives for the process
        const engine::Point c = VisibleArea::center();
        engine::Menu* menu = engine::Menu::create();
        menu->addChild(button(buttons, engine::handler(&Buttons::start), "开始", c));
        engine::MenuItem* tagged = button(buttons, engine::handler(&Buttons::tagged), "", c + engine::Point(0, 300));
        tagged->setTag(7);
        menu->addChild(tagged);
        menu->addChild(button(buttons, engine::handler(&Buttons::twin), "重复", c + engine::Point(0, -300)));
        menu->addChild(button(buttons, engine::handler(&Buttons::twin), "重复", c + engine::Point(0, -600)));
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(menu);
        return scene;
    }
};

const bool made = (new TapSceneApp, true);

}  // namespace
