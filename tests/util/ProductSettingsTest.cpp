// The product settings file: read once through the engine's file utilities, answered by name,
// bad files giving empty answers, and secret values kept out of the log.

#include <gtest/gtest.h>

#include <json/json.h>

#include "support/TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "util/ProductSettings.h"

namespace {

// Each test gets its own package root in a temporary directory. Both the file utilities and the
// settings are shared by the whole process and keep state between calls, so both are reset before
// and after each test; otherwise one test's settings would answer the next one's questions.
class ProductSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::shared().resetForTests();
        // Set after the reset, so that whatever the reset clears cannot take the new root with it.
        engine::FileUtils::shared().setPackageRoot(root_.path());
        ProductSettings::resetForTests();
    }
    void TearDown() override {
        // This runs before root_ is destroyed, so the shared utilities have let go of the path by
        // the time the directory object goes.
        engine::FileUtils::shared().resetForTests();
        ProductSettings::resetForTests();
    }
    // Writing changes only the disk. Settings that were already read keep answering until
    // ProductSettings::resetForTests() is called.
    void writeSettings(const std::string& text) { root_.write("res/product_settings.json", text); }

    testsupport::TempDir root_;
};

TEST_F(ProductSettingsTest, FileContentsGiveValuesOrEmptyAnswers) {
    struct Row {
        const char* name;
        const char* file;  // null: no file at all
        const char* setting;
        // Asked separately from the value, because get() gives an empty text both for a setting
        // that is empty and for one that is absent. Only has() tells the two apart: true for the
        // empty ad.default.ufpkey, false for the missing b.
        bool has;
        const char* value;
        // A piece of a log line that must appear. An empty text means that the row does not look
        // at the log, not that the log must be silent.
        const char* logged;
    };
    // Two kinds of bad input behave differently. When the file as a whole is wrong (cut-off JSON,
    // an array at the top, a name given twice), no setting is available. When a single value is
    // not a text, only that name is dropped: {"a": 7, "b": "x"} has no a but still answers "x" for
    // b.
    const Row rows[] = {
        {"text value", R"({"server.host.first": "h1:8080", "weibo.key": "12"})", "server.host.first", true,
         "h1:8080", "ProductSettings: server.host.first=h1:8080"},
        {"empty text is a value", R"({"ad.default.ufpkey": ""})", "ad.default.ufpkey", true, "", ""},
        {"absent name", R"({"a": "1"})", "b", false, "", "ProductSettings: no setting b"},
        {"no file", nullptr, "a", false, "", "ProductSettings: missing res/product_settings.json"},
        {"not JSON", "{\"a\": \"1\"", "a", false, "", "is not JSON"},
        {"array", R"(["a", "1"])", "a", false, "", "is not an object"},
        {"number skipped", R"({"a": 7, "b": "x"})", "a", false, "", "setting a is not a text, skipped"},
        {"others kept beside a bad one", R"({"a": 7, "b": "x"})", "b", true, "x", ""},
        {"nested object skipped", R"({"a": {"b": "c"}})", "a", false, "", "setting a is not a text"},
        {"duplicate names rejected", R"({"a": "1", "a": "2"})", "a", false, "", "is not JSON"},
        {"Chinese text", R"({"feedback.counter": "反馈"})", "feedback.counter", true, "反馈", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this reset the settings read for the row before would answer for this one.
        ProductSettings::resetForTests();
        // The rows share one directory, so the previous row's file has to go, or the "no file" row
        // would find one. The result is ignored because there is nothing to remove on the first
        // row.
        std::remove(root_.operator/("res/product_settings.json").c_str());
        if (row.file) writeSettings(row.file);
        // The capture has to exist before the first question, since the messages about a missing
        // or malformed file are written when the file is read, and that happens inside has() or
        // get().
        engine::LogCapture capture;
        EXPECT_EQ(ProductSettings::has(row.setting), row.has);
        EXPECT_EQ(ProductSettings::get(row.setting), row.value);
        if (*row.logged) {
            EXPECT_TRUE(capture.contains(row.logged)) << row.logged;
        }
    }
}

// The first get() reads the file and later ones answer from memory, so a change on disk goes
// unseen until the reset.
TEST_F(ProductSettingsTest, FileIsReadOnceUntilReset) {
    writeSettings(R"({"server.host.first": "old:8080"})");
    EXPECT_EQ(ProductSettings::get("server.host.first"), "old:8080");
    // From here the disk says "new:8080" while memory still holds "old:8080"; the next answer
    // shows which of the two is used.
    writeSettings(R"({"server.host.first": "new:8080"})");
    EXPECT_EQ(ProductSettings::get("server.host.first"), "old:8080");
    ProductSettings::resetForTests();
    EXPECT_EQ(ProductSettings::get("server.host.first"), "new:8080");
}

// A question asked while there is no file gets an empty answer, and that failed read must not
// outlive a reset: once the file is written and the state is cleared, the same question gives "1".
TEST_F(ProductSettingsTest, FileThatAppearsLaterIsReadAfterReset) {
    EXPECT_EQ(ProductSettings::get("a"), "");
    writeSettings(R"({"a": "1"})");
    ProductSettings::resetForTests();
    EXPECT_EQ(ProductSettings::get("a"), "1");
}

TEST_F(ProductSettingsTest, SecretValuesNeverReachTheLog) {
    // ad.default.bdukey is not secret by its name, but it holds the same text as
    // ad.default.bdusrt, which is. Hiding by name alone would therefore print the secret under the
    // other key.
    writeSettings(R"({"weibo.secret": "d6653a8f3bc5f82fbdb0fe40a4ccd166",
                      "ad.default.bdukey": "e7b1d35f", "ad.default.bdusrt": "e7b1d35f",
                      "ad.default.ymsrt": "d9ef1866bbd94f31", "server.host.first": "h1:8080"})");
    // Opened before the first get(), so that lines written while the file is read are searched as
    // well.
    engine::LogCapture capture;
    EXPECT_EQ(ProductSettings::get("weibo.secret"), "d68a35cc9b60c968babe1f9446d1f26d");
    EXPECT_EQ(ProductSettings::get("ad.default.bdukey"), "e7b1d35f");
    EXPECT_EQ(ProductSettings::get("ad.default.ymsrt"), "d9ef1866bbd94f31");
    // ad.default.bdusrt is not asked for itself; its value is covered by the text it shares with
    // ad.default.bdukey. The count runs over everything captured, so a secret is found under
    // whatever name it was printed.
    for (const char* secret : {"d68a35cc9b60c968babe1f9446d1f26d", "e7b1d35f", "d9ef1866bbd94f31"}) {
        EXPECT_EQ(capture.count(secret), 0) << secret;
    }
    // The key that shares the secret's value is hidden too; other settings are shown.
    EXPECT_TRUE(capture.contains("ProductSettings: ad.default.bdukey=(hidden)"));
    EXPECT_TRUE(capture.contains("ProductSettings: weibo.secret=(hidden)"));
    EXPECT_TRUE(capture.contains("ProductSettings: server.host.first=h1:8080"));
}

// isSecretName() answers from the name alone and needs no settings file, as none is written here.
// Among these rows the names ending in "secret" or "srt" are secret, and those ending in "key" are
// not.
TEST_F(ProductSettingsTest, SecretNamesAndMasks) {
    struct Row {
        const char* name;
        bool secret;
    };
    const Row names[] = {{"weibo.secret", true}, {"ad.default.ymsrt", true}, {"ad.default.bdusrt", true},
                         {"weibo.key", false}, {"ad.default.bdukey", false}, {"server.host.first", false}};
    for (const Row& row : names) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ProductSettings::isSecretName(row.name), row.secret);
    }
    struct MaskRow {
        const char* value;
        const char* masked;
    };
    // The rows fit a rule of min(4, length / 2) leading characters followed by an ellipsis: 32 and
    // 8 characters keep 4, 5 keep 2 and a single one keeps none, so a short value never shows more
    // than half of itself. An empty value stays empty, without the ellipsis.
    const MaskRow masks[] = {{"d68a35cc9b60c968babe1f9446d1f26d", "d665…"},
                             {"e7b1d35f", "e7b1…"},
                             {"37615", "37…"},
                             {"a", "…"},
                             {"", ""}};
    for (const MaskRow& row : masks) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(ProductSettings::mask(row.value), row.masked);
    }
}

// The packaged file holds every built-in key with the values and forms the product uses.
TEST_F(ProductSettingsTest, PackagedFileHoldsTheBuiltInKeys) {
    // Replaces the temporary root from SetUp() with the source tree's resources. That is still in
    // time, because nothing has been read since the settings were reset; the first has() below
    // reads the packaged file.
    engine::FileUtils::shared().setPackageRoot(std::string(TOVARINE_SOURCE_DIR) + "/resources");
    struct Row {
        const char* name;
        const char* value;  // null: any value of the given form
        // The rows also use "url", "alnum14" and "prefix:" with a text after it. Each form is
        // matched by a branch in the loop below, so a new form needs its own branch there to have
        // any effect.
        const char* form;   // "hex32", "hex11", "digits10", "host", "any"
    };
    const Row rows[] = {
        {"mediation.id.4", "a0d3b2e81f5c47a9b62e0f8d4c1a7e35", "hex32"},
        {"mediation.id.5", "3f8b1d0c9e2a46d7815b3c0e9f7a2d64", "hex32"},
        {"mediation.id.default", "e5c1a8f2b03d49e6a71c2d8b0f4e9a13", "hex32"},
        {"sharesdk.key", nullptr, "hex11"},
        {"weibo.key", nullptr, "digits10"},
        {"weibo.secret", nullptr, "hex32"},
        {"weibo.redirect_uri", nullptr, "url"},
        {"gamecenter.board", nullptr, "any"},
        {"server.host.first", nullptr, "host"},
        {"server.host.second", nullptr, "host"},
        {"server.host.fallback", nullptr, "host"},
        {"ad.default.ymkey", "2b07e4a1f9c38d56", "any"},
        {"ad.default.ymsrt", "d9ef1866bbd94f31", "any"},
        {"ad.default.dmkey", "Tg4Hx2RvcQ9m/LbJ5s", "any"},
        {"ad.default.dmv", "83NrKfWq5Dt9Hs7Lg4XopB-e", "any"},
        {"ad.default.jykey", "B84E0A2D6F13C59A7E0B4D2F8C61A3E5", "any"},
        {"ad.default.aderkey", "e2c7b0f94d1a36e8c5b2a07f9d3e1c46", "any"},
        {"ad.default.anwo2", "a9e3d16c0b7f42a5d8e1c3b06f9a2d71", "any"},
        {"ad.default.sage", "7a30c9d1e4f2b856a0d3e7c91f4b2a68", "any"},
        {"ad.default.inmbkey", "c5e1d7a02f9b463e8d5a1c7f03e9b2d4", "any"},
        {"ad.default.mobfox", "9d2f7e0a5c1b48e3a6f9d2c07b1e5a84", "any"},
        {"ad.default.vpon", "5f0c3e9d2a7b41c6e8d0f5a3b9c27e14", "any"},
        {"ad.default.adcn", "37615", "any"},
        {"ad.default.bdukey", "e7b1d35f", "any"},
        {"ad.default.bdusrt", "e7b1d35f", "any"},
        {"ad.default.ufpkey", "", "any"},
        {"ad.default.wallkey1", "", "any"},
        {"ad.default.wallkey2", "", "any"},
        {"ad.default.mediation_phn", nullptr, "prefix:7d2c4b0e93f85"},
        {"ad.default.admkeyph", nullptr, "prefix:7d2c4b0e93f85"},
        {"ad.default.mediation_pad", nullptr, "prefix:e8b3f1a07c6d2"},
        {"ad.default.admkeypa", nullptr, "prefix:e8b3f1a07c6d2"},
        {"ad.default.net80", nullptr, "alnum14"},
    };
    // True when no character lies outside chars. That also holds for an empty text, which is why
    // the callers check the length too.
    auto allOf = [](const std::string& s, const char* chars) {
        return s.find_first_not_of(chars) == std::string::npos;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Needed beside the value check: a missing key reads as an empty text and would pass for
        // rows that expect one, such as ad.default.wallkey1.
        ASSERT_TRUE(ProductSettings::has(row.name));
        std::string v = ProductSettings::get(row.name);
        // Value and form are independent checks. A row that gives both, like mediation.id.4, has
        // to satisfy both.
        if (row.value) {
            EXPECT_EQ(v, row.value);
        }
        std::string form = row.form;
        if (form == "hex32") {
            EXPECT_TRUE(v.size() == 32 && allOf(v, "0123456789abcdef")) << v;
        }
        if (form == "hex11") {
            EXPECT_TRUE(v.size() == 11 && allOf(v, "0123456789abcdef")) << v;
        }
        if (form == "digits10") {
            EXPECT_TRUE(v.size() == 10 && allOf(v, "0123456789")) << v;
        }
        if (form == "url") {
            // Searching backwards from position 0 can match only at position 0, so this asks
            // whether the address starts with https.
            EXPECT_EQ(v.rfind("https://", 0), 0u) << v;
        }
        // A row with a fixed value was compared above and may rightly be empty. Without one, "any"
        // still demands some text.
        if (form == "any" && !row.value) {
            EXPECT_FALSE(v.empty());
        }
        if (form == "host") {
            // The port alone is 5 characters long, so a value has to be longer to have a host name
            // in front of it.
            EXPECT_GT(v.size(), 5u);
            EXPECT_EQ(v.substr(v.size() - 5), ":8080") << v;
        }
        if (form == "alnum14") {
            EXPECT_TRUE(v.size() == 14 && allOf(v, "0123456789abcdefghijklmnopqrstuvwxyz")) << v;
        }
        if (form.rfind("prefix:", 0) == 0) {
            // Drops the 7 characters of "prefix:". What remains is the end of the value, not its
            // start: a tail of 13 characters calls for a value of 15, whose first two characters
            // are left open here and compared between keys after the loop.
            std::string tail = form.substr(7);
            EXPECT_EQ(v.size(), 2 + tail.size()) << v;
            EXPECT_EQ(v.substr(2), tail);
        }
    }
    // The two key pairs share one vendor prefix.
    EXPECT_EQ(ProductSettings::get("ad.default.mediation_phn").substr(0, 2),
              ProductSettings::get("ad.default.mediation_pad").substr(0, 2));
    // The loop proved only that the tails agree. Full equality also ties the two leading
    // characters, so the phone keys cannot drift apart from each other, nor the pad keys.
    EXPECT_EQ(ProductSettings::get("ad.default.mediation_phn"), ProductSettings::get("ad.default.admkeyph"));
    EXPECT_EQ(ProductSettings::get("ad.default.mediation_pad"), ProductSettings::get("ad.default.admkeypa"));
}

}  // namespace
