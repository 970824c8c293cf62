// DeviceUtils' own rules over the facade: the "_ad" device id, the language and time-zone
// tests, the screen size and the file-name helpers.

#include <string>
#include <vector>

#include "FacadeFixture.h"
#include "engine/Application.h"
#include "engine/jni/JniSupport.h"
#include "util/DeviceUtils.h"
#include "util/OSUtils.h"

namespace facade_test {
namespace {

using jvm::HostKit;

using DeviceUtilsTest = FacadeTest;

const std::string kDeviceId = kDevice + "getDeviceId" + kText;

TEST_F(DeviceUtilsTest, DeviceIdAlwaysCarriesTheSuffix) {
    struct Row {
        const char* name;
        const char* answer;  // nullptr: the method is missing
        const char* id;
    };
    const Row rows[] = {
        {"host id", "a1b2", "a1b2_ad"},
        {"empty id", "", "_ad"},
        {"null id", "@null", "_ad"},
        {"missing method", nullptr, "_ad"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OSUtils::resetCachesForTests();
        HostKit::reset();
        engine::jni_seam::clearMissing();
        if (row.answer)
            HostKit::answer(kDeviceId, row.answer);
        else
            engine::jni_seam::markMissing("QYAndroidDevice", "getDeviceId");
        EXPECT_EQ(DeviceUtils::getDeviceId(), row.id);
    }
}

TEST_F(DeviceUtilsTest, LanguageTestsMatchThePreferredLanguageExactly) {
    struct Row {
        const char* language;
        const char* country;
        bool zhs, zht, zh, japan, china;
    };
    const Row rows[] = {
        {"zh", "CN", true, false, true, false, false},
        {"zh", "TW", false, true, true, false, false},
        {"zh", "HK", false, false, false, false, false},
        {"en", "US", false, false, false, false, false},
        {"ja", "JP", false, false, false, false, false},
        {"ja", "", false, false, false, false, false},
        {"zh", "Hans", false, false, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.language) + "-" + row.country);
        OSUtils::resetCachesForTests();
        HostKit::reset();
        engine::Application::setLanguageCode(row.language);
        HostKit::answer(kDevice + "getCountryCode" + kText, row.country);
        EXPECT_EQ(DeviceUtils::isPreferredLanguageZhs(), row.zhs);
        EXPECT_EQ(DeviceUtils::isPreferredLanguageZht(), row.zht);
        EXPECT_EQ(DeviceUtils::isPreferredLanguageZh(), row.zh);
        EXPECT_EQ(DeviceUtils::isPreferredLanguageJapan(), row.japan);
        EXPECT_EQ(DeviceUtils::isChinaUser(), row.china);
    }
}

TEST_F(DeviceUtilsTest, EuropeAndAmericaTestSearchesTheTimeZone) {
    struct Row {
        const char* zone;
        bool europeAme;
    };
    const Row rows[] = {
        {"America/New_York", true}, {"Pacific/Auckland", true}, {"Europe/Berlin", true},
        {"Asia/Tokyo", true},       {"Asia/Shanghai", false},   {"", false},
        {"US/America/", true},      {"europe/berlin", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.zone);
        OSUtils::resetCachesForTests();
        HostKit::reset();
        HostKit::answer(kDevice + "getTimeZone" + kText, row.zone);
        EXPECT_EQ(DeviceUtils::isEuropeAmeUser(), row.europeAme);
    }
}

TEST_F(DeviceUtilsTest, ScreenSizeIsTheHostsWidthAndHeight) {
    engine::Size size = DeviceUtils::getScreenSize();
    EXPECT_EQ(size, engine::Size(720, 1280));
    EXPECT_EQ(DeviceUtils::getDeviceName(), "desktop-host");
    EXPECT_EQ(DeviceUtils::getUserDataDirectory(), HostKit::baseDir() + "data/");
    EXPECT_FALSE(DeviceUtils::isIPad());
    EXPECT_FALSE(DeviceUtils::isRetina());
    EXPECT_FALSE(DeviceUtils::isTestingMode());
    EXPECT_EQ(DeviceUtils::getIOSVersion(), 0);
    EXPECT_TRUE(DeviceUtils::netIsOk());
}

TEST(DeviceUtilsFileNames, NameAndExtensionOfADownloadPath) {
    struct Row {
        const char* path;
        const char* mainName;
        const char* withJpg;
    };
    const Row rows[] = {
        {"a/b/icon.big.png", "icon.big", "icon.big.jpg"},
        {"http://h/apps/icon.png", "icon", "icon.jpg"},
        {"dir/a.png", "a", "a.jpg"},
        {"dir\\sub\\a.png", "a", "a.jpg"},
        {"dir/sub\\a.png", "sub\\a", "sub\\a.jpg"},
        {"a.png", "a.png", "a.png.jpg"},  // no separator: the extension stays
        {"dir/noext", "noext", "noext.jpg"},
        {"dir/", "", ".jpg"},
        {"", "", ".jpg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(DeviceUtils::getFileDownPathMainName(row.path), row.mainName);
        EXPECT_EQ(DeviceUtils::getFileDownPathName(row.path, "jpg"), row.withJpg);
    }
}

}  // namespace
}  // namespace facade_test
