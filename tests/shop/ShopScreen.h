#pragma once
// Helpers of the shop screen's tests: the game launched by the screen fixture, the shop opened
// the way the game opens it (GoShopScene), and what the player and the analytics see of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/GameAppBase.h"
#include "engine/Log.h"
#include "engine/PlatformMessageBox.h"
#include "engine/TextLabel.h"
#include "shop/QYShopScene.h"
#include "support/ScreenFixture.h"

namespace shoptest {

// Opens the shop on the list through the application object and lets it enter; null when the
// running screen is not the shop afterwards.
inline QYShopScene* openShop(testsupport::ScreenFixture& screen, TABLE_TYPE type) {
    screen.app()->GoShopScene(nullptr, type, nullptr);
    screen.step(0.1);
    QYShopScene* shop = screen.app()->getShopScene();
    if (shop == nullptr || shop->parent() != screen.runningScene()) return nullptr;
    return shop;
}

inline std::string labelText(engine::Node* parent, int tag) {
    auto* label = parent ? dynamic_cast<engine::TextLabel*>(parent->childByTag(tag)) : nullptr;
    return label ? label->string() : "<none>";
}

// The analytics events the log shows, as "id" or "id=number".
inline std::vector<std::string> analyticsEvents(const engine::LogCapture& log) {
    std::vector<std::string> out;
    const std::string prefix = "begin event eventId=";
    for (const std::string& line : log.texts()) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::string rest = line.substr(prefix.size());
        const size_t count = rest.find("  accumulation=");
        if (count != std::string::npos) {
            out.push_back(rest.substr(0, count) + "=" + rest.substr(count + 15));
            continue;
        }
        const size_t label = rest.find(" label=");
        out.push_back(label == std::string::npos ? rest : rest.substr(0, label));
    }
    return out;
}

// The platform message boxes shown since the last clear, as "title: text".
inline std::vector<std::string> platformBoxes() {
    std::vector<std::string> out;
    for (const engine::ShownMessageBox& box : engine::PlatformMessageBox::shown())
        out.push_back(box.title + ": " + box.text);
    return out;
}

}  // namespace shoptest
