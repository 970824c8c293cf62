// A desktop run's own product settings from TOVARINE_PRODUCT_SETTINGS, over the packaged file:
// the server hosts of a local configuration server, malformed items skipped with a log line,
// secret values kept out of the log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "util/ProductSettings.h"

namespace desktoptest {
namespace {

// The settings, the file utilities and the environment are shared by the whole process, so each
// test gets a package root of its own and resets the shared parts on both sides.
class SettingsOverrideTest : public ::testing::Test {
protected:
    // The file holds a host, a secret and a key, which the rows replace or leave. The settings are
    // reset last, with the package root and its file in place.
    void SetUp() override {
        engine::FileUtils::shared().resetForTests();
        engine::FileUtils::shared().setPackageRoot(root_.path());
        root_.write("res/product_settings.json",
                    R"({"server.host.first": "conf1.example:8080", "weibo.secret": "s3cr3t-of-file", "weibo.key": "12"})");
        ProductSettings::resetForTests();
    }
    // The variable belongs to the process environment, so left set it would override the settings
    // read by later tests.
    void TearDown() override {
        unsetenv("TOVARINE_PRODUCT_SETTINGS");
        ProductSettings::resetForTests();
        engine::FileUtils::shared().resetForTests();
    }

    testsupport::TempDir root_;
};

TEST_F(SettingsOverrideTest, ListedValuesReplaceThoseOfTheFile) {
    struct Row {
        const char* name;
        const char* list;  // null: the variable is unset
        const char* setting;
        const char* value;
        const char* logged;     // a line the read writes ("" for none to check)
        const char* notLogged;  // a text no line may hold ("" for none)
    };
    // An item splits at its first '=', so feedback.url keeps the "b=c" of its value. The item "=x"
    // has an empty name and is skipped, yet weibo.key=56 after it still counts.
    const Row rows[] = {
        {"unset keeps the file", nullptr, "server.host.first", "conf1.example:8080", "", "TOVARINE_PRODUCT_SETTINGS"},
        {"a host replaced", "server.host.first=127.0.0.1:4321", "server.host.first", "127.0.0.1:4321",
         "ProductSettings: server.host.first=127.0.0.1:4321 from TOVARINE_PRODUCT_SETTINGS", ""},
        {"three hosts", "server.host.first=h:1,server.host.second=h:2,server.host.fallback=h:3", "server.host.fallback",
         "h:3", "server.host.second=h:2 from", ""},
        {"a new setting", "analytics.key=abc", "analytics.key", "abc", "", ""},
        {"others kept", "server.host.second=h:2", "weibo.key", "12", "", ""},
        {"an empty value", "weibo.key=", "weibo.key", "", "weibo.key= from", ""},
        {"a value with '='", "feedback.url=http://h/a?b=c", "feedback.url", "http://h/a?b=c", "", ""},
        {"no '=' skipped", "server.host.first,weibo.key=34", "weibo.key", "34",
         "item \"server.host.first\" is not name=value, skipped", ""},
        {"no name skipped", "=x,weibo.key=56", "weibo.key", "56", "item \"=x\" is not name=value, skipped", ""},
        {"empty items ignored", ",,weibo.key=78,", "weibo.key", "78", "", "is not name=value"},
        {"a secret hidden", "weibo.secret=other-secret", "weibo.secret", "other-secret",
         "weibo.secret=(hidden) from TOVARINE_PRODUCT_SETTINGS", "other-secret"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The last argument of setenv, 1, replaces the value that the row before left.
        if (row.list)
            setenv("TOVARINE_PRODUCT_SETTINGS", row.list, 1);
        else
            unsetenv("TOVARINE_PRODUCT_SETTINGS");
        // The reset comes after the variable is changed and before the capture starts, so that get
        // reads the new list and the lines of that read are captured.
        ProductSettings::resetForTests();
        engine::LogCapture capture;
        EXPECT_EQ(ProductSettings::get(row.setting), row.value);
        if (*row.logged) {
            EXPECT_TRUE(capture.contains(row.logged)) << row.logged;
        }
        if (*row.notLogged) {
            EXPECT_FALSE(capture.contains(row.notLogged)) << row.notLogged;
        }
        // Checked in every row, so the packaged secret must stay out of the log whether a row
        // overrides it or not.
        EXPECT_FALSE(capture.contains("s3cr3t-of-file"));
    }
}

}  // namespace
}  // namespace desktoptest
