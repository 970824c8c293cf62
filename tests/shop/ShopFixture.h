#pragma once
// The fixture of the shop suites: a package root with the texts and configuration values the
// shop reads (setConfig changes them), a writable directory for the stored settings, a fake clock, the message-box
// recorder, and an application object whose purchase switch a test sets. Every test starts with a
// fresh engine and store; the settings cache, which lives for the process, gets the shop's keys
// set back to known values.

#include <gtest/gtest.h>
#include <json/json.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/GameAppBase.h"
#include "data/QYRegisterManager.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "support/TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PlatformMessageBox.h"
#include "engine/StoredSettings.h"
#include "engine/Testing.h"
#include "engine/Values.h"
#include "shop/QYShopManagerBase.h"
#include "shop/QYToolsInfo.h"
#include "support/Owned.h"
#include "util/QYConfigCachaManager.h"
#include "util/QYThreadManager.h"
#include "util/QYLocalizationFileManager.h"

namespace shoptest {

inline const std::string kCoinKey = "stage.coinnum";
inline const std::string kPurchaseTimeKey = "purchase.first.cost.time";
inline const std::string kBoughtKey = "buycoin";
inline const std::string kToolsKey = "local.tools.json";
inline const std::string kCacheStoreKey = ".base.config.json";
constexpr int kNow = 1700000000;

// An application object with the switches the shop asks.
class ShopTestApp : public GameAppBase {
public:
    std::string getUmengKey() override { return "test-key"; }
    bool isSupportPurchase() override { return purchase; }
    bool isSupposeVungleVideo() override { return video; }
    bool isSupportComment() override { return comment; }
    bool isSupportWallAd() override { return walls; }
    bool purchase = false;
    bool video = false;
    bool comment = false;
    bool walls = true;
};

// A product that sells both of the base's tools.
class ToolShop : public QYShopManagerBase {
public:
    engine::Array* initToolsInfoKeysArray() override {
        engine::Array* keys = engine::Array::create();
        for (const char* key : {"wangyj", "shijian"}) keys->add(engine::String::create(key));
        return keys;
    }
};

// A property list of text values.
inline std::string plist(const std::map<std::string, std::string>& values) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : values) out += "\t<key>" + key + "</key>\n\t<string>" + value + "</string>\n";
    return out + "</dict>\n</plist>\n";
}

class ShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::resetAll();
        engine::FileUtils& files = engine::FileUtils::shared();
        files.setPackageRoot(package_.path());
        files.setWritablePath(writable_.path());
        engine::StoredSettings::shared().resetForTests();
        texts()->resetForTests();
        engine::Clock::set(kNow);
        package_.write("main.plist", plist({{"present_get", "got %d %s"},
                                            {"goldcoin", "coins"},
                                            {"tools_life", "life about"},
                                            {"tools_life_name", "life"},
                                            {"tools_add_time", "time about"},
                                            {"tools_time_name", "time"},
                                            {"shore_tool", "game time"},
                                            {"shore_comment", "rate us for %d %s"},
                                            {"store_bt_comment", "rate"},
                                            {"store_bt_comment_fi", "rated"},
                                            {"shore_firstcost", "first purchase: %d %s more"},
                                            {"shore_cost", "buy"},
                                            {"shore_gain_fi", "collect"},
                                            {"watch_ad1", "watch a video for %d %s"},
                                            {"watch_ad3", "videos pay %d %s"},
                                            {"watch_ad_bt", "watch"},
                                            {"open_dcp_msg", "survey for %d %s"},
                                            {"open_dcp", "go"},
                                            {"open_addwx_msg", "follow us for %d %s"},
                                            {"store_bt_down", "download"},
                                            {"freecoin", "free coins 100%%"},
                                            {"open", "open"}}));
        package_.write("Localizable.plist", plist({{"diplayTitle", "Idioms"}}));
        setConfig({});
        // The configuration getters make the process's server protocol manager, whose refresh
        // would go to the product's hosts once the worker runs: it is dropped unrun.
        QYRegisterManager::Instance();
        QYThreadManager::Instance()->resetForTests();
        // The cache keeps its map for the process: the shop's keys back to a known state.
        cache()->putInt(0, kPurchaseTimeKey);
        cache()->putInt(0, "purchase.update.time");
        app_.purchase = app_.video = app_.comment = false;
        app_.walls = true;
        engine::Application::setTargetPlatform(3);
    }
    void TearDown() override {
        engine::Application::resetForTests();
        engine::Clock::resetForTests();
        texts()->resetForTests();
        engine::PlatformMessageBox::resetForTests();
        engine::StoredSettings::shared().resetForTests();
        engine::FileUtils::shared().resetForTests();
    }

    // The built-in configuration: the shop's keys at these values, changed by `values`.
    void setConfig(const std::map<std::string, std::string>& values) {
        std::map<std::string, std::string> config = {
            {"tcoin", "150"},      {"present_num", "7"}, {"ttimec", "4"},      {"ttimeg", "25"},
            {"commentcoin", "0"},  {"firstpaycoin", "0"}, {"watchAdGold", "0"}, {"watchAdDescIndex", "1"},
            {"dcpcost", "0"},      {"dcpurl", ""},       {"weixincost", "0"},  {"weixinurl", ""},
            {"ad_wall", ""},
        };
        for (const auto& [key, value] : values) config[key] = value;
        package_.write("AppParameter.plist", plist(config));
        texts()->resetForTests();
    }

    static QYConfigCachaManager* cache() { return QYConfigCachaManager::Instance(); }
    static interior::QYLocalizationFileManager* texts() { return interior::QYLocalizationFileManager::Instance(); }
    static engine::StoredSettings& store() { return engine::StoredSettings::shared(); }

    // The value the settings cache saved under key, read back from the stored text; "<none>"
    // when the stored text has no such entry.
    static std::string storedCacheValue(const std::string& key) {
        Json::Value root;
        if (!parse(store().rawText(kCacheStoreKey), root) || !root.isArray()) return "<none>";
        for (const Json::Value& entry : root)
            if (entry.isObject() && entry["key"].asString() == key) return entry["value"].asString();
        return "<none>";
    }

    static bool parse(const std::string& text, Json::Value& out) {
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        return reader->parse(text.data(), text.data() + text.size(), &out, nullptr);
    }

    static std::vector<std::string> shownTexts() {
        std::vector<std::string> out;
        for (const engine::ShownMessageBox& box : engine::PlatformMessageBox::shown())
            out.push_back(box.title + ": " + box.text);
        return out;
    }

    testsupport::TempDir package_;
    testsupport::TempDir writable_;
    ShopTestApp app_;
    engine::LogCapture log_{/*quiet=*/true};
};

using testsupport::Owned;

}  // namespace shoptest
