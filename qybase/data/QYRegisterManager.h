#pragma once
// The client of the game's configuration server. It builds the request head that every server
// command starts with, fetches the configuration values ("CONF") and the registration record
// ("APPUPDATE"), answers the configuration getters that every subsystem reads (the server's value,
// else the language's "AppParameter" table), reports the push service's device token and counts
// the player's streak of login days.
//
// One instance for the process, made by the application object during launch. The network work
// is one queued task on the worker thread: over the first and second host in up to three passes
// (sleeping 10, 20, 30 s after a pass in which both failed), then the fallback host once. Every
// answer is handed back to the main thread, where it is parsed, stored and applied. Outcomes are
// reported only as the analytics events "upc" and "reg".
//
// Locks: the manager's lock guards what the worker shares (the tokens, the random device id, the
// last registration time, the client version number, the record's user id and common host, the
// register host); it is never held across an exchange, a sleep or a call into another manager.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "data/QYNotifyManager.h"
#include "data/STRegisterConfInfo.h"
#include "engine/RefCounted.h"
#include "util/CMutex.h"
#include "util/Singleton.h"

namespace engine {
class Dictionary;
}

// The device and app facts a server request carries.
struct QYRequestFacts {
    std::string appId;              // "appid"
    std::string appVersion;         // "appv", and the client version number
    std::string deviceName;         // "dvc"
    std::string channel;            // "chan", the distribution channel
    std::string simCountry;         // "acc"
    std::string languageCode;       // "cc"
    std::string countryCode;        // "lc"
    std::string preferredLanguage;  // "lg", "lang-COUNTRY"
    std::string deviceId;           // "sim": the device id with "_ad"
    std::string timeZone;           // "zone"
};

// An answer on its way to the main thread, with the host that gave it.
class QYServerAnswer : public engine::RefCounted {
public:
    QYServerAnswer(std::string answerHost, std::string answerText)
        : host(std::move(answerHost)), text(std::move(answerText)) {}
    std::string host;
    std::string text;
};

class QYRegisterManager : public engine::RefCounted,
                          public Singleton<QYRegisterManager>,
                          public QYNotifyInterface {
public:
    // A worker still inside an exchange at exit uses this manager: it is then left undestroyed.
    static bool leftAtExit();

    // Configuration values (main thread). A key in neither the server's values nor "AppParameter"
    // is a broken build: the fatal assertion.
    int getConfigInt(const std::string& key, int defaultValue);
    std::string getConfigString(const std::string& key, const std::string& defaultValue);
    double getConfigDouble(const std::string& key, double defaultValue);
    int getConfigIntOnlyServer(const std::string& key, int defaultValue);  // the server's values only

    // "http://host" + path + "v=..&uid=..&appid=..&appv=..&dvc=..&dvn=..&chan=..", the texts
    // percent-encoded, at most 1023 characters. Commands append "&cmd=NAME". Any thread.
    std::string getcmdHead(const std::string& path, const std::string& host);
    std::string getcmdHead(const std::string& path);  // for the record's common host

    STRegisterConfInfo* getBaseConfigInfo() { return m_record; }

    // The login streak, then the refresh task queued on the worker. Main thread.
    void checkUpdate();
    // The refresh task (worker): a second's pause, "CONF", "APPUPDATE", the recommended apps.
    void updateConfig(engine::RefCounted* unused);

    // "CONF" (worker): the host passes, or one host (1 answered, 0 failed).
    int updateConfigFromNet();
    int updateConfigFromNet(const std::string& host);
    void updateConfigSucc(engine::RefCounted* answer);  // a QYServerAnswer; main thread
    void updateConfigFail(engine::RefCounted* label);   // an engine::String; main thread

    // "APPUPDATE" (worker): at most every 100 s; 1 answered, 0 or -1 failed.
    int appRegister();
    int appRegisterByHost(const std::string& host);
    void appRegisterFinish(engine::RefCounted* answer);  // an engine::String; main thread
    void appRegisterFail(engine::RefCounted* label);     // an engine::String; main thread

    // A configuration answer into the server's values; false, and the values kept, unless it is
    // a JSON array.
    bool parseServerConfig(const std::string& text);

    // A new push client id (main thread): kept as the token to report, and a refresh queued. An
    // empty id, or the one already reported, changes nothing.
    void setCurDeviceToken(const std::string& token);
    // Main thread, queued by the worker while it waits for the app id: the host's facts again.
    void goInitBack(engine::RefCounted* unused);
    // Main thread, queued at the process manager's construction: the recommended-apps manager.
    void createRecommendedApps(engine::RefCounted* unused);
    void reportDownloadApp(const std::string& appid, const std::string& url);  // logs only

    void onAppExit() override;
    void onAppEnter() override;  // a refresh on every return to the foreground

    void loadConf();
    void saveConf();

    // Shared with the recommended-apps manager, which asks the same hosts: the facts a request
    // carries, an analytics event of an exchange's outcome, the worker's pause after a pass in
    // which every host failed. Any thread (the events: main thread).
    static QYRequestFacts requestFacts();
    static void sendEvent(const std::string& eventId, const std::string& label);
    static void sleepSeconds(int seconds);

    // The update hint and the record's close-button flags; offered, nothing calls them.
    bool needUpdateApp();
    void saveUpdateApp();
    void updateToAimView();
    bool canCloseAd();
    bool isSmalCloseButton();

#if TOVARINE_TEST_SEAMS
    // Test controls (null restores the product behaviour): where the request facts come from,
    // where the analytics events go, and how the worker sleeps between passes.
    using FactsSource = std::function<QYRequestFacts()>;
    using EventSink = std::function<void(const std::string& eventId, const std::string& label)>;
    using Sleeper = std::function<void(int seconds)>;
    static void setFactsSourceForTests(FactsSource source);
    static void setEventSinkForTests(EventSink sink);
    static void setSleeperForTests(Sleeper sleeper);
    // Puts another registration record (or none) in place and gives back the one it replaces,
    // which the caller then owns.
    STRegisterConfInfo* swapRecordForTests(STRegisterConfInfo* record);
#endif

protected:
    QYRegisterManager();  // the process's instance
    ~QYRegisterManager() override;
#if TOVARINE_TEST_SEAMS
    // A manager of a test's own: on the heap, and not the worker's target for the host's facts.
    struct TestInstance {};
    explicit QYRegisterManager(TestInstance);
#endif

private:
    void construct(bool processInstance);
    std::map<std::string, std::string> devicePairs(const QYRequestFacts& facts);
    // The first and second host in up to three passes, then the fallback host; the result of the
    // last exchange tried.
    int overHosts(int (QYRegisterManager::*exchange)(const std::string& host));
    void queueRefresh();
    bool serverText(const std::string& key, std::string& text);  // the server's value, if any
    // The server's value, else "AppParameter"'s; in neither, the assertion at line.
    std::string configText(const std::string& key, int line);

    std::string m_reported_token;  // "reported.device.token"
    std::string m_pending_token;   // "need.report.device.token"
    std::string m_register_host;   // the host of this run's last successful registration
    std::string m_rndsim;          // "base.rndsim"
    int m_lastup;                  // "base.lastup"
    bool m_app_comment;            // "base.app_comment"
    int m_version_num;             // the client version number; recomputed while 0
    STRegisterConfInfo* m_record;  // owned
    CMutex m_lock;
    engine::Dictionary* m_server_params;  // key -> engine::String, from the last accepted "CONF"
    int64_t m_last_register_time;
    int64_t m_last_conf_time;      // "base.update.conf.time"
    bool m_process_instance;       // the worker's target for the host's facts
};
