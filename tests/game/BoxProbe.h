#pragma once
// Looking at the game's slide-up boxes as a player would: the texts their container shows, where
// a node ends up on the screen, a tap on one of their buttons through the touch dispatcher, the
// click sounds played, and whether the box is still on its parent.

#include <string>
#include <vector>

#include "base/DialogLayer.h"
#include "base/QYMenu.h"
#include "engine/AudioPlayer.h"
#include "engine/Node.h"
#include "engine/TextLabel.h"
#include "engine/TouchDispatcher.h"
#include "util/QYImageView.h"

namespace gametest {

// Every text label under node, in child order.
inline void collectLabels(engine::Node* node, std::vector<engine::TextLabel*>& out) {
    for (engine::Node* child : node->children()) {
        if (auto* label = dynamic_cast<engine::TextLabel*>(child)) out.push_back(label);
        collectLabels(child, out);
    }
}

inline std::vector<std::string> texts(engine::Node* node) {
    std::vector<engine::TextLabel*> labels;
    collectLabels(node, labels);
    std::vector<std::string> out;
    for (engine::TextLabel* label : labels) out.push_back(label->string());
    return out;
}

// The first label under node whose text is `text` (or, with prefix, begins with it); null for none.
inline engine::TextLabel* labelWith(engine::Node* node, const std::string& text, bool prefix = false) {
    std::vector<engine::TextLabel*> labels;
    collectLabels(node, labels);
    for (engine::TextLabel* label : labels)
        if (prefix ? label->string().rfind(text, 0) == 0 : label->string() == text) return label;
    return nullptr;
}

// The node's box in design (world) coordinates.
inline engine::Rect worldRect(engine::Node* node) {
    const engine::Rect local = QYImageView::getNodeRect(node);
    engine::Node* parent = node->parent();
    const engine::Point origin = parent ? parent->nodeToWorld(local.origin) : local.origin;
    return engine::Rect(origin, local.size);
}

// The dialog's pushed buttons, in the order they were pushed.
inline std::vector<engine::Node*> buttons(DialogLayer* box) {
    return box->menu() != nullptr ? box->menu()->children() : std::vector<engine::Node*>{};
}

// A finger's tap at the centre of the button.
inline void tapButton(engine::Node* button) {
    const engine::Rect r = worldRect(button);
    engine::TouchDispatcher::shared().tap(engine::Point(r.getMidX(), r.getMidY()));
}

inline int clickSounds() {
    int clicks = 0;
    for (const engine::AudioCall& call : engine::AudioPlayer::shared().calls())
        if (call.op == "playEffect" && call.path.find("mainclick.mp3") != std::string::npos) ++clicks;
    return clicks;
}

inline bool isChildOf(engine::Node* parent, engine::Node* node) {
    for (engine::Node* child : parent->children())
        if (child == node) return true;
    return false;
}

}  // namespace gametest
