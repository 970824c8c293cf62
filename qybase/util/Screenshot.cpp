/*
 * Draws a node into an off-screen picture and writes it as a JPEG, giving up with a log line when
 * the target cannot be created or the file cannot be saved.
 */
#include "util/Screenshot.h"

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/RenderTarget.h"

bool saveScreenshot(engine::Node* node, const char* caller) {
    engine::Director& director = engine::Director::shared();
    const engine::Size window = director.windowSize();
    engine::RenderTarget* target =
        engine::RenderTarget::create(static_cast<int>(window.width), static_cast<int>(window.height));
    if (target == nullptr) {
        engine::log("%s no screenshot of %d x %d", caller, static_cast<int>(window.width),
                    static_cast<int>(window.height));
        return false;
    }
    target->setPosition(engine::Point(window.width / 2, window.height / 2));
    target->begin();
    engine::Node* drawn = node;
    // The running scene is looked up only when no node is given, so a given node wins.
    if (drawn == nullptr) drawn = director.runningScene();
    target->draw(drawn);
    target->end();
    if (!target->save("screenshot.jpg", engine::RenderTarget::JPEG)) {
        engine::log("%s screenshot not saved", caller);
        return false;
    }
    return true;
}
