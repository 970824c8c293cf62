#pragma once
// The list of the maker's other apps that the game recommends (the main menu's recommendation,
// the recommended-apps screen). The list comes from the configuration server ("MOREAPPV"), is
// kept as the writable directory's ".moreapp.json" and, until a first answer is accepted, comes
// from the packaged "rc/moreapp.json". The manager fetches the apps' icons into the download
// directory, remembers in the settings cache whether each app is installed, and keeps an entry
// for the game itself.
//
// One instance for the process, made by the server protocol manager during launch; its refresh
// task (worker thread) calls LoadData. The list is parsed and replaced on the main thread only.
// An answer that names an app by an id that is no package name (or is one of the system's own
// settings-cache keys), or an icon by a name that is no plain file name, is refused whole.
//
// Locks: the manager's lock guards the list, the self entry, the list version and the last host;
// it is held only while they are read or swapped, never across a queued task, an exchange, the
// settings cache or a call into the Java host.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/STPushAppInfo.h"
#include "engine/RefCounted.h"
#include "util/CMutex.h"
#include "util/Singleton.h"

namespace engine {
class Array;
}
class QYRegisterManager;

class QYPushAppManager : public engine::RefCounted, public Singleton<QYPushAppManager> {
public:
    // A worker still inside an exchange at exit uses this manager: it is then left undestroyed.
    static bool leftAtExit();
    // The process's instance once the main thread has made it, else null (any thread).
    static QYPushAppManager* madeInstance();

    // Worker thread. LoadData fetches the list when it is empty or more than 60 s old; always 1.
    int LoadData();
    bool loadPushAppListFromNet();  // the first and second host in up to three passes
    bool loadPushAppList(const std::string& host);
    // Main thread: the answer (an engine::String) and a failed exchange's label.
    void loadPushAppListFinish(engine::RefCounted* answer);
    void loadPushAppListFail(engine::RefCounted* label);

    // Main thread. The saved list, else the packaged one; false when neither can be read.
    bool loadMoreAppFromLocal();
    // True when the list holds an app afterwards. Text that is no JSON object with an "apps"
    // array, or that names a hostile app id or icon, changes nothing (only "v" is taken from an
    // object without "apps").
    bool parsePushAppList(const std::string& text);

    // The local icon of an app: the file a download saved, else a packaged one; "" when none.
    std::string getPushAppIconFilePathByAppinfo(const STPushAppInfo* info);
    std::string getMoreAppIconFilePathForSave(const std::string& name);  // "<download dir>/<name>.png"

    // Main thread; the entries belong to the list until the next list is parsed.
    int getNotDownloadPushAppInfoCount();  // asks unknown install flags; counts the apps not installed
    STPushAppInfo* getNotDownloadPushAppInfo(int index);  // index-th app not installed or not known
    STPushAppInfo* getRecommendAppinfo();  // a random not-installed app recommended in the main menu
    STPushAppInfo* getPushAppInfo(int index);
    STPushAppInfo* getSelfPushAppInfo();
    int getPushAppInfoCount();
    STPushAppInfo* getPlayOtherPushAppInfo();

    // An app id that may become a settings-cache key and part of a resource path.
    static bool isValidAppId(const std::string& appid);
    // An icon's save name (the URL's file name before its first '.').
    static bool isValidIconName(const std::string& name);

#if TOVARINE_TEST_SEAMS
    // Test controls; an empty function restores the facade (the host's download directory and
    // install test) or arc4random.
    struct HostForTests {
        std::function<std::string()> downDirectory;
        std::function<bool(const std::string& appid)> haveExistApp;
        std::function<uint32_t()> random;
    };
    static void setHostForTests(HostForTests host);
#endif

protected:
    QYPushAppManager();  // the process's instance
    ~QYPushAppManager() override;
#if TOVARINE_TEST_SEAMS
    // A manager of a test's own, on the heap, whose requests take their head from the given
    // protocol manager (not owned) rather than the process's.
    explicit QYPushAppManager(QYRegisterManager* server);
#endif

private:
    struct Parsed;
    void construct();
    bool parseApps(const std::string& text, Parsed& parsed);
    std::vector<STPushAppInfo*> retainedList();  // the list's entries, each retained once
    static int installFlag(const std::string& appid);  // the stored flag, -1 when not known

    int m_version;
    CMutex m_lock;
    STPushAppInfo* m_self_info;       // one reference; null until a list is parsed
    engine::Array* m_push_app_array;  // STPushAppInfo, retained, without the self entry
    std::string m_last_host;
    QYRegisterManager* m_server;      // the request head's; null: the process's manager
};
