/*
 * Keeps a task's once flag in the settings cache rather than in the object, so a new ShopTaskInfo
 * with the same key and once type finds the earlier click.
 */
#include "shop/ShopTaskInfo.h"

#include "engine/Log.h"
#include "util/OSUtils.h"
#include "util/QYConfigCachaManager.h"

ShopTaskInfo::ShopTaskInfo(const std::string& taskKey, engine::RefCounted* clickTarget,
                           engine::ObjectHandler clickSelector)
    : key(taskKey), m_click_target(clickTarget), m_click_selector(clickSelector) {
    if (m_click_target) m_click_target->retain();
}

ShopTaskInfo::~ShopTaskInfo() {
    if (m_click_target) m_click_target->release();
    if (m_external) m_external->release();
}

std::string ShopTaskInfo::onceKey() const {
    // For key "comment" and version 1.2 this gives "tsk.1.2_comment_once", so another version
    // starts with no flag.
    if (onceType == 1) return engine::format("tsk.%s_%s_once", OSUtils::getAppVersion().c_str(), key.c_str());
    return engine::format("tsk.%s_once", key.c_str());
}

bool ShopTaskInfo::allowClick() const {
    if (onceType == 0) return true;
    return QYConfigCachaManager::Instance()->get(onceKey(), 0) == 0;
}

void ShopTaskInfo::GoClick() {
    // Stored first, so a click action that asks allowClick already finds the task closed.
    if (onceType != 0) QYConfigCachaManager::Instance()->putInt(1, onceKey(), true);
    if (m_click_target && m_click_selector) (m_click_target->*m_click_selector)(this);
}

void ShopTaskInfo::setExternalData(engine::RefCounted* external) {
    if (external == m_external) return;
    // Autorelease keeps a pointer just taken from getExternal usable until the pool drains.
    if (m_external) m_external->autorelease();
    m_external = external;
    if (m_external) m_external->retain();
}
