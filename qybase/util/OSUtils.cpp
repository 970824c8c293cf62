#include "util/OSUtils.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "util/CMutex.h"
#include "util/CScopeGuard.h"
#include "util/JavaHost.h"
#include "util/JavaStaticCall.h"
#include "util/ProductSettings.h"
#include "util/Screenshot.h"

namespace {

const char* const kUnfetched = "ppp";
const int kGoldUnfetched = -1000;

// Every fact the facade keeps, with the value that means "not fetched yet".
struct FactCache {
    // One lock for all slots, held while the host is being asked as well.
    CMutex lock;
    std::string deviceName, deviceId, appName, appVersion, appId, timeZone, simCountry, country, channel,
        versionName, dataDirectory, downDirectory, tmpDirectory;
    std::string languageCode;
    int initGold = kGoldUnfetched;
    double screenWidth = 0;
    double screenHeight = 0;
    int wxInstalled = -1;
    int friendsCircle = -1;

    // The text slots have no initializers of their own, so clear() gives them their marker before
    // the first read.
    FactCache() { clear(); }
    void clear() {
        for (std::string* text : {&deviceName, &deviceId, &appName, &appVersion, &appId, &timeZone, &simCountry,
                                  &country, &channel, &versionName, &dataDirectory, &downDirectory, &tmpDirectory})
            *text = kUnfetched;
        languageCode.clear();
        initGold = kGoldUnfetched;
        screenWidth = 0;
        screenHeight = 0;
        wxInstalled = -1;
        friendsCircle = -1;
    }
};

FactCache& facts() {
    static FactCache* cache = new FactCache;  // never destroyed: the worker may read it at exit
    return *cache;
}

// Cached came from the slot, Fetched was asked for and stored by this call, Missing means that the
// asking failed and the output was left alone. Callers choose their log lines by it.
enum class Fetch { Cached, Fetched, Missing };

// The shape of every cached fact: under the facade lock, a fetched value is returned as it is;
// otherwise the host is asked, and its answer stored. A missing method leaves the cache alone.
template <class T, class Unfetched, class Ask>
Fetch cachedFact(T FactCache::*slot, Unfetched unfetched, Ask ask, T& out) {
    FactCache& cache = facts();
    // Held across ask, so two threads cannot fetch the same fact at once. The mutex is not
    // recursive: an ask that read another cached fact would block for ever.
    CScopeGuard guard(cache.lock);
    if (!unfetched(cache.*slot)) {
        out = cache.*slot;
        return Fetch::Cached;
    }
    T answer{};
    if (!ask(answer)) return Fetch::Missing;
    // Stored even when unfetched() still rejects it, such as an empty text without keepEmpty. This
    // caller gets it as Fetched, and the next one asks again.
    cache.*slot = answer;
    out = answer;
    return Fetch::Fetched;
}

// A text fact of the device class. keepEmpty: an empty answer counts as fetched.
Fetch textFact(std::string FactCache::*slot, const javahost::HostMethod& method, bool keepEmpty, std::string& out) {
    return cachedFact(
        slot, [keepEmpty](const std::string& held) { return held == kUnfetched || (!keepEmpty && held.empty()); },
        [&method](std::string& answer) {
            JavaStaticCall call(method);
            return call.callString(answer);
        },
        out);
}

Fetch screenFact(double FactCache::*slot, const javahost::HostMethod& method, double& out) {
    return cachedFact(
        slot, [](double held) { return held < 1; },
        [&method](double& answer) {
            JavaStaticCall call(method);
            return call.callDouble(answer);
        },
        out);
}

Fetch wxFact(int FactCache::*slot, const javahost::HostMethod& method, int& out) {
    return cachedFact(
        slot, [](int held) { return held == -1; },
        [&method](int& answer) {
            JavaStaticCall call(method);
            bool yes = false;
            if (!call.callBoolean(yes)) return false;
            answer = yes ? 1 : 0;
            return true;
        },
        out);
}

// A text fact with its missing value and log lines (null: none).
struct TextFact {
    std::string FactCache::*slot;
    const javahost::HostMethod& method;
    bool keepEmpty;
    // Must not be null, unlike the two log lines: askText turns it into a std::string.
    const char* missingValue;
    const char* fetchedLine;  // after a fetch, followed by the value when fetchedShowsValue
    bool fetchedShowsValue;
    const char* missingLine;
};

std::string askText(const TextFact& fact) {
    std::string value;
    switch (textFact(fact.slot, fact.method, fact.keepEmpty, value)) {
    case Fetch::Cached: break;
    case Fetch::Fetched:
        // The line is passed as an argument to "%s%s", so a percent sign in it or in the value is
        // not read as a conversion.
        if (fact.fetchedLine) engine::log("%s%s", fact.fetchedLine, fact.fetchedShowsValue ? value.c_str() : "");
        break;
    case Fetch::Missing:
        if (fact.missingLine) engine::log("%s", fact.missingLine);
        // The substitute goes to the caller only; the slot keeps its marker.
        return fact.missingValue;
    }
    return value;
}

// Whether the host may fetch the URL and open what it downloads: a non-empty URL whose scheme is
// one of the product setting "url.schemes" (comma-separated; "http,https" when not set). Logs a
// refusal.
bool allowedUrl(const std::string& url) {
    std::string schemes = ProductSettings::has("url.schemes") ? ProductSettings::get("url.schemes") : "http,https";
    const size_t colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!scheme.empty()) {
        size_t start = 0;
        while (start <= schemes.size()) {
            size_t comma = schemes.find(',', start);
            if (comma == std::string::npos) comma = schemes.size();
            std::string allowed = schemes.substr(start, comma - start);
            while (!allowed.empty() && allowed.front() == ' ') allowed.erase(0, 1);
            while (!allowed.empty() && allowed.back() == ' ') allowed.pop_back();
            if (!allowed.empty() && allowed == scheme) return true;
            start = comma + 1;
        }
    }
    engine::log("OSUtils: refused the URL \"%s\": its scheme is not allowed", url.c_str());
    return false;
}

// Both download requests: the same log lines, another bridge method.
int downloadRequest(const javahost::HostMethod& method, const std::string& url, const std::string& title, const std::string& appid) {
    engine::log("OSUtils::goDownUrlAndOpen surl=%s,sname=%s", url.c_str(), title.c_str());
    if (!allowedUrl(url)) return 0;
    JavaStaticCall call(method);
    jint result = 0;
    if (!call.callInt(result, call.text(url), call.text(title), call.text(appid))) {
        engine::log("goDownUrlAndOpen jni:此函数不存在");
        return 0;
    }
    engine::log("goDownUrlAndOpen 开始开启广告了 返回了 %d", static_cast<int>(result));
    return result;
}

}  // namespace

std::string OSUtils::getDeviceName(bool /*ignored*/) {
    return askText({&FactCache::deviceName, javahost::getDeviceName, true, "", nullptr, false, nullptr});
}

std::string OSUtils::getDeviceId() {
    engine::log("begin getDeviceId");
    std::string value;
    switch (textFact(&FactCache::deviceId, javahost::getDeviceId, true, value)) {
    case Fetch::Cached: break;
    case Fetch::Fetched:
        engine::log("begin2 getDeviceId sstr");
        engine::log("begin getDeviceId sstr=%s", value.c_str());
        break;
    case Fetch::Missing: engine::log("begin getDeviceId fail"); return "";
    }
    return value;
}

std::string OSUtils::getAppName() {
    engine::log("begin getAppName");
    return askText({&FactCache::appName, javahost::getAppName, false, "", "begin getAppName succ", false,
                    "begin getAppName fail"});
}

std::string OSUtils::getAppVersion() {
    return askText({&FactCache::appVersion, javahost::getVersionName, false, "", "getVersionName succ", false,
                    "getVersionName fail"});
}

std::string OSUtils::getAppID() {
    return askText({&FactCache::appId, javahost::getAppid, false, "", "OSUtils::getAppID 成功了得到appid=", true,
                    "OSUtils::getAppID 失败了"});
}

std::string OSUtils::localTimeZone() {
    return askText({&FactCache::timeZone, javahost::getTimeZone, false, "", nullptr, false, nullptr});
}

std::string OSUtils::getAppCountryCode() {
    return askText({&FactCache::simCountry, javahost::getSimCountryIso, false, "", nullptr, false, nullptr});
}

std::string OSUtils::getCountryCode() {
    return askText({&FactCache::country, javahost::getCountryCode, false, "", "getCountryCode succ ", true,
                    "getCountryCode fail"});
}

std::string OSUtils::getUmengChannel() {
    std::string value;
    switch (textFact(&FactCache::channel, javahost::getUmengChannel, false, value)) {
    case Fetch::Cached: engine::log("OSUtils::getUmengChannel2 %s ", value.c_str()); break;
    case Fetch::Fetched: engine::log("getUmengChannel succ %s", value.c_str()); break;
    case Fetch::Missing: engine::log("getUmengChannel fail"); return "";
    }
    return value;
}

std::string OSUtils::getVersionName() {
    return askText({&FactCache::versionName, javahost::getVersionName, false, "", "getVersionName succ ", true,
                    "getVersionName fail"});
}

std::string OSUtils::getUserDataDirectory() {
    return askText({&FactCache::dataDirectory, javahost::getUserDataDirectory, false, "", nullptr, false,
                    "getUserDataDirectory fail"});
}

std::string OSUtils::getUserDownDirectory() {
    return askText({&FactCache::downDirectory, javahost::getUserDownDirectory, false, "/tmp", nullptr, false,
                    "getUserDownDirectory fail"});
}

std::string OSUtils::getUserTmpDirectory() {
    return askText({&FactCache::tmpDirectory, javahost::getUserTmpDirectory, false, "/tmp", nullptr, false,
                    "getUserTmpDirectory fail"});
}

int OSUtils::getAndroindInitGold() {
    int value = kGoldUnfetched;
    Fetch got = cachedFact(
        &FactCache::initGold, [](int held) { return held == kGoldUnfetched; },
        [](int& answer) {
            JavaStaticCall call(javahost::getinitGold);
            jint gold = 0;
            if (!call.callInt(gold)) return false;
            answer = gold;
            return true;
        },
        value);
    switch (got) {
    case Fetch::Cached: break;
    case Fetch::Fetched: engine::log("getAndroindInitGold succ get %d", value); break;
    case Fetch::Missing: engine::log("getAndroindInitGold fail"); return kGoldUnfetched;
    }
    return value;
}

double OSUtils::getScreenWidth() {
    double value = 0;
    if (screenFact(&FactCache::screenWidth, javahost::getScreenWidth, value) == Fetch::Missing) {
        engine::log("getScreenWidth fail");
        return 0;
    }
    return value;
}

double OSUtils::getScreenHeight() {
    double value = 0;
    if (screenFact(&FactCache::screenHeight, javahost::getScreenHeight, value) == Fetch::Missing) {
        engine::log("getScreenWidth getScreenHeight");
        return 0;
    }
    return value;
}

bool OSUtils::isWXInstalled() {
    int value = 0;
    if (wxFact(&FactCache::wxInstalled, javahost::isWXAppInstalled, value) == Fetch::Missing) {
        engine::log("isWXInstalled fail");
        return false;
    }
    return value != 0;
}

bool OSUtils::isFriendsCircleSupported() {
    int value = 0;
    if (wxFact(&FactCache::friendsCircle, javahost::isFriendsCircleSupported, value) == Fetch::Missing) {
        engine::log("isFriendsCircleSupported fail");
        return false;
    }
    return value != 0;
}

std::string OSUtils::getLanguageCode() {
    std::string value;
    // The engine is asked instead of Java, and this ask cannot report failure, so the Fetch result
    // is not needed. An empty code is asked for again next time.
    cachedFact(
        &FactCache::languageCode, [](const std::string& held) { return held.empty(); },
        [](std::string& answer) {
            answer = engine::Application::currentLanguageCode();
            return true;
        },
        value);
    return value;
}

// Built anew from two cached facts, each read under its own turn of the lock: "zh" and "CN" give
// "zh-CN". With both empty the result is "-".
std::string OSUtils::getPreferredLanguage() { return getLanguageCode() + "-" + getCountryCode(); }

void OSUtils::Init() {
    engine::log("OSUtils::Init &&&&&&&&&&&&&&&&&&&&&&&&&&&& 开始");
    engine::log("OSUtils::Init &&&&&&&&&&&&&&&&&&&&&&&&&&&& 开始");
    // The results are dropped; the calls are made to fill the cache, so later reads need not wait
    // for Java. Screen size, start gold and the two WX facts are not among them and are fetched at
    // first use.
    getUmengChannel();
    getDeviceName(false);
    getDeviceId();
    getAppName();
    getAppVersion();
    getAppID();
    // Reads the language and country codes, so the separate calls for them below usually find
    // their slots filled.
    getPreferredLanguage();
    localTimeZone();
    getAppCountryCode();
    getCountryCode();
    getLanguageCode();
    getIOSVersion();
    getUserDataDirectory();
    getUserDownDirectory();
    getUserTmpDirectory();
    getVersionName();
}

void OSUtils::GameInitFinished() {
    engine::log("OSUtils::GameInitFinished");
    JavaStaticCall call(javahost::Notify_gameInitFinished);
    if (!call.callVoid()) engine::log("GameInitFinished can't find");
}

int OSUtils::gotoDownApp(const std::string& url, const std::string& title, const std::string& appid) {
    return downloadRequest(javahost::Notify_downFile, url, title, appid);
}

int OSUtils::gotoDownAppByMarket(const std::string& url, const std::string& title, const std::string& appid) {
    return downloadRequest(javahost::Notify_downApps, url, title, appid);
}

void OSUtils::openUrl(const std::string& url) {
    engine::log("OSUtils::OpenUrl surl=%s,sname=%s", url.c_str(), url.c_str());
    JavaStaticCall call(javahost::Notify_OpenUrl);
    jint result = 0;
    if (!call.callInt(result, call.text(url))) {
        engine::log("OpenUrl jni:此函数不存在");
        return;
    }
    engine::log("OpenUrl 开始开启广告了 返回了 %d", static_cast<int>(result));
}

bool OSUtils::haveExistApp(const std::string& appid) {
    if (appid.empty()) return true;
    JavaStaticCall call(javahost::haveExistApp);
    bool installed = false;
    if (!call.callBoolean(installed, call.text(appid))) {
        engine::log("haveExistApp fail:appid=%s", appid.c_str());
        return false;
    }
    return installed;
}

bool OSUtils::openApp(const std::string& appid) {
    JavaStaticCall call(javahost::Notify_OpenApp);
    bool opened = false;
    if (!call.callBoolean(opened, call.text(appid))) {
        engine::log("openApp fail:appid=%s", appid.c_str());
        return false;
    }
    return opened;
}

void OSUtils::onBackKeyDown() {
    JavaStaticCall call(javahost::Notify_onBackKeyDown);
    if (!call.callVoid()) engine::log("onBackKeyDown can't find");
}

void OSUtils::sendScreenShort(QY_WXScene scene) {
    const std::string path = engine::FileUtils::shared().writablePath() + "screenshot.jpg";
    // An older screenshot must never be shared in place of this one.
    std::remove(path.c_str());
    if (!saveScreenshot(nullptr, "sendScreenShort")) return;

    JavaStaticCall call(javahost::sendWXImg);
    jboolean circle = scene != 0 ? JNI_TRUE : JNI_FALSE;
    if (!call.callVoid(call.text(path), circle)) engine::log("sendScreenShort fail");
}

void OSUtils::registerWXApp(const std::string& wxid) {
    JavaStaticCall call(javahost::registerWXApp);
    if (!call.callVoid(call.text(wxid))) engine::log("registerWXApp fail");
}

void OSUtils::alipay(const std::string& title, const std::string& text, float price) {
    // "%.2f" in every locale: the process locale may write a decimal comma.
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, price, std::chars_format::fixed, 2);
    std::string priceText = written.ec == std::errc() ? std::string(buffer, written.ptr) : std::string("0.00");
    JavaStaticCall call(javahost::Notify_alipay);
    if (!call.callVoid(call.text(title), call.text(text), call.text(priceText))) engine::log("alipay fail");
}

void OSUtils::OpenNotify(const std::string& title, const std::string& text, int delaySeconds, int n) {
    JavaStaticCall call(javahost::Notify_OpenNotify);
    if (!call.callVoid(call.text(title), call.text(text), static_cast<jint>(delaySeconds), static_cast<jint>(n)))
        engine::log("OpenNotify fail");
}

void OSUtils::sendWeixinMusicData(QY_WXScene scene, const std::string& t1, const std::string& t2,
                                  const std::string& imagePath, const std::string& t4, const std::string& t5) {
    JavaStaticCall call(javahost::Notify_sendWeixinMusicData);
    jboolean circle = scene != 0 ? JNI_TRUE : JNI_FALSE;
    if (!call.callVoid(call.text(t1), call.text(t2), call.text(imagePath), call.text(t4), call.text(t5), circle))
        engine::log("sendWeixinMusicData fail");
}

bool OSUtils::needOpenMusic() {
    JavaStaticCall call(javahost::Notify_need_open_music);
    jint answer = 0;
    if (!call.callInt(answer)) {
        engine::log("needOpenMusic fail");
        return true;
    }
    engine::log("OSUtils::needOpenMusic 得到 %d(%d)", static_cast<int>(answer), static_cast<int>(answer));
    return answer != 0;
}

void OSUtils::resetCachesForTests() {
    FactCache& cache = facts();
    // Waits for a fetch in progress, so its answer is stored first and then cleared with the rest.
    CScopeGuard guard(cache.lock);
    cache.clear();
}
