#include "util/OSUtils.h"

#include <charconv>
#include <cstdio>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/RenderTarget.h"
#include "util/CMutex.h"
#include "util/CScopeGuard.h"
#include "util/JavaStaticCall.h"

namespace {

const char* const kUnfetched = "ppp";
const char* const kStringAnswer = "()Ljava/lang/String;";
const int kGoldUnfetched = -1000;

// Every fact the facade keeps, with the value that means "not fetched yet".
struct FactCache {
    CMutex lock;
    std::string deviceName, deviceId, appName, appVersion, appId, timeZone, simCountry, country, channel,
        versionName, dataDirectory, downDirectory, tmpDirectory;
    std::string languageCode;
    int initGold = kGoldUnfetched;
    double screenWidth = 0;
    double screenHeight = 0;
    int wxInstalled = -1;
    int friendsCircle = -1;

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

enum class Fetch { Cached, Fetched, Missing };

// The shape of every cached fact: under the facade lock, a fetched value is returned as it is;
// otherwise the host is asked, and its answer stored. A missing method leaves the cache alone.
template <class T, class Unfetched, class Ask>
Fetch cachedFact(T FactCache::*slot, Unfetched unfetched, Ask ask, T& out) {
    FactCache& cache = facts();
    CScopeGuard guard(cache.lock);
    if (!unfetched(cache.*slot)) {
        out = cache.*slot;
        return Fetch::Cached;
    }
    T answer{};
    if (!ask(answer)) return Fetch::Missing;
    cache.*slot = answer;
    out = answer;
    return Fetch::Fetched;
}

// A text fact of the device class. keepEmpty: an empty answer counts as fetched.
Fetch textFact(std::string FactCache::*slot, const char* method, bool keepEmpty, std::string& out) {
    return cachedFact(
        slot, [keepEmpty](const std::string& held) { return held == kUnfetched || (!keepEmpty && held.empty()); },
        [method](std::string& answer) {
            JavaStaticCall call(JavaStaticCall::kDeviceClass, method, kStringAnswer);
            return call.callString(answer);
        },
        out);
}

Fetch screenFact(double FactCache::*slot, const char* method, double& out) {
    return cachedFact(
        slot, [](double held) { return held < 1; },
        [method](double& answer) {
            JavaStaticCall call(JavaStaticCall::kDeviceClass, method, "()D");
            return call.callDouble(answer);
        },
        out);
}

Fetch wxFact(int FactCache::*slot, const char* method, int& out) {
    return cachedFact(
        slot, [](int held) { return held == -1; },
        [method](int& answer) {
            JavaStaticCall call(JavaStaticCall::kDeviceClass, method, "()Z");
            bool yes = false;
            if (!call.callBoolean(yes)) return false;
            answer = yes ? 1 : 0;
            return true;
        },
        out);
}

// Both download requests: the same log lines, another bridge method.
int downloadRequest(const char* method, const std::string& url, const std::string& title, const std::string& appid) {
    engine::log("OSUtils::goDownUrlAndOpen surl=%s,sname=%s", url.c_str(), title.c_str());
    JavaStaticCall call(JavaStaticCall::kBridgeClass, method,
                        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)I");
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
    std::string value;
    if (textFact(&FactCache::deviceName, "getDeviceName", true, value) == Fetch::Missing) return "";
    return value;
}

std::string OSUtils::getDeviceId() {
    engine::log("begin getDeviceId");
    std::string value;
    switch (textFact(&FactCache::deviceId, "getDeviceId", true, value)) {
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
    std::string value;
    switch (textFact(&FactCache::appName, "getAppName", false, value)) {
    case Fetch::Cached: break;
    case Fetch::Fetched: engine::log("begin getAppName succ"); break;
    case Fetch::Missing: engine::log("begin getAppName fail"); return "";
    }
    return value;
}

std::string OSUtils::getAppVersion() {
    std::string value;
    switch (textFact(&FactCache::appVersion, "getVersionName", false, value)) {
    case Fetch::Cached: break;
    case Fetch::Fetched: engine::log("getVersionName succ"); break;
    case Fetch::Missing: engine::log("getVersionName fail"); return "";
    }
    return value;
}

std::string OSUtils::getAppID() {
    std::string value;
    switch (textFact(&FactCache::appId, "getAppid", false, value)) {
    case Fetch::Cached: break;
    case Fetch::Fetched: engine::log("OSUtils::getAppID 成功了得到appid=%s", value.c_str()); break;
    case Fetch::Missing: engine::log("OSUtils::getAppID 失败了"); return "";
    }
    return value;
}

std::string OSUtils::localTimeZone() {
    std::string value;
    if (textFact(&FactCache::timeZone, "getTimeZone", false, value) == Fetch::Missing) return "";
    return value;
}

std::string OSUtils::getAppCountryCode() {
    std::string value;
    if (textFact(&FactCache::simCountry, "getSimCountryIso", false, value) == Fetch::Missing) return "";
    return value;
}

std::string OSUtils::getCountryCode() {
    std::string value;
    switch (textFact(&FactCache::country, "getCountryCode", false, value)) {
    case Fetch::Cached: break;
    case Fetch::Fetched: engine::log("getCountryCode succ %s", value.c_str()); break;
    case Fetch::Missing: engine::log("getCountryCode fail"); return "";
    }
    return value;
}

std::string OSUtils::getUmengChannel() {
    std::string value;
    switch (textFact(&FactCache::channel, "getUmengChannel", false, value)) {
    case Fetch::Cached: engine::log("OSUtils::getUmengChannel2 %s ", value.c_str()); break;
    case Fetch::Fetched: engine::log("getUmengChannel succ %s", value.c_str()); break;
    case Fetch::Missing: engine::log("getUmengChannel fail"); return "";
    }
    return value;
}

std::string OSUtils::getVersionName() {
    std::string value;
    switch (textFact(&FactCache::versionName, "getVersionName", false, value)) {
    case Fetch::Cached: break;
    case Fetch::Fetched: engine::log("getVersionName succ %s", value.c_str()); break;
    case Fetch::Missing: engine::log("getVersionName fail"); return "";
    }
    return value;
}

std::string OSUtils::getUserDataDirectory() {
    std::string value;
    if (textFact(&FactCache::dataDirectory, "getUserDataDirectory", false, value) == Fetch::Missing) {
        engine::log("getUserDataDirectory fail");
        return "";
    }
    return value;
}

std::string OSUtils::getUserDownDirectory() {
    std::string value;
    if (textFact(&FactCache::downDirectory, "getUserDownDirectory", false, value) == Fetch::Missing) {
        engine::log("getUserDownDirectory fail");
        return "/tmp";
    }
    return value;
}

std::string OSUtils::getUserTmpDirectory() {
    std::string value;
    if (textFact(&FactCache::tmpDirectory, "getUserTmpDirectory", false, value) == Fetch::Missing) {
        engine::log("getUserTmpDirectory fail");
        return "/tmp";
    }
    return value;
}

int OSUtils::getAndroindInitGold() {
    int value = kGoldUnfetched;
    Fetch got = cachedFact(
        &FactCache::initGold, [](int held) { return held == kGoldUnfetched; },
        [](int& answer) {
            JavaStaticCall call(JavaStaticCall::kDeviceClass, "getinitGold", "()I");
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
    if (screenFact(&FactCache::screenWidth, "getScreenWidth", value) == Fetch::Missing) {
        engine::log("getScreenWidth fail");
        return 0;
    }
    return value;
}

double OSUtils::getScreenHeight() {
    double value = 0;
    if (screenFact(&FactCache::screenHeight, "getScreenHeight", value) == Fetch::Missing) {
        engine::log("getScreenWidth getScreenHeight");
        return 0;
    }
    return value;
}

bool OSUtils::isWXInstalled() {
    int value = 0;
    if (wxFact(&FactCache::wxInstalled, "isWXAppInstalled", value) == Fetch::Missing) {
        engine::log("isWXInstalled fail");
        return false;
    }
    return value != 0;
}

bool OSUtils::isFriendsCircleSupported() {
    int value = 0;
    if (wxFact(&FactCache::friendsCircle, "isFriendsCircleSupported", value) == Fetch::Missing) {
        engine::log("isFriendsCircleSupported fail");
        return false;
    }
    return value != 0;
}

std::string OSUtils::getLanguageCode() {
    std::string value;
    cachedFact(
        &FactCache::languageCode, [](const std::string& held) { return held.empty(); },
        [](std::string& answer) {
            answer = engine::Application::currentLanguageCode();
            return true;
        },
        value);
    return value;
}

std::string OSUtils::getPreferredLanguage() { return getLanguageCode() + "-" + getCountryCode(); }

void OSUtils::Init() {
    engine::log("OSUtils::Init &&&&&&&&&&&&&&&&&&&&&&&&&&&& 开始");
    engine::log("OSUtils::Init &&&&&&&&&&&&&&&&&&&&&&&&&&&& 开始");
    getUmengChannel();
    getDeviceName(false);
    getDeviceId();
    getAppName();
    getAppVersion();
    getAppID();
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
    JavaStaticCall call(JavaStaticCall::kBridgeClass, "Notify_gameInitFinished", "()V");
    if (!call.callVoid()) engine::log("GameInitFinished can't find");
}

int OSUtils::gotoDownApp(const std::string& url, const std::string& title, const std::string& appid) {
    return downloadRequest("Notify_downFile", url, title, appid);
}

int OSUtils::gotoDownAppByMarket(const std::string& url, const std::string& title, const std::string& appid) {
    return downloadRequest("Notify_downApps", url, title, appid);
}

void OSUtils::openUrl(const std::string& url) {
    engine::log("OSUtils::OpenUrl surl=%s,sname=%s", url.c_str(), url.c_str());
    JavaStaticCall call(JavaStaticCall::kBridgeClass, "Notify_OpenUrl", "(Ljava/lang/String;)I");
    jint result = 0;
    if (!call.callInt(result, call.text(url))) {
        engine::log("OpenUrl jni:此函数不存在");
        return;
    }
    engine::log("OpenUrl 开始开启广告了 返回了 %d", static_cast<int>(result));
}

bool OSUtils::haveExistApp(const std::string& appid) {
    if (appid.empty()) return true;
    JavaStaticCall call(JavaStaticCall::kDeviceClass, "haveExistApp", "(Ljava/lang/String;)Z");
    bool installed = false;
    if (!call.callBoolean(installed, call.text(appid))) {
        engine::log("haveExistApp fail:appid=%s", appid.c_str());
        return false;
    }
    return installed;
}

bool OSUtils::openApp(const std::string& appid) {
    JavaStaticCall call(JavaStaticCall::kBridgeClass, "Notify_OpenApp", "(Ljava/lang/String;)Z");
    bool opened = false;
    if (!call.callBoolean(opened, call.text(appid))) {
        engine::log("openApp fail:appid=%s", appid.c_str());
        return false;
    }
    return opened;
}

void OSUtils::onBackKeyDown() {
    JavaStaticCall call(JavaStaticCall::kBridgeClass, "Notify_onBackKeyDown", "()V");
    if (!call.callVoid()) engine::log("onBackKeyDown can't find");
}

void OSUtils::sendScreenShort(QY_WXScene scene) {
    const std::string name = "screenshot.jpg";
    const std::string path = engine::FileUtils::shared().writablePath() + name;
    // An older screenshot must never be shared in place of this one.
    std::remove(path.c_str());

    engine::Director& director = engine::Director::shared();
    const engine::Size window = director.windowSize();
    engine::RenderTarget* target =
        engine::RenderTarget::create(static_cast<int>(window.width), static_cast<int>(window.height));
    if (target == nullptr) {
        engine::log("sendScreenShort no screenshot of %d x %d", static_cast<int>(window.width),
                    static_cast<int>(window.height));
        return;
    }
    target->setPosition(engine::Point(window.width / 2, window.height / 2));
    target->begin();
    target->draw(director.runningScene());
    target->end();
    if (!target->save(name, engine::RenderTarget::JPEG)) {
        engine::log("sendScreenShort screenshot not saved");
        return;
    }

    JavaStaticCall call(JavaStaticCall::kDeviceClass, "sendWXImg", "(Ljava/lang/String;Z)V");
    jboolean circle = scene != 0 ? JNI_TRUE : JNI_FALSE;
    if (!call.callVoid(call.text(path), circle)) engine::log("sendScreenShort fail");
}

void OSUtils::registerWXApp(const std::string& wxid) {
    JavaStaticCall call(JavaStaticCall::kDeviceClass, "registerWXApp", "(Ljava/lang/String;)V");
    if (!call.callVoid(call.text(wxid))) engine::log("registerWXApp fail");
}

void OSUtils::alipay(const std::string& title, const std::string& text, float price) {
    // "%.2f" in every locale: the process locale may write a decimal comma.
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, price, std::chars_format::fixed, 2);
    std::string priceText = written.ec == std::errc() ? std::string(buffer, written.ptr) : std::string("0.00");
    JavaStaticCall call(JavaStaticCall::kBridgeClass, "Notify_alipay",
                        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    if (!call.callVoid(call.text(title), call.text(text), call.text(priceText))) engine::log("alipay fail");
}

void OSUtils::OpenNotify(const std::string& title, const std::string& text, int delaySeconds, int n) {
    JavaStaticCall call(JavaStaticCall::kBridgeClass, "Notify_OpenNotify", "(Ljava/lang/String;Ljava/lang/String;II)V");
    if (!call.callVoid(call.text(title), call.text(text), static_cast<jint>(delaySeconds), static_cast<jint>(n)))
        engine::log("OpenNotify fail");
}

void OSUtils::sendWeixinMusicData(QY_WXScene scene, const std::string& t1, const std::string& t2,
                                  const std::string& imagePath, const std::string& t4, const std::string& t5) {
    JavaStaticCall call(JavaStaticCall::kBridgeClass, "Notify_sendWeixinMusicData",
                        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)V");
    jboolean circle = scene != 0 ? JNI_TRUE : JNI_FALSE;
    if (!call.callVoid(call.text(t1), call.text(t2), call.text(imagePath), call.text(t4), call.text(t5), circle))
        engine::log("sendWeixinMusicData fail");
}

bool OSUtils::needOpenMusic() {
    JavaStaticCall call(JavaStaticCall::kBridgeClass, "Notify_need_open_music", "()I");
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
    CScopeGuard guard(cache.lock);
    cache.clear();
}
