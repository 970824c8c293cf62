/*
 * Passes device questions and app requests to OSUtils and derives a few answers from the replies.
 * The language tests compare the text from getPreferredLanguage, the region test searches the time
 * zone, and the two file-name helpers work on their arguments alone through nameStart.
 */
#include "util/DeviceUtils.h"

#include "util/OSUtils.h"

engine::Size DeviceUtils::getScreenSize() {
    // OSUtils reports 0 for a dimension it cannot get, so either side of the size may be 0.
    return engine::Size(static_cast<float>(OSUtils::getScreenWidth()), static_cast<float>(OSUtils::getScreenHeight()));
}

bool DeviceUtils::netIsOk() { return OSUtils::netIsOk(); }

// When the host gives no id, the result is just "_ad".
std::string DeviceUtils::getDeviceId() { return OSUtils::getDeviceId() + "_ad"; }
std::string DeviceUtils::getDeviceName() { return OSUtils::getDeviceName(false); }
std::string DeviceUtils::getAppName() { return OSUtils::getAppName(); }
std::string DeviceUtils::getAppVersion() { return OSUtils::getAppVersion(); }
std::string DeviceUtils::getAppID() { return OSUtils::getAppID(); }
std::string DeviceUtils::getUserDataDirectory() { return OSUtils::getUserDataDirectory(); }
std::string DeviceUtils::getUserDownDirectory() { return OSUtils::getUserDownDirectory(); }
std::string DeviceUtils::getUserTmpDirectory() { return OSUtils::getUserTmpDirectory(); }
std::string DeviceUtils::getPreferredLanguage() { return OSUtils::getPreferredLanguage(); }
std::string DeviceUtils::getAppCountryCode() { return OSUtils::getAppCountryCode(); }
std::string DeviceUtils::getCountryCode() { return OSUtils::getCountryCode(); }
std::string DeviceUtils::getLanguageCode() { return OSUtils::getLanguageCode(); }
std::string DeviceUtils::localTimeZone() { return OSUtils::localTimeZone(); }

int DeviceUtils::gotoDownApp(const std::string& url, const std::string& title, const std::string& appid) {
    return OSUtils::gotoDownApp(url, title, appid);
}

void DeviceUtils::openUrl(const std::string& url) { OSUtils::openUrl(url); }

bool DeviceUtils::haveExistApp(const std::string& appid) { return OSUtils::haveExistApp(appid); }

bool DeviceUtils::isPreferredLanguageZhs() { return getPreferredLanguage() == "zh-CN"; }
bool DeviceUtils::isPreferredLanguageZht() { return getPreferredLanguage() == "zh-TW"; }
bool DeviceUtils::isPreferredLanguageJapan() { return getPreferredLanguage() == "ja"; }
bool DeviceUtils::isPreferredLanguageZh() { return isPreferredLanguageZhs() || isPreferredLanguageZht(); }
// A search rather than a comparison, because the country code follows the language code: "zh-Hans"
// with "CN" gives "zh-Hans-CN", which passes here but is not equal to "zh-CN".
bool DeviceUtils::isChinaUser() { return getPreferredLanguage().find("zh-Hans") != std::string::npos; }

bool DeviceUtils::isEuropeAmeUser() {
    const std::string zone = localTimeZone();
    // An empty time zone, as returned when the host cannot be asked, matches no region and gives
    // false.
    for (const char* region : {"America/", "Pacific/", "Europe/", "Asia/Tokyo"})
        if (zone.find(region) != std::string::npos) return true;
    return false;
}

namespace {

// The part after the last '/', else after the last '\'; npos when the path has neither.
size_t nameStart(const std::string& path) {
    size_t separator = path.rfind('/');
    // The backslash counts only when there is no '/': for "a/b\c.png" the name starts at "b".
    if (separator == std::string::npos) separator = path.rfind('\\');
    // npos is kept apart because npos + 1 would wrap to 0 and look like a name at the start.
    return separator == std::string::npos ? std::string::npos : separator + 1;
}

}  // namespace

std::string DeviceUtils::getFileDownPathMainName(const std::string& path) {
    const size_t start = nameStart(path);
    if (start == std::string::npos) return path;
    std::string name = path.substr(start);
    // Searched in the name alone, so a dot in a directory cannot cut the path: "v1.2/icon" gives
    // "icon".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string DeviceUtils::getFileDownPathName(const std::string& path, const std::string& extension) {
    // A path that ends in a separator has an empty name, so "a/" with "jpg" gives ".jpg".
    return getFileDownPathMainName(path) + "." + extension;
}
