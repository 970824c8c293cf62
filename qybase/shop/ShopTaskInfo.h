#pragma once
// A reward task of the shop: something the player does to earn coins (the first purchase, a
// video, a review, a survey, an offer wall). The shop manager makes the tasks from its task
// keys; the task cell shows one and the shop screen decides what a tap on its button does.
//
// A task is clickable any number of times (once type 0), once per app version (1) or once ever
// (2, and any other value): GoClick stores the once flag in the settings cache, under a key that
// holds the app version for type 1, before it runs the click action.

#include <string>

#include "engine/Handlers.h"
#include "engine/RefCounted.h"

class ShopTaskInfo : public engine::RefCounted {
public:
    // The target, when set, is retained until the task goes.
    ShopTaskInfo(const std::string& key, engine::RefCounted* clickTarget, engine::ObjectHandler clickSelector);
    ~ShopTaskInfo() override;
    ShopTaskInfo(const ShopTaskInfo&) = delete;
    ShopTaskInfo& operator=(const ShopTaskInfo&) = delete;

    bool allowClick() const;  // always for once type 0; otherwise until the once flag is stored
    void GoClick();           // the once flag, then the click action with this task
    std::string onceKey() const;  // "tsk.<version>_<key>_once" for type 1, "tsk.<key>_once" otherwise

    engine::RefCounted* getExternal() const { return m_external; }
    void setExternalData(engine::RefCounted* external);  // the old one is autoreleased

    std::string key;
    std::string desc;
    std::string image;
    int reward = 0;
    std::string buttonText;
    std::string finishedText;  // the button's text once done; "" when the task has none
    std::string url;           // the "addweixin" task's link; nothing reads it
    int onceType = 1;

private:
    engine::RefCounted* m_external = nullptr;      // retained: the wall of a "freecoin" task
    engine::RefCounted* m_click_target = nullptr;  // retained
    engine::ObjectHandler m_click_selector = nullptr;
};
