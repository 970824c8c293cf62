#include "util/ProductSettings.h"

#include <json/json.h>

#include <algorithm>
#include <memory>
#include <set>

#include "engine/FileUtils.h"
#include "engine/Log.h"

const char* const ProductSettings::kFileName = "res/product_settings.json";

ProductSettings& ProductSettings::shared() {
    // Never destroyed: the worker may still ask for a host while the process exits.
    static ProductSettings* instance = new ProductSettings();
    return *instance;
}

std::string ProductSettings::get(const std::string& name) {
    ProductSettings& self = shared();
    std::lock_guard<std::mutex> lock(self.mutex_);
    self.loadLocked();
    auto it = self.values_.find(name);
    if (it == self.values_.end()) {
        engine::log("ProductSettings: no setting %s", name.c_str());
        return "";
    }
    return it->second;
}

bool ProductSettings::has(const std::string& name) {
    ProductSettings& self = shared();
    std::lock_guard<std::mutex> lock(self.mutex_);
    self.loadLocked();
    return self.values_.count(name) != 0;
}

void ProductSettings::resetForTests() {
    ProductSettings& self = shared();
    std::lock_guard<std::mutex> lock(self.mutex_);
    self.loaded_ = false;
    self.values_.clear();
}

bool ProductSettings::isSecretName(const std::string& name) {
    auto endsWith = [&name](const std::string& tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    return name.find("secret") != std::string::npos || endsWith("srt");
}

std::string ProductSettings::mask(const std::string& value) {
    if (value.empty()) return "";
    // At most 4 characters, and never more than half of a short key.
    size_t keep = std::min<size_t>(4, value.size() / 2);
    return value.substr(0, keep) + "…";
}

void ProductSettings::loadLocked() {
    if (loaded_) return;
    loaded_ = true;
    values_.clear();

    engine::FileUtils& files = engine::FileUtils::shared();
    std::string path = files.fullPath(kFileName);
    std::string text;
    if (!files.readFile(path, text)) {
        engine::log("ProductSettings: missing %s", kFileName);
        return;
    }

    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
        engine::log("ProductSettings: %s is not JSON: %s", kFileName, errors.c_str());
        return;
    }
    if (!root.isObject()) {
        engine::log("ProductSettings: %s is not an object", kFileName);
        return;
    }
    std::set<std::string> secretValues;
    for (const std::string& name : root.getMemberNames()) {
        const Json::Value& value = root[name];
        if (!value.isString()) {
            engine::log("ProductSettings: setting %s is not a text, skipped", name.c_str());
            continue;
        }
        values_[name] = value.asString();
        if (isSecretName(name) && !values_[name].empty()) secretValues.insert(values_[name]);
    }
    for (const std::string& name : root.getMemberNames()) {
        auto it = values_.find(name);
        if (it == values_.end()) continue;
        bool hidden = secretValues.count(it->second) != 0;
        engine::log("ProductSettings: %s=%s", name.c_str(), hidden ? "(hidden)" : it->second.c_str());
    }
}
