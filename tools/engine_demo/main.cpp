// A short headless run of the engine: launches an application on a 720x1280 frame, runs a title
// screen with a moving box and a repeating timer, pushes a game screen whose menu is tapped, pops
// back, and ends. Everything it sees is printed with the engine time; it exits 0.
#include <cstdio>
#include <string>

#include "engine/Actions.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/TouchDispatcher.h"
#include "engine/View.h"

namespace {

using namespace engine;

void report(const std::string& what) {
    std::printf("[%6.3f s, frame %3llu] %s\n", Director::shared().totalTime(),
                static_cast<unsigned long long>(Director::shared().frameCount()), what.c_str());
}

// A scene that reports its own enter and exit.
class DemoScene : public Scene {
public:
    explicit DemoScene(std::string name) : name_(std::move(name)) { init(); }
    void onEnter() override {
        report("scene " + name_ + " entered");
        Scene::onEnter();
    }
    void onExit() override {
        report("scene " + name_ + " exited");
        Scene::onExit();
    }

private:
    std::string name_;
};

class GameLayer : public Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        Node* ball = Node::create();
        ball->setPosition(400, 600);
        addChild(ball);
        ball->runAction(Sequence::create(JumpBy::create(0.4f, Point(0, 0), 120, 2),
                                         CallNode::create(this, handler(&GameLayer::onJumped))));
        Menu* menu = Menu::create();
        MenuItem* back = MenuItem::create(this, handler(&GameLayer::onBack));
        back->setContentSize(Size(200, 100));
        back->setPosition(1024, 300);
        menu->addChild(back);
        addChild(menu);
        return true;
    }
    void onJumped(Node* node) {
        report(format("actions finished: the ball landed at (%.0f, %.0f)", node->position().x, node->position().y));
    }
    void onBack(RefCounted*) {
        report("menu item tapped: popping the game screen");
        Director::shared().pop();
    }
};

class TitleLayer : public Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        Node* box = Node::create();
        box->setPosition(100, 1000);
        addChild(box);
        box->runAction(Sequence::create(MoveBy::create(1.0f, Point(300, 0)),
                                        CallNode::create(this, handler(&TitleLayer::onArrived))));
        schedule(handler(&TitleLayer::onTick), 0.5f, 3, 0);
        scheduleOnce(handler(&TitleLayer::onStart), 2.0f);
        return true;
    }
    void onArrived(Node* node) {
        report(format("actions finished: the box moved to (%.0f, %.0f)", node->position().x, node->position().y));
    }
    void onTick(float dt) { report(format("timer fired (%.3f s since the last)", dt)); }
    void onStart(float) {
        report("one-shot timer: pushing the game screen");
        auto* game = new DemoScene("Game");
        auto* layer = new GameLayer;
        layer->init();
        game->addChild(layer);
        layer->release();
        Director::shared().push(game);
        game->release();
    }
};

class DemoApp : public Application {
public:
    bool onLaunch() override {
        Director& director = Director::shared();
        View& view = View::shared();
        director.setView(&view);
        // The design area keeps 1536 units of width on tall screens.
        Size frame = view.frameSize();
        float r = (frame.height / frame.width) * 3 / 4;
        view.setDesignSize(1536 * r, 2048 * r, NoBorder);
        director.setContentScale(0.5f);
        setFrameInterval(1.0 / 60);
        report(format("launched: frame %.0fx%.0f, design %.2fx%.2f, visible origin (%.0f, %.0f)", frame.width,
                      frame.height, view.designSize().width, view.designSize().height, view.visibleOrigin().x,
                      view.visibleOrigin().y));
        auto* title = new DemoScene("Title");
        auto* layer = new TitleLayer;
        layer->init();
        title->addChild(layer);
        layer->release();
        director.run(title);
        title->release();
        return true;
    }
};

}  // namespace

int main() {
    DemoApp app;
    if (!Application::startApplication(&app, 720, 1280)) return 1;
    Director& director = Director::shared();
    director.runFor(3.0, 1.0f / 60);
    // A finger on the game screen's menu item, in pixels from the top left as the host gives it.
    Point at = View::shared().screenToDesign(360, 1139.375f);
    report(format("tap at design (%.0f, %.0f)", at.x, at.y));
    TouchDispatcher::shared().tap(at);
    director.runFor(1.0, 1.0f / 60);
    director.end();
    director.tick();
    report(director.hasEnded() ? "ended" : "still running");
    return director.hasEnded() ? 0 : 1;
}
