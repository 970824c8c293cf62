/*
 * Serves named text settings from a map filled on first use. Both get and has take the single
 * instance, lock its mutex and call loadLocked before looking the name up, so whichever thread
 * comes first does the reading while the others wait. Loading takes the text members of the
 * packaged JSON file and, in test builds, lays the environment's overrides on top. A failed read
 * leaves the map without the file's values and is not tried again until resetForTests.
 */
#include "util/ProductSettings.h"

#include <json/json.h>

#include <algorithm>
#include <cstdlib>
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

// Returns a copy, so the result stays valid after the lock is released. An absent setting and an
// empty one both give ""; has tells them apart.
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
        // The length test comes first because the subtraction is unsigned: for "rt" 2 - 3 would
        // wrap round and compare would throw. The match is case-sensitive.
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

namespace {

// The packaged file's text values into values.
void readSettingsFile(std::unordered_map<std::string, std::string>& values) {
    engine::FileUtils& files = engine::FileUtils::shared();
    std::string path = files.fullPath(ProductSettings::kFileName);
    std::string text;
    if (!files.readFile(path, text)) {
        engine::log("ProductSettings: missing %s", ProductSettings::kFileName);
        return;
    }

    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    // Set after strictMode, which writes a stack limit of its own and would otherwise replace this
    // one.
    builder["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
        engine::log("ProductSettings: %s is not JSON: %s", ProductSettings::kFileName, errors.c_str());
        return;
    }
    if (!root.isObject()) {
        engine::log("ProductSettings: %s is not an object", ProductSettings::kFileName);
        return;
    }
    // Logging waits for a second pass because a secret may come later than an ordinary setting
    // with the same value. If app_key and pay_secret both hold "abc", app_key is visited first,
    // and a single pass would print it.
    std::set<std::string> secretValues;
    for (const std::string& name : root.getMemberNames()) {
        const Json::Value& value = root[name];
        if (!value.isString()) {
            engine::log("ProductSettings: setting %s is not a text, skipped", name.c_str());
            continue;
        }
        values[name] = value.asString();
        // Empty secrets are left out; otherwise every empty setting would be logged as hidden.
        if (ProductSettings::isSecretName(name) && !values[name].empty()) secretValues.insert(values[name]);
    }
    for (const std::string& name : root.getMemberNames()) {
        auto it = values.find(name);
        // Members skipped above as not being texts have no entry here.
        if (it == values.end()) continue;
        bool hidden = secretValues.count(it->second) != 0;
        engine::log("ProductSettings: %s=%s", name.c_str(), hidden ? "(hidden)" : it->second.c_str());
    }
}

#if TOVARINE_TEST_SEAMS
// A desktop run's own values, "name=value,name=value" in TOVARINE_PRODUCT_SETTINGS (a local
// configuration server, say), over those of the file.
void applyOverrides(std::unordered_map<std::string, std::string>& values) {
    const char* list = std::getenv("TOVARINE_PRODUCT_SETTINGS");
    if (!list) return;
    std::string text = list;
    size_t start = 0;
    // For "a=1,,b=x=y" this sets a to "1", skips the empty item and sets b to "x=y", since only
    // the first equals sign splits. A value therefore cannot contain a comma, while "a=" sets an
    // empty value. After the last item start becomes size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        start = end + 1;
        if (item.empty()) continue;
        size_t eq = item.find('=');
        if (eq == 0 || eq == std::string::npos) {
            engine::log("ProductSettings: TOVARINE_PRODUCT_SETTINGS item \"%s\" is not name=value, skipped", item.c_str());
            continue;
        }
        std::string name = item.substr(0, eq);
        values[name] = item.substr(eq + 1);
        engine::log("ProductSettings: %s=%s from TOVARINE_PRODUCT_SETTINGS", name.c_str(),
                    ProductSettings::isSecretName(name) ? "(hidden)" : values[name].c_str());
    }
}
#endif

}  // namespace

void ProductSettings::loadLocked() {
    if (loaded_) return;
    // Set before reading, so a missing or malformed file is read and logged once, not at each
    // lookup.
    loaded_ = true;
    values_.clear();
    readSettingsFile(values_);
#if TOVARINE_TEST_SEAMS
    // Runs after the file so that an override wins, and also when the file could not be read.
    applyOverrides(values_);
#endif
}
