#pragma once
// The platform facade over the host app's Java part. Each operation calls one static method of
// the device class or the bridge class, converting the texts both ways; most device and app
// facts are kept for the whole run once the host has given them. The worker thread reads the
// facts of the server requests, so every cache is read and filled under one facade lock (held
// across the Java call that fills it). A missing class or method is logged and answered with a
// neutral value, and nothing is cached for it. The host actions are for the main thread.

#include <string>
#include <vector>

// The WeChat share target; Java receives it as a boolean (non-zero = friends' circle).
enum QY_WXScene {
    QY_WXSceneFriend = 0,  // a chat with one friend
    QY_WXSceneCircle = 1,  // the friends' circle
};

class OSUtils {
public:
    // Cached facts. The texts start unfetched ("ppp"); an empty answer is kept only for the
    // device name and id, every other text is asked again while it is empty.
    static std::string getDeviceName(bool ignored = false);
    static std::string getDeviceId();
    static std::string getAppName();
    static std::string getAppVersion();  // the version name, in a cache of its own
    static std::string getAppID();
    static std::string localTimeZone();
    static std::string getAppCountryCode();  // the SIM's country
    static std::string getCountryCode();     // the device's country
    static std::string getUmengChannel();    // the distribution channel
    static std::string getVersionName();
    static std::string getUserDataDirectory();  // "" when missing
    static std::string getUserDownDirectory();  // "/tmp" when missing
    static std::string getUserTmpDirectory();   // "/tmp" when missing
    static int getAndroindInitGold();           // coins granted at launch; -1000 = not known yet
    static double getScreenWidth();             // asked again while below 1
    static double getScreenHeight();
    static bool isWXInstalled();
    static bool isFriendsCircleSupported();
    static std::string getLanguageCode();  // the engine's current language, kept once non-empty

    // The language code, "-" and the device's country ("zh-CN"); not cached itself.
    static std::string getPreferredLanguage();
    // Asks every fact once, so that whatever the host can answer now is cached.
    static void Init();

    // Host actions and uncached queries.
    static void GameInitFinished();
    static int gotoDownApp(const std::string& url, const std::string& title, const std::string& appid);
    static int gotoDownAppByMarket(const std::string& url, const std::string& title, const std::string& appid);
    static void openUrl(const std::string& url);
    static bool haveExistApp(const std::string& appid);  // an empty id is always installed
    static bool openApp(const std::string& appid);
    static void onBackKeyDown();
    // Saves the running scene as "screenshot.jpg" in the writable directory and hands it to
    // the host for WeChat.
    static void sendScreenShort(QY_WXScene scene);
    static void registerWXApp(const std::string& wxid);
    static void alipay(const std::string& title, const std::string& text, float price);
    static void OpenNotify(const std::string& title, const std::string& text, int delaySeconds, int n);
    static void sendWeixinMusicData(QY_WXScene scene, const std::string& t1, const std::string& t2,
                                    const std::string& imagePath, const std::string& t4, const std::string& t5);
    static bool needOpenMusic();  // true when the host cannot tell

    // Fixed answers on this platform.
    static bool isRetina() { return false; }
    static bool isTestingMode() { return false; }
    static bool isIPad() { return false; }
    static bool isIPodTouch() { return false; }
    static bool netIsOk() { return true; }
    static float getIOSVersion() { return 0; }
    static void getFileList(const std::string& /*directory*/, std::vector<std::string>& /*list*/) {}
    static void shareSDK(const std::string& /*text*/, const std::string& /*text2*/) {}

    // Test seam: every cache back to "not fetched" ("ppp", "", -1000, 0, -1).
    static void resetCachesForTests();
};
