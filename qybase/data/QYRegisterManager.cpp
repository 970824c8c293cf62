#include "data/QYRegisterManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "data/QYPushAppManager.h"
#include "data/QYServerJson.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/StoredSettings.h"
#include "engine/Values.h"
#include "util/CScopeGuard.h"
#include "util/CUtils.h"
#include "util/DeviceUtils.h"
#include "util/OSUtils.h"
#include "util/OSUtilsUmeng.h"
#include "util/ProductSettings.h"
#include "util/QYConfigCachaManager.h"
#include "util/QYDownloadManager.h"
#include "util/QYLocalizationFileManager.h"
#include "util/QYThreadManager.h"
#include "util/Utils.h"

namespace {

const char kCmdPath[] = "/common/cmd.php?";
const char kSourcePath[] = "qybase/data/QYRegisterManager";
// fatalAssert() gets one of these with kSourcePath when a setting is missing, so the report tells
// which getter asked. They are fixed labels and need not follow the code when it moves.
constexpr int kLineConfigString = 381;
constexpr int kLineConfigInt = 404;
constexpr int kLineConfigDouble = 445;
constexpr int kRegisterEverySeconds = 100;
constexpr int kPasses = 3;

int64_t now() { return engine::Clock::nowSeconds(); }

#if TOVARINE_TEST_SEAMS
struct Seams {
    std::mutex mutex;
    QYRegisterManager::FactsSource facts;
    QYRegisterManager::EventSink events;
    QYRegisterManager::Sleeper sleeper;
};

Seams& seams() {
    static Seams* s = new Seams;  // the worker may still read it while statics go
    return *s;
}

// Returns a copy taken under the mutex, so the caller runs the function with the mutex free: a
// seam may be replaced during a long call, or replace seams itself, without a deadlock.
template <class F>
F seam(F Seams::*which) {
    std::lock_guard<std::mutex> lock(seams().mutex);
    return seams().*which;
}
#endif

// A null object and one of another type both give "", since dynamic_cast yields null for each.
std::string textOf(engine::RefCounted* object) {
    auto* text = dynamic_cast<engine::String*>(object);
    return text != nullptr ? text->str() : std::string();
}

}  // namespace

// Construction

QYRegisterManager::QYRegisterManager() { construct(true); }

#if TOVARINE_TEST_SEAMS
QYRegisterManager::QYRegisterManager(TestInstance) { construct(false); }
#endif

void QYRegisterManager::construct(bool processInstance) {
    m_lastup = 0;
    m_app_comment = false;
    m_version_num = Utils::getVersionNumByString(requestFacts().appVersion);
    m_record = new STRegisterConfInfo();
    m_server_params = new engine::Dictionary();
    m_last_register_time = 0;
    m_last_conf_time = 0;
    m_process_instance = processInstance;
    if (processInstance) {
        markNotHeap();  // a function-local static: never deleted by a release
        QYThreadManager::Instance()->setAppFactsRefresh(this, engine::handler(&QYRegisterManager::goInitBack));
    }

    QYNotifyManager::Instance()->registerNotify(this);
    // The recommended apps follow the process's own manager: made with their stored list at the
    // first main-thread drain, fetched at the end of each refresh. Not made here: the stored list's
    // own entry is localized by the stage store's language, and a store made now would ask for this
    // manager while it is still being made.
    if (processInstance)
        QYThreadManager::Instance()->FuncToMain(this, engine::handler(&QYRegisterManager::createRecommendedApps),
                                                nullptr);
    engine::log("QYRegisterManager gogo register %p", static_cast<void*>(this));
    loadConf();

    // The last accepted configuration is in force before the first refresh.
    std::string stored = engine::StoredSettings::shared().getString("conf_data", "");
    if (!stored.empty()) parseServerConfig(stored);
    checkUpdate();
}

QYRegisterManager::~QYRegisterManager() {
    // The waiting worker must not queue the facts refresh on a manager that is gone.
    if (m_process_instance) QYThreadManager::Instance()->setAppFactsRefresh(nullptr, nullptr);
    delete m_record;
    m_record = nullptr;
    QYNotifyManager::Instance()->unregisterNotify(this);
    m_server_params->release();
}

#if TOVARINE_TEST_SEAMS
STRegisterConfInfo* QYRegisterManager::swapRecordForTests(STRegisterConfInfo* record) {
    STRegisterConfInfo* old = m_record;
    m_record = record;
    return old;
}
#endif

// Seams over the facade, analytics and the worker's sleep

QYRequestFacts QYRegisterManager::requestFacts() {
#if TOVARINE_TEST_SEAMS
    // A test source replaces the whole set of facts, so none of the device calls below is made.
    if (FactsSource source = seam(&Seams::facts)) return source();
#endif
    QYRequestFacts facts;
    facts.appId = DeviceUtils::getAppID();
    facts.appVersion = DeviceUtils::getAppVersion();
    facts.deviceName = DeviceUtils::getDeviceName();
    facts.channel = OSUtils::getUmengChannel();
    facts.simCountry = DeviceUtils::getAppCountryCode();
    facts.languageCode = DeviceUtils::getLanguageCode();
    facts.countryCode = DeviceUtils::getCountryCode();
    facts.preferredLanguage = DeviceUtils::getPreferredLanguage();
    facts.deviceId = DeviceUtils::getDeviceId();
    facts.timeZone = DeviceUtils::localTimeZone();
    return facts;
}

void QYRegisterManager::sendEvent(const std::string& eventId, const std::string& label) {
#if TOVARINE_TEST_SEAMS
    if (EventSink sink = seam(&Seams::events)) {
        sink(eventId, label);
        return;
    }
#endif
    OSUtilsUmeng::event(eventId, label);
}

void QYRegisterManager::sleepSeconds(int seconds) {
#if TOVARINE_TEST_SEAMS
    if (Sleeper sleeper = seam(&Seams::sleeper)) {
        sleeper(seconds);
        return;
    }
#endif
    // In slices, so that a stopping worker does not sleep out the whole pause.
    using SteadyClock = std::chrono::steady_clock;
    // The steady clock keeps the pause right when the device's time is changed. With slices of at
    // most 100 ms, a stop is noticed about a tenth of a second after it is set, and a pause of
    // zero or less returns at once.
    const SteadyClock::time_point end = SteadyClock::now() + std::chrono::seconds(seconds);
    while (!Thread::isExit()) {
        SteadyClock::duration left = end - SteadyClock::now();
        if (left <= SteadyClock::duration::zero()) break;
        std::this_thread::sleep_for(std::min<SteadyClock::duration>(left, std::chrono::milliseconds(100)));
    }
}

#if TOVARINE_TEST_SEAMS
void QYRegisterManager::setFactsSourceForTests(FactsSource source) {
    std::lock_guard<std::mutex> lock(seams().mutex);
    seams().facts = std::move(source);
}

void QYRegisterManager::setEventSinkForTests(EventSink sink) {
    std::lock_guard<std::mutex> lock(seams().mutex);
    seams().events = std::move(sink);
}

void QYRegisterManager::setSleeperForTests(Sleeper sleeper) {
    std::lock_guard<std::mutex> lock(seams().mutex);
    seams().sleeper = std::move(sleeper);
}
#endif

// Configuration getters

bool QYRegisterManager::serverText(const std::string& key, std::string& text) {
    engine::RefCounted* value = m_server_params->get(key);
    // Absent is not the same as empty: for a key the server sent with "" this method returns true,
    // so configText() gives "" and does not turn to the built-in table.
    if (value == nullptr) return false;
    text = textOf(value);
    return true;
}

std::string QYRegisterManager::configText(const std::string& key, int line) {
    std::string text;
    if (serverText(key, text)) return text;
    // "NULL" is the marker asked for when the table has no such key, so a table entry holding just
    // that word would count as missing too.
    text = interior::QYLocalizationFileManager::Instance()->localizedStringForKey(key, "NULL", "AppParameter");
    // In neither the server's values nor the built-in table: a broken build.
    if (text == "NULL") engine::fatalAssert(kSourcePath, line);
    return text;
}

// The default is returned only when there is no dictionary, and construct() makes one. It does not
// cover a missing key: that goes to the built-in table and, if absent there too, to fatalAssert().
// The same holds for the string and double getters.
int QYRegisterManager::getConfigInt(const std::string& key, int defaultValue) {
    if (m_server_params == nullptr) return defaultValue;
    return CUtils::toInt(configText(key, kLineConfigInt));
}

std::string QYRegisterManager::getConfigString(const std::string& key, const std::string& defaultValue) {
    if (m_server_params == nullptr) return defaultValue;
    return configText(key, kLineConfigString);
}

double QYRegisterManager::getConfigDouble(const std::string& key, double defaultValue) {
    if (m_server_params == nullptr) return defaultValue;
    // strtod() reads the leading number and gives 0 for text without one: "1.5x" reads as 1.5 and
    // "abc" as 0.
    return std::strtod(configText(key, kLineConfigDouble).c_str(), nullptr);
}

// Here the default does cover a missing key, and the built-in table is not asked, so this getter
// suits keys that the table may lack.
int QYRegisterManager::getConfigIntOnlyServer(const std::string& key, int defaultValue) {
    std::string text;
    if (m_server_params == nullptr || !serverText(key, text)) return defaultValue;
    return CUtils::toInt(text);
}

// Request head and device pairs

std::string QYRegisterManager::getcmdHead(const std::string& path, const std::string& host) {
    QYRequestFacts facts = requestFacts();  // the facade's own lock, before ours
    int version = 0;
    int uid = 0;
    {
        CScopeGuard guard(m_lock);
        // The host may give the app version only after launch.
        if (m_version_num == 0) m_version_num = Utils::getVersionNumByString(facts.appVersion);
        // Copied out so that the encoding and formatting below run without the lock.
        version = m_version_num;
        uid = m_record != nullptr ? m_record->m_uid : 0;
    }
    using Encode = std::string (*)(const std::string&);
    Encode encode = &QYDownloadManager::percentEncode;
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "http://%s%sv=%d&uid=%d&appid=%s&appv=%s&dvc=%s&dvn=%d&chan=%s", host.c_str(),
                  path.c_str(), version, uid, encode(facts.appId).c_str(), encode(facts.appVersion).c_str(),
                  encode(facts.deviceName).c_str(), Utils::getDeviceType(), encode(facts.channel).c_str());
    return buffer;
}

std::string QYRegisterManager::getcmdHead(const std::string& path) {
    std::string host;
    {
        CScopeGuard guard(m_lock);
        // After an accepted registration this is the host that answered it. It is copied and the
        // lock released first, as the other overload takes the lock itself.
        host = m_record->m_commonhost;
    }
    return getcmdHead(path, host);
}

std::map<std::string, std::string> QYRegisterManager::devicePairs(const QYRequestFacts& facts) {
    // The first non-empty of three is sent: macaddress(), the device id, then the random id, which
    // is not empty once loadConf() has run.
    std::string sim = Utils::macaddress();
    if (sim.empty()) sim = facts.deviceId;
    if (sim.empty()) {
        CScopeGuard guard(m_lock);
        sim = m_rndsim;
    }
    return {
        {"acc", facts.simCountry},
        {"cc", facts.languageCode},
        {"lc", facts.countryCode},
        {"lg", facts.preferredLanguage},
        {"sim", sim},
        {"zone", facts.timeZone},
    };
}

// The refresh road (worker)

void QYRegisterManager::queueRefresh() {
    // A launch, a return to the foreground and a new token all end up here. The configuration is
    // fetched each time, while appRegister() limits how often the app registers.
    QYThreadManager::Instance()->FuncToBack(this, engine::handler(&QYRegisterManager::updateConfig), nullptr, false);
}

void QYRegisterManager::updateConfig(engine::RefCounted* /*unused*/) {
    try {
        engine::log("go sleep %f", CUtils::get_exact_time());
        sleepSeconds(1);
        engine::log("go sleep finish %f", CUtils::get_exact_time());
        updateConfigFromNet();
        appRegister();
        if (m_process_instance) {
            if (QYPushAppManager* apps = QYPushAppManager::madeInstance())
                apps->LoadData();
            else
                engine::log("QYRegisterManager: the recommended apps are not made yet; their list waits");
        }
    } catch (const std::exception&) {
        engine::log("exceptions");
    } catch (...) {
        engine::log("unkown error");
    }
}

// Calls the exchange with one host at a time until it returns 1 or more; 0 and -1 both mean "try
// the next". The order is first and second, three times over, then the fallback: at most seven
// calls. If none succeeds, the last result is returned.
int QYRegisterManager::overHosts(int (QYRegisterManager::*exchange)(const std::string& host)) {
    const std::string first = ProductSettings::get("server.host.first");
    const std::string second = ProductSettings::get("server.host.second");
    // Once the worker is told to stop, the app is ending: no further host is asked (an exchange
    // can hold the worker for the network's time-outs while the process exits).
    auto ask = [this, exchange](const std::string& host) { return Thread::isExit() ? 0 : (this->*exchange)(host); };
    int result = 0;
    for (int pass = 1; pass <= kPasses; ++pass) {
        result = ask(first);
        if (result >= 1) return result;
        result = ask(second);
        if (result >= 1) return result;
        // Pauses of 10, 20 and 30 seconds: with no reachable host, 60 seconds are spent here
        // before the fallback is asked. Once the worker is told to stop, the pause ends early and
        // ask() gives 0, so the remaining rounds run through without a network call.
        sleepSeconds(10 * pass);
    }
    result = ask(ProductSettings::get("server.host.fallback"));
    if (Thread::isExit()) engine::log("QYRegisterManager: the worker is stopping; no further host is asked");
    return result;
}

// The pointer's type picks the overload that takes a host, so this does not call itself.
int QYRegisterManager::updateConfigFromNet() { return overHosts(&QYRegisterManager::updateConfigFromNet); }

int QYRegisterManager::updateConfigFromNet(const std::string& host) {
    std::string url = getcmdHead(kCmdPath, host) + "&cmd=CONF";
    std::map<std::string, std::string> pairs = devicePairs(requestFacts());
    std::string answer;
    if (!QYDownloadManager::Instance()->download_file(answer, url, pairs) || answer.empty()) {
        engine::log("updateConfigFromNet query=%s fail", url.c_str());
        // The label names the host and the kind of failure: "/f1" for no answer or an empty one;
        // the registration adds "/f2" for text that is not JSON and "/f3" for a null value.
        QYThreadManager::Instance()->FuncToMain(this, engine::handler(&QYRegisterManager::updateConfigFail),
                                                new engine::String(host + "/f1"));
        return 0;
    }
    engine::log("updateConfigFromNet query=%s succ filedata=[%s] ", url.c_str(),
                QYServerJson::maskSecretsForLog(answer).c_str());
    // Only the arrival is judged on the worker: 1 goes back without waiting for the main thread to
    // parse the text, so a malformed configuration is dropped there and no other host is asked for
    // it. The host travels with the text because the event label needs it.
    QYThreadManager::Instance()->FuncToMain(this, engine::handler(&QYRegisterManager::updateConfigSucc),
                                            new QYServerAnswer(host, answer));
    return 1;
}

int QYRegisterManager::appRegister() {
    int64_t last = 0;
    {
        CScopeGuard guard(m_lock);
        last = m_last_register_time;
    }
    // With last = 1000, a refresh at 1099 does nothing and one at 1100 registers.
    // appRegisterFinish() sets the time only for an accepted answer, so failed attempts do not
    // hold back the next one.
    if (now() - last < kRegisterEverySeconds) return 0;
    engine::log("QYRegisterManager::appRegister succ m_last_register_time=%d", static_cast<int>(last));
    return overHosts(&QYRegisterManager::appRegisterByHost);
}

int QYRegisterManager::appRegisterByHost(const std::string& host) {
    std::string url = getcmdHead(kCmdPath, host) + "&cmd=APPUPDATE";
    std::map<std::string, std::string> pairs = devicePairs(requestFacts());
    std::string token;
    {
        CScopeGuard guard(m_lock);
        // A token still to be reported goes first; otherwise the reported one is sent again, so a
        // registration carries a token whenever one is known.
        token = !m_pending_token.empty() ? m_pending_token : m_reported_token;
    }
    if (!token.empty()) {
        engine::log("tokenid=%s", token.c_str());
        pairs["token"] = token;
    }
    std::string answer;
    auto fail = [this, &host](const char* suffix, int result) {
        QYThreadManager::Instance()->FuncToMain(this, engine::handler(&QYRegisterManager::appRegisterFail),
                                                new engine::String(host + suffix));
        return result;
    };
    if (!QYDownloadManager::Instance()->download_file(answer, url, pairs) || answer.empty()) return fail("/f1", 0);
    engine::log("appRegisterByHost query=%s get:%s", url.c_str(), QYServerJson::maskSecretsForLog(answer).c_str());
    Json::Value parsed;
    // Parsed here only to decide whether to go on to the next host: in overHosts() a -1 counts as
    // a failure just as 0 does.
    switch (QYServerJson::parse(answer, parsed)) {
        case QYServerJson::Parsed::NotJson: return fail("/f2", -1);
        case QYServerJson::Parsed::Null: return fail("/f3", -1);
        case QYServerJson::Parsed::Value: break;
    }
    {
        CScopeGuard guard(m_lock);
        // Must be stored before the hand-off below, because appRegisterFinish() receives only the
        // text and reads the host from here.
        m_register_host = host;
    }
    QYThreadManager::Instance()->FuncToMain(this, engine::handler(&QYRegisterManager::appRegisterFinish),
                                            new engine::String(answer));
    return 1;
}

// Answers (main thread)

void QYRegisterManager::updateConfigFail(engine::RefCounted* label) { sendEvent("upc", textOf(label)); }

void QYRegisterManager::updateConfigSucc(engine::RefCounted* object) {
    auto* answer = dynamic_cast<QYServerAnswer*>(object);
    if (answer == nullptr) return;
    // Every answer that arrived counts, before it is read.
    sendEvent("upc", answer->host + "/s");
    if (!parseServerConfig(answer->text)) return;
    engine::StoredSettings::Batch batch;  // the answer and the time it came in one write
    engine::StoredSettings& store = engine::StoredSettings::shared();
    store.setString("conf_data", answer->text);
    store.flush();
    m_last_conf_time = now();
    saveConf();
}

bool QYRegisterManager::parseServerConfig(const std::string& text) {
    engine::log("parseServerConfig data=%s", QYServerJson::maskSecretsForLog(text).c_str());
    Json::Value root;
    switch (QYServerJson::parse(text, root)) {
        case QYServerJson::Parsed::NotJson:
            engine::log("parseServerConfig can't parse json");
            return false;
        case QYServerJson::Parsed::Null:
            engine::log("parseServerConfig data is empty");
            return false;
        case QYServerJson::Parsed::Value: break;
    }
    if (!root.isArray()) {
        engine::log("parseServerConfig data not array");
        return false;
    }
    // Reached only when the text is an array, so a broken answer leaves the values in force. From
    // here the new list replaces the old one whole: a key it lacks falls back to the built-in
    // table, and [] empties the dictionary yet returns true. No lock is taken, so the getters must
    // not run beside this on another thread.
    m_server_params->clear();
    for (const Json::Value& element : root) {
        if (!element.isObject()) {
            engine::log("parseServerConfig data not object");
            continue;
        }
        std::string key;
        std::string value;
        // An element whose "k" or "v" cannot be read is passed over, and the rest of the list
        // still counts.
        if (!QYServerJson::stringMember(element, "k", key, true) || !QYServerJson::stringMember(element, "v", value, true))
            continue;
        engine::log("解析配置: %s %s", key.c_str(),
                    ProductSettings::isSecretName(key) ? ProductSettings::mask(value).c_str() : value.c_str());
        auto* text = new engine::String(value);
        m_server_params->set(key, text);
        // Gives up the creating reference; the dictionary's own hold keeps the text alive.
        text->release();
    }
    return true;
}

void QYRegisterManager::appRegisterFail(engine::RefCounted* label) {
    sendEvent("reg", textOf(label));
    engine::log("appRegisterFail");
}

void QYRegisterManager::appRegisterFinish(engine::RefCounted* object) {
    std::string registerHost;
    {
        CScopeGuard guard(m_lock);
        registerHost = m_register_host;
    }
    // Sent before the text is checked, so "/s" counts an answer that arrived even if one of the
    // returns below then drops it.
    sendEvent("reg", registerHost + "/s");
    std::string text = textOf(object);
    engine::log("appRegisterFinish=%p %s", static_cast<void*>(object), QYServerJson::maskSecretsForLog(text).c_str());
    // Parsed a second time because only the text crossed over from the worker.
    Json::Value answer;
    switch (QYServerJson::parse(text, answer)) {
        case QYServerJson::Parsed::NotJson:
            engine::log("QYRegisterManager::appRegisterFinish what happen");
            return;
        case QYServerJson::Parsed::Null:
            engine::log("QYRegisterManager::appRegisterFinish what happen empty");
            return;
        case QYServerJson::Parsed::Value: break;
    }
    // An answer of another JSON type is no record: the stored one stays as it was.
    if (!answer.isObject()) {
        engine::log("QYRegisterManager::appRegisterFinish not object");
        return;
    }
    bool changed = false;
    {
        CScopeGuard guard(m_lock);
        // Under the lock, since getcmdHead() may be reading the record on the worker. The result
        // decides whether observers are told below.
        changed = m_record->parse_from_json(answer);
    }
    m_record->saveConf(answer);
    {
        // Later commands go to the host that answered; the stored hosts stay the server's.
        CScopeGuard guard(m_lock);
        m_record->m_apphost = registerHost;
        m_record->m_commonhost = registerHost;
    }
    if (changed) {
        engine::log("开始通知更新广告");
        // Posted after the hosts are set and with the lock released, so an observer sees the
        // finished record and can itself call methods that lock, such as getcmdHead().
        engine::NotificationCenter::shared().post("rigister_conf_update", nullptr);
    }
    {
        CScopeGuard guard(m_lock);
        m_last_register_time = now();
        if (!m_pending_token.empty()) {
            m_reported_token = m_pending_token;
            m_pending_token.clear();
        }
    }
    saveConf();
}

// Tokens, login streak, listener

void QYRegisterManager::setCurDeviceToken(const std::string& token) {
    // An empty id would replace a real token still to be reported.
    if (token.empty()) {
        engine::log("QYRegisterManager::setCurDeviceToken an empty token is ignored");
        return;
    }
    {
        CScopeGuard guard(m_lock);
        if (token == m_reported_token) {
            // Released early so that the log call runs outside the lock.
            guard.Unlock();
            engine::log("reported");
            return;
        }
        m_pending_token = token;
    }
    // Stored before the refresh is queued: if the app ends before the server has answered,
    // loadConf() brings the token back as still pending at the next launch.
    saveConf();
    queueRefresh();
}

void QYRegisterManager::checkUpdate() {
    engine::log("QYRegisterManager::checkUpdate");
    std::string today = Utils::getDateBeforeNow(0);
    // The calendar day before, so that a 23-hour daylight-saving day does not break the streak.
    std::string yesterday = Utils::getDateOfDayBefore();
    QYConfigCachaManager* cache = QYConfigCachaManager::Instance();
    std::string last = cache->get("last_login", std::string("--"));
    int streak = cache->get("login_on_end", 1);
    if (last != today) {
        // With a stored streak of 4, a last login yesterday gives 5, while an older one or the
        // first-run mark "--" gives 1. At INT32_MAX the count restarts at 1 instead of
        // overflowing. A second call on the same day changes nothing and sends no event.
        streak = (last == yesterday && streak < INT32_MAX) ? streak + 1 : 1;
        cache->putInt(streak, "login_on_end");
        cache->putString(today, "last_login", true);
        sendEvent("loe", std::to_string(streak));
    }
    // Outside the date check, so the server is asked on each launch and each return to the
    // foreground, not once a day.
    queueRefresh();
}

// Runs when the thread manager performs the facts refresh that construct() registers, which it
// does for the process instance only.
void QYRegisterManager::goInitBack(engine::RefCounted* /*unused*/) { OSUtils::Init(); }

void QYRegisterManager::createRecommendedApps(engine::RefCounted* /*unused*/) { QYPushAppManager::Instance(); }

void QYRegisterManager::reportDownloadApp(const std::string& /*appid*/, const std::string& /*url*/) {
    engine::log("QYRegisterManager::reportDownloadApp");
}

// Nothing is stopped or saved here; a refresh under way is left to go on.
void QYRegisterManager::onAppExit() { engine::log("onAppExit"); }

void QYRegisterManager::onAppEnter() {
    engine::log("onAppEnter");
    // The day may have changed while the app was in the background, so the login streak is counted
    // here as well as at launch.
    checkUpdate();
}

// Stored members

void QYRegisterManager::loadConf() {
    QYConfigCachaManager* cache = QYConfigCachaManager::Instance();
    std::string rndsim = cache->get("base.rndsim", std::string());
    int lastup = cache->get("base.lastup", 0);
    bool comment = cache->get("base.app_comment", 0) != 0;
    int confTime = cache->get("base.update.conf.time", 0);
    std::string reported = cache->get("reported.device.token", std::string());
    std::string pending = cache->get("need.report.device.token", std::string());
    // Made when nothing is stored: the seconds, "_" and a number from 0 to 99998, such as
    // "1700000000_4321". It is kept for later launches only once saveConf() has run.
    if (rndsim.empty()) rndsim = std::to_string(static_cast<int>(now())) + "_" + std::to_string(lrand48() % 99999);
    // Taken only now, so that the cache is read without holding the lock.
    CScopeGuard guard(m_lock);
    m_rndsim = rndsim;
    m_lastup = lastup;
    m_app_comment = comment;
    m_last_conf_time = confTime;
    m_reported_token = reported;
    m_pending_token = pending;
}

void QYRegisterManager::saveConf() {
    std::string rndsim, reported, pending;
    {
        // The texts are copied under the lock because the worker reads them too; the numbers saved
        // below are not used on the worker's path.
        CScopeGuard guard(m_lock);
        rndsim = m_rndsim;
        reported = m_reported_token;
        pending = m_pending_token;
    }
    QYConfigCachaManager* cache = QYConfigCachaManager::Instance();
    cache->putString(rndsim, "base.rndsim");
    cache->putInt(m_lastup, "base.lastup");
    cache->putInt(m_app_comment ? 1 : 0, "base.app_comment");
    cache->putInt(static_cast<int>(m_last_conf_time), "base.update.conf.time");
    cache->putString(reported, "reported.device.token");
    cache->putString(pending, "need.report.device.token");
    cache->saveConf();
}

// Update hint and close-button flags

bool QYRegisterManager::needUpdateApp() {
    if (m_record == nullptr) return false;
    // Both values are in seconds. With m_lastup at 1000 and a space of 500, the hint is held back
    // up to 1500 and may show from 1501. m_lastup is 0 until saveUpdateApp() has run once, so in
    // practice a first hint is not held back.
    return now() - m_lastup > m_record->m_notify_space && m_record->needUpdateApp();
}

void QYRegisterManager::saveUpdateApp() {
    // Starts the waiting time of needUpdateApp() anew; saving it makes the wait hold across a
    // restart.
    m_lastup = static_cast<int>(now());
    saveConf();
}

void QYRegisterManager::updateToAimView() {
    // Without a URL there is nowhere to send the user, so the call does nothing.
    if (m_record == nullptr || m_record->m_costversionurl.empty()) return;
    std::string title = interior::QYLocalizationFileManager::Instance()->localizedStringForKey("diplayTitle", "", "");
    DeviceUtils::gotoDownApp(m_record->m_costversionurl, title, requestFacts().appId);
}

// Without a record an ad may be closed, while the flag read by the next method counts as off.
bool QYRegisterManager::canCloseAd() { return m_record == nullptr || m_record->m_adclose; }

bool QYRegisterManager::isSmalCloseButton() { return m_record != nullptr && m_record->m_smflag; }

// True when the worker did not end at exit. Such a worker may still be inside updateConfig(),
// using this object's lock and members, so the object must outlive it.
bool QYRegisterManager::leftAtExit() { return !QYThreadManager::workerEndedAtExit(); }
