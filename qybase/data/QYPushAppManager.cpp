#include "data/QYPushAppManager.h"

#include <json/json.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

#include "data/QYRegisterManager.h"
#include "data/QYServerJson.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Values.h"
#include "util/CScopeGuard.h"
#include "util/DeviceUtils.h"
#include "util/OSUtils.h"
#include "util/ProductSettings.h"
#include "util/QYConfigCachaManager.h"
#include "util/QYDownLoadInfo.h"
#include "util/QYDownloadManager.h"
#include "util/QYFileManager.h"
#include "util/QYLocalizationFileManager.h"
#include "util/QYThreadManager.h"
#include "util/Utils.h"

namespace {

const char kSavedList[] = ".moreapp.json";
const char kPackagedList[] = "rc/moreapp.json";
const char kLoadTimeKey[] = "load.more.app.time";
constexpr int kRefreshSeconds = 60;
constexpr int kPasses = 3;
constexpr size_t kMaxAppIdLength = 128;
constexpr size_t kMaxIconNameLength = 100;

std::atomic<QYPushAppManager*> g_made{nullptr};  // the process's instance, once made

#if TOVARINE_TEST_SEAMS
struct HostSeam {
    std::mutex mutex;
    QYPushAppManager::HostForTests host;
};
HostSeam& hostSeam() {
    static HostSeam* seam = new HostSeam;  // the worker may still read it while statics go
    return *seam;
}
QYPushAppManager::HostForTests testHost() {
    std::lock_guard<std::mutex> lock(hostSeam().mutex);
    return hostSeam().host;
}
#endif

std::string downDirectory() {
#if TOVARINE_TEST_SEAMS
    if (auto source = testHost().downDirectory) return source();
#endif
    return DeviceUtils::getUserDownDirectory();
}

bool haveExistApp(const std::string& appid) {
#if TOVARINE_TEST_SEAMS
    if (auto source = testHost().haveExistApp) return source(appid);
#endif
    return OSUtils::haveExistApp(appid);
}

uint32_t randomNumber() {
#if TOVARINE_TEST_SEAMS
    if (auto source = testHost().random) return source();
#endif
    return arc4random();
}

// The system's own settings-cache keys, and the prefixes of its numbered ones: an app id must
// never overwrite one of them with an install flag.
bool isSystemCacheKey(const std::string& key) {
    static const std::set<std::string> keys = {
        "main.music.open.flag", "main.voice.open.flag", "reported.device.token", "need.report.device.token",
        "base.rndsim", "base.lastup", "base.app_comment", "base.update.conf.time", "last_login", "login_on_end",
        "base.nick", "base.headimg", "base.ghost", "base.apphost", "base.adtype", "load.more.app.time",
        "playing.difficult", "played.game.num", "share.help.times", "last.coin.share", "first.enter.time",
        "stage.coinnum", "purchase.first.cost.time", "purchase.update.time", "reset.level.notify",
        "last_login_formoney", "buycoin", "conf_data", "invalid.id.list", "NeedPlayGuide", "higest_score",
        "HINT_SHOW_TIMES", "local.tools.json",
    };
    if (keys.count(key) != 0) return true;
    for (const char* prefix : {"maxopen.stage_", "language.type_", "playing.stage.index_", "tsk.", "stage.rank."}) {
        if (key.compare(0, std::char_traits<char>::length(prefix), prefix) == 0) return true;
    }
    return false;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string textOf(engine::RefCounted* object) {
    auto* text = dynamic_cast<engine::String*>(object);
    return text != nullptr ? text->str() : std::string();
}

std::string stringOf(const Json::Value& app, const char* key) {
    std::string out;
    QYServerJson::stringMember(app, key, out, false);
    return out;
}

// Releases the references of a retained copy of the list at the end of a block.
struct ReleaseAll {
    std::vector<STPushAppInfo*>& list;
    ~ReleaseAll() {
        for (STPushAppInfo* app : list) app->release();
    }
};

}  // namespace

// One answer, parsed but not yet in force.
struct QYPushAppManager::Parsed {
    int version = 0;
    std::vector<STPushAppInfo*> apps;  // one reference each
    STPushAppInfo* self = nullptr;     // one reference
    std::vector<QYDownLoadInfo*> downloads;

    ~Parsed() {
        for (STPushAppInfo* app : apps) app->release();
        if (self != nullptr) self->release();
        for (QYDownLoadInfo* info : downloads) info->release();
    }
};

// Construction

QYPushAppManager::QYPushAppManager() {
    markNotHeap();  // a function-local static: never deleted by a release
    m_server = nullptr;
    construct();
    g_made.store(this, std::memory_order_release);
}

QYPushAppManager* QYPushAppManager::madeInstance() { return g_made.load(std::memory_order_acquire); }

#if TOVARINE_TEST_SEAMS
QYPushAppManager::QYPushAppManager(QYRegisterManager* server) {
    m_server = server;
    construct();
}

void QYPushAppManager::setHostForTests(HostForTests host) {
    std::lock_guard<std::mutex> lock(hostSeam().mutex);
    hostSeam().host = std::move(host);
}
#endif

void QYPushAppManager::construct() {
    m_version = 0;
    m_self_info = nullptr;
    m_push_app_array = new engine::Array();
    loadMoreAppFromLocal();
}

QYPushAppManager::~QYPushAppManager() {
    QYPushAppManager* self = this;
    g_made.compare_exchange_strong(self, nullptr);
    m_push_app_array->release();
    if (m_self_info != nullptr) m_self_info->release();
}

bool QYPushAppManager::leftAtExit() { return !QYThreadManager::workerEndedAtExit(); }

// Validation of what the server names

bool QYPushAppManager::isValidAppId(const std::string& appid) {
    if (appid.empty() || appid.size() > kMaxAppIdLength || isSystemCacheKey(appid)) return false;
    // Segments of a letter followed by letters, digits and '_', joined by '.'.
    bool segmentStart = true;
    for (char c : appid) {
        if (segmentStart) {
            if (!isLetter(c)) return false;
            segmentStart = false;
        } else if (c == '.') {
            segmentStart = true;
        } else if (!isLetter(c) && !isDigit(c) && c != '_') {
            return false;
        }
    }
    return !segmentStart;
}

bool QYPushAppManager::isValidIconName(const std::string& name) {
    if (name.empty() || name.size() > kMaxIconNameLength || name == "." || name == "..") return false;
    for (char c : name) {
        if (!isLetter(c) && !isDigit(c) && c != '.' && c != '_' && c != '-') return false;
    }
    return true;
}

// Loading the stored list (main thread)

bool QYPushAppManager::loadMoreAppFromLocal() {
    std::string text;
    QYFileManager* files = QYFileManager::Instance();
    if (!files->load_file(text, engine::FileUtils::shared().writablePath() + kSavedList) || text.empty()) {
        text.clear();
        std::string packaged = engine::FileUtils::shared().fullPath(kPackagedList);
        if (!files->load_file(text, packaged) || text.empty()) return false;
    }
    return parsePushAppList(text);
}

// The server's list (worker thread)

int QYPushAppManager::LoadData() {
    int last = QYConfigCachaManager::Instance()->get(kLoadTimeKey, 0);
    int count = 0;
    {
        CScopeGuard guard(m_lock);
        count = m_push_app_array->count();
    }
    engine::log("QYPushAppManager::LoadData count=%d", count);
    if (static_cast<int64_t>(last) + kRefreshSeconds < engine::Clock::nowSeconds() || count == 0)
        loadPushAppListFromNet();
    return 1;
}

bool QYPushAppManager::loadPushAppListFromNet() {
    const std::string first = ProductSettings::get("server.host.first");
    const std::string second = ProductSettings::get("server.host.second");
    bool result = false;
    for (int pass = 1; pass <= kPasses && !Thread::isExit(); ++pass) {
        result = loadPushAppList(first);
        if (result) return true;
        if (Thread::isExit()) break;
        result = loadPushAppList(second);
        if (result) return true;
        QYRegisterManager::sleepSeconds(10 * pass);
    }
    return result;
}

bool QYPushAppManager::loadPushAppList(const std::string& host) {
    QYRequestFacts facts = QYRegisterManager::requestFacts();
    QYRegisterManager* server = m_server != nullptr ? m_server : QYRegisterManager::Instance();
    std::string head = server->getcmdHead("/common/cmd.php?", host);
    int version = 0;
    {
        CScopeGuard guard(m_lock);
        version = m_version;
    }
    using Encode = std::string (*)(const std::string&);
    Encode encode = &QYDownloadManager::percentEncode;
    // "cc" carries the country and "lc" the language here.
    char url[1024];
    std::snprintf(url, sizeof url, "%s&cmd=%s&morev=%d&cc=%s&lc=%s&acc=%s", head.c_str(), "MOREAPPV", version,
                  encode(facts.countryCode).c_str(), encode(facts.languageCode).c_str(),
                  encode(facts.simCountry).c_str());
    engine::log("loadPushAppList url :%s", url);
    {
        CScopeGuard guard(m_lock);
        m_last_host = host;
    }
    std::string answer;
    QYThreadManager* threads = QYThreadManager::Instance();
    if (!QYDownloadManager::Instance()->download_file(answer, url) || answer.empty()) {
        threads->FuncToMain(this, engine::handler(&QYPushAppManager::loadPushAppListFail),
                            new engine::String(host + "/f1"));
        return false;
    }
    threads->FuncToMain(this, engine::handler(&QYPushAppManager::loadPushAppListFinish), new engine::String(answer));
    return true;
}

// Answers (main thread)

void QYPushAppManager::loadPushAppListFail(engine::RefCounted* label) {
    std::string text = textOf(label);
    engine::log("loadPushAppListFail : %s", text.c_str());
    QYRegisterManager::sendEvent("push", text);
}

void QYPushAppManager::loadPushAppListFinish(engine::RefCounted* answer) {
    std::string host;
    {
        CScopeGuard guard(m_lock);
        host = m_last_host;
    }
    QYRegisterManager::sendEvent("push", host + "/s");
    std::string text = textOf(answer);
    if (!parsePushAppList(text)) return;
    engine::log("loadPushAppListFinish");
    // The list before its time: a kill between the two leaves the older time, and the list is
    // asked for again sooner.
    QYFileManager::Instance()->save_file(text, engine::FileUtils::shared().writablePath() + kSavedList);
    QYConfigCachaManager::Instance()->putInt(static_cast<int>(engine::Clock::nowSeconds()), kLoadTimeKey, true);
}

bool QYPushAppManager::parseApps(const std::string& text, Parsed& parsed) {
    Json::Value root;
    if (QYServerJson::parse(text, root) != QYServerJson::Parsed::Value) {
        engine::log("parsePushAppList: the list is not JSON; the list is kept");
        return false;
    }
    if (!root.isObject()) {
        engine::log("parsePushAppList: the list is not a JSON object; the list is kept");
        return false;
    }
    const Json::Value* apps = QYServerJson::member(root, "apps");
    if (apps == nullptr || !apps->isArray()) {
        // Only the version is taken from such an answer.
        int version = 0;
        QYServerJson::intMember(root, "v", version);
        CScopeGuard guard(m_lock);
        m_version = version;
        return false;
    }
    // Every app id and icon name is checked before any of them becomes a key or a path.
    for (const Json::Value& app : *apps) {
        std::string appid = stringOf(app, "appid");
        std::string icon = Utils::getUrlDownFileNameWithOutSuffix(stringOf(app, "image"));
        std::string iconEn = stringOf(app, "image_en");
        bool iconEnBad = !iconEn.empty() && !isValidIconName(Utils::getUrlDownFileNameWithOutSuffix(iconEn));
        if (!isValidAppId(appid) || !isValidIconName(icon) || iconEnBad) {
            engine::log("parsePushAppList: app id [%.64s] or icon name [%.64s] refused; the whole list is refused "
                        "and the list is kept",
                        appid.c_str(), icon.c_str());
            return false;
        }
    }
    parsed.version = 0;
    QYServerJson::intMember(root, "v", parsed.version);
    engine::log("parsePushAppList appmsg=[%s] ", text.c_str());

    QYRequestFacts facts = QYRegisterManager::requestFacts();
    const bool english = facts.preferredLanguage == "en";
    for (const Json::Value& app : *apps) {
        auto* info = new STPushAppInfo();
        info->m_title = stringOf(app, "title");
        info->m_body = stringOf(app, "body");
        info->m_image = stringOf(app, "image");

        // The icon is looked for before the app id is known, so only a downloaded icon or a
        // packaged one named after the image is found.
        if (getPushAppIconFilePathByAppinfo(info).empty()) {
            engine::log("need to download");
            std::string name = Utils::getUrlDownFileNameWithOutSuffix(info->m_image);
            parsed.downloads.push_back(
                new QYDownLoadInfo(info->m_image, "", getMoreAppIconFilePathForSave(name), nullptr, nullptr));
        }

        if (english) {
            QYServerJson::stringMember(app, "title_en", info->m_title, true);
            QYServerJson::stringMember(app, "body_en", info->m_body, true);
            QYServerJson::stringMember(app, "image_en", info->m_image, true);
        }

        info->m_appid = stringOf(app, "appid");
        info->m_appurl = stringOf(app, "appurl");
        int starnum = 0;
        QYServerJson::intMember(app, "starnum", starnum);
        info->m_starnum = starnum == 0 ? 5 : starnum;
        QYServerJson::intMember(app, "isre", info->m_isre);
        if (info->m_isre != 0) engine::log("recommend app is:%s", info->m_appid.c_str());

        if (info->m_appid == facts.appId) {
            info->m_isself = 1;
            if (parsed.self != nullptr) parsed.self->release();
            parsed.self = info;
        } else {
            info->m_isself = 0;
            parsed.apps.push_back(info);
        }
    }

    if (parsed.self == nullptr) {
        interior::QYLocalizationFileManager* strings = interior::QYLocalizationFileManager::Instance();
        auto* self = new STPushAppInfo();
        self->m_title = strings->localizedStringForKey("diplayTitle", "", "");
        self->m_body = strings->localizedStringForKey("diplaybody", "", "");
        self->m_appid = facts.appId;
        self->m_starnum = 5;
        self->m_isself = 1;
        parsed.self = self;
    }
    return true;
}

bool QYPushAppManager::parsePushAppList(const std::string& text) {
    Parsed parsed;
    if (!parseApps(text, parsed)) return false;

    // The new list goes in under the lock; the old one is released after it.
    engine::Array* old = nullptr;
    STPushAppInfo* oldSelf = nullptr;
    int count = 0;
    {
        CScopeGuard guard(m_lock);
        old = m_push_app_array;
        oldSelf = m_self_info;
        m_push_app_array = new engine::Array();
        for (STPushAppInfo* app : parsed.apps) m_push_app_array->add(app);
        m_self_info = parsed.self;
        parsed.self = nullptr;
        m_version = parsed.version;
        count = m_push_app_array->count();
    }
    engine::log("succ get m_push_app_array count=%d", count);
    old->release();
    if (oldSelf != nullptr) oldSelf->release();

    QYThreadManager* threads = QYThreadManager::Instance();
    for (QYDownLoadInfo* info : parsed.downloads) threads->FuncDownFileToBack(info);

    getNotDownloadPushAppInfoCount();
    return count > 0;
}

// Icons

std::string QYPushAppManager::getPushAppIconFilePathByAppinfo(const STPushAppInfo* info) {
    if (info == nullptr) return "";
    engine::FileUtils& files = engine::FileUtils::shared();
    const std::string dir = downDirectory();
    const std::string name = DeviceUtils::getFileDownPathMainName(info->m_image);
    auto exists = [&files](const std::string& path) { return files.exists(files.fullPath(path)); };

    // Where a download saves it, then the places the icon may have been packaged or left.
    std::string saveName = Utils::getUrlDownFileNameWithOutSuffix(info->m_image);
    if (isValidIconName(saveName)) {
        std::string saved = getMoreAppIconFilePathForSave(saveName);
        if (exists(saved)) return saved;
    }
    if (exists(dir + name)) return dir + name;
    std::string packagedById = files.fullPath("rc/" + info->m_appid + ".png");
    if (files.exists(packagedById)) return packagedById;
    std::string packagedByName = files.fullPath("rc/" + name + ".png");
    if (files.exists(packagedByName)) return packagedByName;
    if (exists(dir + name + ".png")) return dir + name + ".png";
    return "";
}

std::string QYPushAppManager::getMoreAppIconFilePathForSave(const std::string& name) {
    char path[1024];
    std::snprintf(path, sizeof path, "%s/%s.png", downDirectory().c_str(), name.c_str());
    return path;
}

// Install flags and the getters (main thread)

std::vector<STPushAppInfo*> QYPushAppManager::retainedList() {
    std::vector<STPushAppInfo*> list;
    CScopeGuard guard(m_lock);
    for (engine::RefCounted* item : *m_push_app_array) {
        item->retain();
        list.push_back(static_cast<STPushAppInfo*>(item));
    }
    return list;
}

int QYPushAppManager::installFlag(const std::string& appid) { return QYConfigCachaManager::Instance()->get(appid, -1); }

int QYPushAppManager::getNotDownloadPushAppInfoCount() {
    std::vector<STPushAppInfo*> list = retainedList();
    ReleaseAll releaser{list};
    QYConfigCachaManager* cache = QYConfigCachaManager::Instance();
    int count = 0;
    bool changed = false;
    for (STPushAppInfo* app : list) {
        int flag = installFlag(app->m_appid);
        if (flag == -1) {
            bool installed = haveExistApp(app->m_appid);
            if (installed) engine::log("getNotDownloadPushAppInfoCount %s exist", app->m_appid.c_str());
            flag = installed ? 1 : 0;
            cache->putInt(flag, app->m_appid);
            changed = true;
        }
        if (flag == 0) ++count;
    }
    if (changed) cache->saveConf();
    return count;
}

STPushAppInfo* QYPushAppManager::getNotDownloadPushAppInfo(int index) {
    std::vector<STPushAppInfo*> list = retainedList();
    ReleaseAll releaser{list};
    engine::log("QYPushAppManager::getNotDownloadPushAppInfo count=%d index=%d", static_cast<int>(list.size()),
                index);
    int counted = 0;
    for (STPushAppInfo* app : list) {
        int flag = installFlag(app->m_appid);
        engine::log("QYPushAppManager::getNotDownloadPushAppInfo appid=%s flag=%d", app->m_appid.c_str(), flag);
        if (flag != 0 && flag != -1) continue;
        if (counted == index) return app;
        ++counted;
    }
    return nullptr;
}

STPushAppInfo* QYPushAppManager::getRecommendAppinfo() {
    std::vector<STPushAppInfo*> list = retainedList();
    ReleaseAll releaser{list};
    if (list.empty()) return nullptr;
    const size_t start = randomNumber() % list.size();
    for (size_t i = 0; i < list.size(); ++i) {
        STPushAppInfo* app = list[(start + i) % list.size()];
        int flag = installFlag(app->m_appid);
        if ((app->m_isre & 1) != 0 && flag != -1 && flag != 1) {
            engine::log("find recommend app:%s", app->m_title.c_str());
            return app;
        }
    }
    return nullptr;
}

STPushAppInfo* QYPushAppManager::getPlayOtherPushAppInfo() {
    std::vector<STPushAppInfo*> list = retainedList();
    ReleaseAll releaser{list};
    for (STPushAppInfo* app : list) {
        int flag = installFlag(app->m_appid);
        if ((app->m_isre & 2) != 0 && flag != -1 && flag != 1) {
            engine::log("find recommend app:%s", app->m_title.c_str());
            return app;
        }
    }
    return nullptr;
}

STPushAppInfo* QYPushAppManager::getPushAppInfo(int index) {
    CScopeGuard guard(m_lock);
    return static_cast<STPushAppInfo*>(m_push_app_array->at(index));
}

STPushAppInfo* QYPushAppManager::getSelfPushAppInfo() {
    CScopeGuard guard(m_lock);
    return m_self_info;
}

int QYPushAppManager::getPushAppInfoCount() {
    CScopeGuard guard(m_lock);
    return m_push_app_array->count();
}
