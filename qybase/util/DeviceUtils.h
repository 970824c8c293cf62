#pragma once
// The cross-platform face of the device and app facts. Most operations forward unchanged to
// OSUtils; a few add rules of their own: the device id carries "_ad", the language tests, the
// time-zone test and the file-name helpers for downloaded pictures.

#include <string>

#include "engine/Geometry.h"

class DeviceUtils {
public:
    static engine::Size getScreenSize();  // (width, height) as the host reports them
    static bool isIPad() { return false; }
    static bool isRetina() { return false; }
    static bool isTestingMode() { return false; }
    static float getIOSVersion() { return 0; }
    static bool netIsOk();

    static std::string getDeviceId();  // the host's id followed by "_ad", so never empty
    static std::string getDeviceName();
    static std::string getAppName();
    static std::string getAppVersion();
    static std::string getAppID();
    static std::string getUserDataDirectory();
    static std::string getUserDownDirectory();
    static std::string getUserTmpDirectory();
    static std::string getPreferredLanguage();
    static std::string getAppCountryCode();
    static std::string getCountryCode();
    static std::string getLanguageCode();
    static std::string localTimeZone();

    static int gotoDownApp(const std::string& url, const std::string& title, const std::string& appid);
    static void openUrl(const std::string& url);
    static bool haveExistApp(const std::string& appid);

    // Exact matches of the preferred language. It always holds a "-", so "ja" never matches.
    static bool isPreferredLanguageZhs();    // "zh-CN"
    static bool isPreferredLanguageZht();    // "zh-TW"
    static bool isPreferredLanguageJapan();  // "ja"
    static bool isPreferredLanguageZh();     // either Chinese
    static bool isChinaUser();               // the preferred language contains "zh-Hans"
    // The time zone contains "America/", "Pacific/", "Europe/" or "Asia/Tokyo".
    static bool isEuropeAmeUser();

    // The file name after the last '/' (else the last '\') without its extension:
    // "a/b/icon.big.png" gives "icon.big". A path with neither separator comes back unchanged.
    static std::string getFileDownPathMainName(const std::string& path);
    // That name, "." and extension; with neither separator the whole path, "." and extension
    // ("a.png" + "jpg" gives "a.png.jpg").
    static std::string getFileDownPathName(const std::string& path, const std::string& extension);
};
