/*
 * Builds a closed world around the registration manager, so that its suites run without the real
 * network, device facts or long waits. SetUp first gives the file, settings and language
 * singletons a temporary folder, then installs the hooks that answer facts and record events and
 * sleeps; launch() comes after that, because constructing a manager already queues work. That work
 * runs on another thread, so the recorded events, the sleeps and the facts hook go through one
 * mutex, and tests call settle() before they look at results. TearDown goes the other way: it
 * waits for the worker, releases the managers and only then removes the hooks that point into the
 * fixture. The free functions at the end build the server answers that the tests script.
 */
#include "QYRegisterManagerFixture.h"

#include <json/json.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>

#include "data/STRegisterConfInfo.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/StoredSettings.h"
#include "engine/Testing.h"
#include "util/ProductSettings.h"
#include "util/QYConfigCachaManager.h"
#include "support/SettleWorker.h"
#include "util/QYThreadManager.h"

namespace register_test {

std::ostream& operator<<(std::ostream& out, const Event& e) { return out << e.id << " " << e.label; }

QYRequestFacts testFacts() {
    QYRequestFacts facts;
    facts.appId = "com.tovarine.idioms";
    facts.appVersion = "2.5";
    facts.deviceName = "Mi 9 & Co=Pro 小米";
    facts.channel = "官方 渠道&x=1";
    facts.simCountry = "cn";
    facts.languageCode = "zh";
    facts.countryCode = "CN";
    facts.preferredLanguage = "zh-CN";
    facts.deviceId = "a1 b2=c3&d4_ad";
    facts.timeZone = "Asia/Shanghai";
    return facts;
}

// Tests with a table of cases call this for each row as well, because the cache is a singleton and
// would carry values from one row to the next. The day "--" with a streak of 1 stands for no login
// so far.
void resetOwnedCacheKeys() {
    QYConfigCachaManager* cache = QYConfigCachaManager::Instance();
    for (const char* key : {"reported.device.token", "need.report.device.token", "base.rndsim", "base.nick",
                            "base.ghost", "base.apphost"})
        cache->putString("", key);
    for (const char* key : {"base.lastup", "base.app_comment", "base.update.conf.time", "base.headimg", "base.adtype"})
        cache->putInt(0, key);
    cache->putString("--", "last_login");
    cache->putInt(1, "login_on_end");
}

void RegisterTest::SetUp() {
    engine::testing::resetAll();
    engine::FileUtils& files = engine::FileUtils::shared();
    // The roots must be set before the settings and tables are written and read below, since both
    // live under package/.
    files.setPackageRoot(dir_.mkdir("package/"));
    files.setWritablePath(dir_.mkdir("writable/"));
    engine::StoredSettings::shared().resetForTests();
    writeProductSettings();
    interior::QYLocalizationFileManager::Instance()->resetForTests();
    interior::QYLocalizationFileManager::Instance()->setLanguageSource(&language_);
    // The server answers in the tests use other values for these keys, for example 250 for tcoin,
    // so a result of 100 shows that the table was used.
    writeTable("AppParameter_cn.plist", {{"tcoin", "100"}, {"dcpurl", "http://cn"}, {"loe_per_day_money", "20"}});
    resetOwnedCacheKeys();

    facts_ = testFacts();
    // The hooks capture this fixture and can be called from the worker thread, hence the lock
    // around each access and the need to clear them in TearDown.
    QYRegisterManager::setFactsSourceForTests([this] {
        std::lock_guard<std::mutex> lock(mutex_);
        return facts_;
    });
    QYRegisterManager::setEventSinkForTests([this](const std::string& id, const std::string& label) {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back({id, label});
    });
    // Only notes the length and returns at once, so a retry road with waits of 10, 20 and 30
    // seconds takes no real time.
    QYRegisterManager::setSleeperForTests([this](int seconds) {
        std::lock_guard<std::mutex> lock(mutex_);
        sleeps_.push_back(seconds);
    });
    QYBackThread::setAppFactSources([] { return std::string("com.tovarine.idioms"); },
                                    [] { return std::string("official"); });
    // Ignores the requested time and sleeps one millisecond, which keeps the wait for the facts
    // short but still lets other threads run.
    QYBackThread::setFactsWaitSleeperForTests(
        [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    QYThreadManager::Instance();
}

void RegisterTest::TearDown() {
    // Has to come first: a task still running could use a manager or a hook that the next lines
    // take away.
    settle();
    // Gives up the reference that came with new in launch(). The managers stay alive until here,
    // even when a test has launched several.
    for (QYRegisterManager* manager : managers_) manager->release();
    managers_.clear();
    QYRegisterManager::setFactsSourceForTests(nullptr);
    QYRegisterManager::setEventSinkForTests(nullptr);
    QYRegisterManager::setSleeperForTests(nullptr);
    STRegisterConfInfo::setRandomSourceForTests(nullptr);
    engine::setFatalHandler(nullptr);
    interior::QYLocalizationFileManager::Instance()->setLanguageSource(nullptr);
    interior::QYLocalizationFileManager::Instance()->resetForTests();
    ProductSettings::resetForTests();
    engine::StoredSettings::shared().resetForTests();
    engine::Clock::resetForTests();
    engine::FileUtils::shared().resetForTests();
}

// The pointer remains the fixture's, so a test must not release it. The hooks, settings and tables
// that the launch should see have to be in place before the call.
QYRegisterManager* RegisterTest::launch() {
    QYRegisterManager* manager = new TestManager();
    managers_.push_back(manager);
    return manager;
}

void RegisterTest::settle() { testsupport::settleWorker(); }

void RegisterTest::answerEverywhere(const testsupport::HttpAnswer& conf, const testsupport::HttpAnswer& reg) {
    for (auto& s : servers_) {
        s.onCommand("/common/cmd.php", "CONF", conf);
        s.onCommand("/common/cmd.php", "APPUPDATE", reg);
    }
}

std::vector<Event> RegisterTest::events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

// Clears the recorded sleeps too, so that both lists cover the same stretch of a test.
void RegisterTest::clearEvents() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
    sleeps_.clear();
}

std::vector<int> RegisterTest::sleeps() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sleeps_;
}

// Starts from the real settings file, puts in the loopback hosts and applies the changes last, so
// a change can replace even a host. The host test uses this to point a host at an address that
// refuses connections.
void RegisterTest::writeProductSettings(const std::map<std::string, std::string>& changes) {
    std::ifstream in(std::string(TOVARINE_SOURCE_DIR) + "/resources/res/product_settings.json");
    std::stringstream text;
    text << in.rdbuf();
    Json::Value settings;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string all = text.str();
    ASSERT_TRUE(reader->parse(all.data(), all.data() + all.size(), &settings, nullptr));
    settings["server.host.first"] = host(0);
    settings["server.host.second"] = host(1);
    settings["server.host.fallback"] = host(2);
    for (const auto& [name, value] : changes) settings[name] = value;
    dir_.write("package/res/product_settings.json", Json::writeString(Json::StreamWriterBuilder(), settings));
    // Drops the settings already read, so the next reader takes the file just written.
    ProductSettings::resetForTests();
}

// Keys and values go into the XML as they are, so they must not contain characters such as & or <.
void RegisterTest::writeTable(const std::string& file, const std::map<std::string, std::string>& pairs) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [k, v] : pairs) text += "\t<key>" + k + "</key>\n\t<string>" + v + "</string>\n";
    text += "</dict>\n</plist>\n";
    dir_.write("package/" + file, text);
    // Tables read earlier are kept in memory; without this reset a later lookup could still answer
    // from the old file.
    interior::QYLocalizationFileManager::Instance()->resetForTests();
}

// The shares add up to 100 in both lists, 30 and 70, then 50 and 50. Some entries have an empty
// key and others leave the key out, so both forms reach the parser.
std::string fullRegistrationAnswer(int uid) {
    Json::Value answer;
    Json::Value banner(Json::arrayValue);
    banner.append(Json::Value(Json::objectValue));
    banner[0]["ad"] = "gad";
    banner[0]["p"] = 30;
    banner[0]["k1"] = "gad-k1";
    banner[0]["k2"] = "";
    banner.append(Json::Value(Json::objectValue));
    banner[1]["ad"] = "bidu";
    banner[1]["p"] = 70;
    banner[1]["k1"] = "";
    banner[1]["k2"] = "bidu-k2";
    answer["adpct"] = banner;
    Json::Value full(Json::arrayValue);
    full.append(Json::Value(Json::objectValue));
    full[0]["ad"] = "ader";
    full[0]["p"] = 50;
    full.append(Json::Value(Json::objectValue));
    full[1]["ad"] = "mongo";
    full[1]["p"] = 50;
    full[1]["k1"] = "mongo-k1";
    answer["fulladpct"] = full;
    answer["notify_space"] = 3600;
    answer["msg"] = "欢迎";
    answer["cversion"] = "2.6";
    answer["updateurl"] = "http://update.example/";
    answer["forceflag"] = 1;
    answer["appnum"] = 5;
    answer["costversionurl"] = "http://cost.example/";
    answer["apphost"] = "app.example:8080";
    answer["commonhost"] = "common.example:8080";
    answer["ad"] = "gad";
    answer["adclose"] = 0;
    answer["smflag"] = 1;
    answer["augad"] = 2;
    // Each value is "server-" plus its own name, so a test can search stored text or the log for
    // one particular key, such as "server-bdusrt".
    for (const char* key : {"mediation_phn", "mediation_pad", "admkeyph", "admkeypa", "ymkey", "ymsrt", "dmkey", "dmv",
                            "jykey", "aderkey", "anwo2", "sage", "inmbkey", "mobfox", "vpon", "adcn", "mongo", "bdukey",
                            "bdusrt", "ufpkey", "wallkey1", "wallkey2"})
        answer[key] = std::string("server-") + key;
    answer["walladtype"] = 3;
    answer["img"] = 4;
    answer["nick"] = "玩家";
    answer["uid"] = uid;
    return Json::writeString(Json::StreamWriterBuilder(), answer);
}

// The values are strings on purpose, because the configuration getters skip a number. For n = 2
// the list holds key0 with "0" and key1 with "1"; for n = 0 it is an empty array, which is still a
// valid answer.
std::string configurationAnswer(int n) {
    Json::Value answer(Json::arrayValue);
    for (int i = 0; i < n; ++i) {
        Json::Value pair;
        pair["k"] = "key" + std::to_string(i);
        pair["v"] = std::to_string(i);
        answer.append(pair);
    }
    return Json::writeString(Json::StreamWriterBuilder(), answer);
}

// For example, depth 2 gives "[[]]". The brackets always balance, so a parser can object to the
// depth but not to the syntax.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace register_test
