#include "util/QYConfigCachaManager.h"

#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "util/CScopeGuard.h"
#include "util/CUtils.h"
#include "util/QYThreadManager.h"
#include "util/Utils.h"

#include <json/json.h>

#include <cstdio>
#include <memory>
#include <sstream>

namespace {

const char kStoreKey[] = ".base.config.json";

// A member that is absent reads as ""; one of another type makes the element unusable.
bool textMember(const Json::Value& element, const char* name, std::string& out) {
    // find() takes the name as begin and end pointers and returns null only for a missing member;
    // a JSON null is found, is not a string and so fails below.
    const Json::Value* member = element.find(name, name + std::char_traits<char>::length(name));
    if (member == nullptr) {
        out.clear();
        return true;
    }
    if (!member->isString()) return false;
    out = member->asString();
    return true;
}

}  // namespace

QYConfigCachaManager::QYConfigCachaManager() { loadConf(); }

bool QYConfigCachaManager::leftAtExit() { return !QYThreadManager::workerEndedAtExit(); }

// Every operation that reaches the stored settings takes the store (a batch) before the cache's
// mutex: a step of the game holds the store while it puts values here, and the two locks are
// then always taken in the same order.
bool QYConfigCachaManager::loadConf() {
    engine::StoredSettings::Batch store;
    CScopeGuard guard(m_mutex);
    return loadLocked();
}

bool QYConfigCachaManager::loadLocked() {
    std::string text = engine::StoredSettings::shared().getString(kStoreKey, "");
    if (text.empty()) return false;

    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["stackLimit"] = 64;  // the stored text is two levels deep; this may run on the worker
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    bool parsed = false;
    try {
        parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception& e) {  // JsonCpp throws when the nesting is too deep
        // parsed is still false here, so the failure takes the same path as malformed text.
        errors = e.what();
    }
    if (!parsed || !root.isArray()) {
        // Keeps the log entry on one line.
        for (char& c : errors)
            if (c == '\n') c = ' ';
        engine::log("QYConfigCachaManager::loadConf %s is not a settings array %s", kStoreKey, errors.c_str());
        return false;
    }
    for (const Json::Value& element : root) {
        std::string key, value;
        if (!element.isObject() || !textMember(element, "key", key) || !textMember(element, "value", value)) {
            engine::log("QYConfigCachaManager::loadConf skips an element that is not a key and value text");
            continue;
        }
        // An element without a key member, such as {"value":"1"}, lands under the empty key.
        m_conf[key] = value;
    }
    return true;
}

bool QYConfigCachaManager::saveConf() {
    engine::StoredSettings::Batch store;
    {
        CScopeGuard guard(m_mutex);
        saveLocked();
    }
    return store.commit();
}

void QYConfigCachaManager::saveLocked() {
    Json::Value root;  // stays null for an empty map
    for (const auto& entry : m_conf) {
        Json::Value element(Json::objectValue);
        element["key"] = entry.first;
        element["value"] = entry.second;
        root.append(element);
    }
    engine::StoredSettings& store = engine::StoredSettings::shared();
    store.setString(kStoreKey, Utils::styledJsonText(root));
    store.flush();  // written when the caller's batch ends
}

int QYConfigCachaManager::get(const std::string& key, int defaultValue) {
    CScopeGuard guard(m_mutex);
    auto it = m_conf.find(key);
    // The default serves only for an absent key; a stored text that is not a number still goes
    // through toInt().
    return it == m_conf.end() ? defaultValue : CUtils::toInt(it->second);
}

std::string QYConfigCachaManager::get(const std::string& key, const std::string& defaultValue) {
    CScopeGuard guard(m_mutex);
    auto it = m_conf.find(key);
    return it == m_conf.end() ? defaultValue : it->second;
}

bool QYConfigCachaManager::haskey(const std::string& key) {
    CScopeGuard guard(m_mutex);
    return m_conf.count(key) > 0;
}

void QYConfigCachaManager::putString(const std::string& value, const std::string& key, bool saveNow) {
    if (!saveNow) {
        CScopeGuard guard(m_mutex);
        m_conf[key] = value;
        return;
    }
    engine::StoredSettings::Batch store;
    CScopeGuard guard(m_mutex);
    m_conf[key] = value;
    saveLocked();
}

void QYConfigCachaManager::putInt(int value, const std::string& key, bool saveNow) {
    // Room for any 32-bit int: "-2147483648" takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    putString(text, key, saveNow);
}
