// The packaged localization tables and configuration defaults: every language variant holds
// every key the code looks up, each text takes exactly the format arguments its callers pass,
// and every configuration default parses as the type its getter reads.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Plist.h"
#include "engine/ReleasePool.h"
#include "engine/Values.h"
#include "util/QYLocalizationFileManager.h"

namespace {

// Key -> the printf conversions its callers format it with, in order ("d" int, "s" text).
const std::map<std::string, std::string> kMainKeys = {
    {"present_get", "ds"}, {"notice", ""}, {"store_notice", ""}, {"ask_watch_ad_getcoin", "ss"},
    {"ask_watch_ad_or_bugcoin", "ss"}, {"watch_ad_bt", ""}, {"shore_cost", ""}, {"store_no_gold", "s"},
    {"store_ask_buy", ""}, {"ok", ""}, {"cancel", ""}, {"no_video_ad", ""}, {"watch_ad_nofinish", "s"},
    {"watch_ad1", "ds"}, {"watch_ad2", "ds"}, {"watch_ad3", "ds"}, {"shore_tool", ""}, {"neterror", ""},
    {"teachon", ""}, {"teachoff", ""}, {"highscore", ""}, {"stagelock", ""}, {"more_top", ""},
    {"goldcoin", ""}, {"tools_life", ""}, {"tools_life_name", ""}, {"tools_add_time", ""},
    {"tools_time_name", ""}, {"shore_comment", "ds"}, {"shore_firstcost", "ds"}, {"open_dcp_msg", "ds"},
    {"open_addwx_msg", "ds"}, {"store_bt_comment", ""}, {"store_bt_comment_fi", ""}, {"shore_gain_fi", ""},
    {"shore_gain", ""}, {"open_dcp", ""}, {"store_bt_down", ""}, {"freecoin", ""}, {"open", ""},
    {"store_task", ""}, {"freecoin_net_error", ""}, {"store_more_gold", ""}, {"store_first_pay_succ", "ds"},
    {"wait", ""}, {"store_network_error", ""}, {"store_succ", "ds"}, {"store_validation_error", ""},
    {"store_user_cancel", ""},
};

// Same notation as kMainKeys. The list is compared in both directions, so a key added to the code
// or to a table has to be added here as well. For example "d" for newLevelLabel accepts "第%d關" but
// not a text with no conversion or with two.
const std::map<std::string, std::string> kLocalizableKeys = {
    {"diplayTitle", ""}, {"diplaybody", ""}, {"disad", ""}, {"newLevelLabel", "d"}, {"weixin_help", ""},
    {"weixin_pass", ""}, {"versiontooold", ""}, {"pass", ""}, {"passlevel", "d"}, {"ask_use_show_tool", "d"},
    {"showonetitle", ""}, {"ask_use_delete_tool", "d"}, {"explain", ""}, {"from", ""},
    {"weixin_help_title", ""}, {"weixin_gonext_title", ""}, {"asksharecirclefirst", "d"},
    {"askshareweixinfirst", "d"}, {"asksharecircle", "d"}, {"askshareweixin", "d"},
};

// Key -> 'i' (read with the int getter) or 's' (the text getter).
const std::map<std::string, char> kAppParameterKeys = {
    {"ad_type", 'i'}, {"openfadsec", 'i'}, {"openfadtimes", 'i'}, {"adDelay", 'i'}, {"watchAdGold", 'i'},
    {"watchAdDescIndex", 's'}, {"tcoin", 'i'}, {"present_num", 'i'}, {"ttimec", 'i'}, {"ttimeg", 'i'},
    {"firstpaycoin", 'i'}, {"commentcoin", 'i'}, {"dcpcost", 'i'}, {"dcpurl", 's'}, {"weixincost", 'i'},
    {"weixinurl", 's'}, {"ad_wall", 's'}, {"showdisad", 'i'}, {"appnum", 'i'}, {"supaliplay", 'i'},
    {"recommendapp", 'i'}, {"levelupopenad", 'i'}, {"btfreecoin", 'i'}, {"maxlevel", 'i'},
    {"leveluppresent", 'i'}, {"shakeInterval", 'i'}, {"loe_per_day_money", 'i'}, {"showgold0", 'i'},
    {"showgold1", 'i'}, {"showgold2", 'i'}, {"showgold3", 'i'}, {"deletewordcost", 'i'},
    {"repeatsharecoin", 'i'}, {"sharecirclepresent", 'i'}, {"autoback", 'i'}, {"pingcoolevel", 'i'},
};

// Suffixes put between the table name and ".plist", as in main_cn.plist. The empty one stands for
// the file without a suffix, which must hold Chinese text too, as only "_en" is treated
// differently.
const char* const kVariants[] = {"_cn", "_tw", "_en", ""};

// The conversions of a printf format as "d"/"s" letters; "?" for any other conversion.
std::string conversions(const std::string& format) {
    // Looks just one character past each percent sign, so "%d / %s" gives "ds", while a width or
    // flag such as "%5d" gives "?" and can never equal an expected list.
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        // A doubled percent prints a literal sign and takes no argument. Both characters are
        // skipped, or the second would be read as the start of a conversion.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        // A percent sign at the very end has no following character; the zero byte used instead
        // turns it into "?", so the text fails its check.
        char c = i + 1 < format.size() ? format[i + 1] : '\0';
        out += (c == 'd' || c == 'i') ? 'd' : (c == 's' ? 's' : '?');
        ++i;
    }
    return out;
}

// One ideograph is enough. Looping with unsigned char matters, because where plain char is signed
// these bytes would be negative and never reach 0xE4.
bool hasCjk(const std::string& text) {
    // UTF-8 lead bytes 0xE4..0xE9 start the common CJK ideographs (U+4E00..U+9FFF).
    for (unsigned char c : text) {
        // Continuation bytes lie in 0x80..0xBF and so cannot be taken for lead bytes. "確" is E7 A2
        // BA and matches on its first byte; the full stop "。" starts with E3 and does not count.
        if (c >= 0xE4 && c <= 0xE9) return true;
    }
    return false;
}

// An empty text passes, so callers check for emptiness on their own.
bool isAscii(const std::string& text) {
    for (unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

// Reads the real resource files from the source tree rather than test copies, so an edit to a
// packaged table is tested directly. The build has to define the source directory macro as a
// string.
class PackagedResources : public ::testing::Test {
protected:
    void SetUp() override {
        // The file helper is shared by the whole process, so it is reset before the package root
        // is set and again in TearDown; no test inherits another's paths.
        engine::FileUtils::shared().resetForTests();
        engine::FileUtils::shared().setPackageRoot(std::string(TOVARINE_SOURCE_DIR) + "/resources");
    }
    void TearDown() override {
        // Releases objects left in the engine's autorelease pool, so that none is carried into the
        // next test.
        engine::ReleasePool::shared().drain();
        engine::FileUtils::shared().resetForTests();
    }

    // The table file as text values, through the engine's plist reader; empty when unreadable.
    static std::map<std::string, std::string> read(const std::string& file, std::set<std::string>* nonText = nullptr) {
        std::map<std::string, std::string> out;
        engine::FileUtils& files = engine::FileUtils::shared();
        std::string full = files.fullPath(file);
        EXPECT_TRUE(files.exists(full)) << file;
        engine::Dictionary* dict = engine::plist::readDictionary(full);
        EXPECT_NE(dict, nullptr) << file;
        // An EXPECT records the failure but does not stop, so the null case needs its own return.
        // Callers then go on with an empty map.
        if (dict == nullptr) return out;
        for (const engine::Dictionary::Entry& entry : dict->entries()) {
            // The cast gives null for numbers, booleans and nested containers. Their keys go to
            // nonText when the caller passed a set and are skipped otherwise.
            if (auto* text = dynamic_cast<engine::String*>(entry.value.get())) {
                out[entry.textKey] = text->str();
            } else if (nonText) {
                nonText->insert(entry.textKey);
            }
        }
        // The caller owns the dictionary. Its texts have been copied into the map by now, so
        // nothing returned points into it.
        dict->release();
        return out;
    }

    // Checks a table in both directions for each variant: every expected key must be present with
    // the right arguments, and every key present must be expected.
    static void checkTexts(const std::string& table, const std::map<std::string, std::string>& expected) {
        for (const char* variant : kVariants) {
            const std::string file = table + variant + ".plist";
            SCOPED_TRACE(file);
            std::set<std::string> nonText;
            std::map<std::string, std::string> texts = read(file, &nonText);
            EXPECT_TRUE(nonText.empty()) << "values that are not texts: " << nonText.size();
            for (const auto& [key, args] : expected) {
                SCOPED_TRACE(key);
                auto it = texts.find(key);
                if (it == texts.end()) {
                    ADD_FAILURE() << "missing key";
                    // Goes on to the next key, so one run reports all the missing keys of all the
                    // variants.
                    continue;
                }
                const std::string& text = it->second;
                EXPECT_FALSE(text.empty());
                // Order counts as well as number, because printf takes its arguments by position:
                // a translation that turned "ds" into "sd" would read an integer as a text
                // pointer.
                EXPECT_EQ(conversions(text), args) << text;
                if (std::string(variant) == "_en") {
                    // Comes down to no ideographs at all, since an ASCII text has none. An
                    // accented letter or a curly quote in an English text still passes.
                    EXPECT_TRUE(isAscii(text) || !hasCjk(text)) << text;
                } else {
                    // A single ideograph is enough, so Chinese texts may mix in Latin letters,
                    // digits and conversions.
                    EXPECT_TRUE(hasCjk(text)) << text;
                }
            }
            for (const auto& [key, text] : texts) {
                EXPECT_TRUE(expected.count(key)) << "key no code looks up: " << key;
            }
        }
    }
};

TEST_F(PackagedResources, MainTableHoldsEveryKeyWithItsFormatInEveryLanguage) { checkTexts("main", kMainKeys); }

TEST_F(PackagedResources, LocalizableTableHoldsEveryKeyWithItsFormatInEveryLanguage) {
    checkTexts("Localizable", kLocalizableKeys);
}

TEST_F(PackagedResources, TraditionalTextsDifferFromSimplifiedWhereTheCharactersDo) {
    // A traditional table that is a copy of the simplified one would pass the key checks.
    for (const char* table : {"main", "Localizable"}) {
        SCOPED_TRACE(table);
        auto cn = read(std::string(table) + "_cn.plist");
        auto tw = read(std::string(table) + "_tw.plist");
        int differing = 0;
        // The comparison adds 1 for each text that differs. Indexing tw with a key it lacks yields
        // an empty text, which also counts as different from a non-empty one.
        for (const auto& [key, text] : cn) differing += tw[key] != text;
        // Not all texts have to differ, since some are written alike in both scripts. The division
        // is in whole numbers: for a table of 20 keys the limit is 10, so at least 11 must differ.
        // Two empty tables fail, as 0 is not above 0.
        EXPECT_GT(differing, static_cast<int>(cn.size()) / 2);
    }
    // Two known texts pin the script itself, which the count above cannot do: it shows only that
    // the tables differ.
    EXPECT_EQ(read("main_tw.plist")["ok"], "確定");
    EXPECT_EQ(read("Localizable_tw.plist")["newLevelLabel"], "第%d關");
}

TEST_F(PackagedResources, AppParameterHoldsEveryKeyAsItsTypeInEveryLanguage) {
    // Holds the values of the first variant that could be read, the reference for the ones after
    // it.
    std::map<std::string, std::string> first;
    for (const char* variant : kVariants) {
        const std::string file = std::string("AppParameter") + variant + ".plist";
        SCOPED_TRACE(file);
        std::set<std::string> nonText;
        std::map<std::string, std::string> values = read(file, &nonText);
        EXPECT_TRUE(nonText.empty());
        for (const auto& [key, type] : kAppParameterKeys) {
            SCOPED_TRACE(key);
            auto it = values.find(key);
            if (it == values.end()) {
                ADD_FAILURE() << "missing key";
                continue;
            }
            if (type == 'i') {
                const std::string& v = it->second;
                char* end = nullptr;
                // strtol stops at the first character it cannot use, so "10x" leaves end at the x
                // and fails. An empty value leaves end on the closing zero byte and would pass
                // that test, which is why emptiness is checked separately.
                long n = std::strtol(v.c_str(), &end, 10);
                EXPECT_TRUE(!v.empty() && end && *end == '\0') << "not an integer: [" << v << "]";
                // strtol accepts a minus sign, so negative numbers have to be ruled out here.
                EXPECT_GE(n, 0);
            }
        }
        for (const auto& [key, v] : values) EXPECT_TRUE(kAppParameterKeys.count(key)) << "unknown key " << key;
        // The video-reward text the configuration names exists in the same language.
        auto main = read(std::string("main") + variant + ".plist");
        // The value is appended to the key: "2" would select watch_ad2. A missing index gives
        // plain "watch_ad", which is not among the expected keys of the main table.
        EXPECT_TRUE(main.count("watch_ad" + values["watchAdDescIndex"])) << values["watchAdDescIndex"];
        // One product: the same defaults in every language.
        if (first.empty()) {
            first = values;
        } else {
            EXPECT_EQ(values, first);
        }
    }
}

// The rules the getters apply leave these defaults in force (not replaced by a floor).
TEST_F(PackagedResources, AppParameterDefaultsAreAboveTheGettersFloors) {
    // Reading the file without a suffix is enough, because the test above requires the same values
    // in every language.
    auto values = read("AppParameter.plist");
    for (const char* key : {"showgold0", "showgold1", "showgold2", "showgold3"}) {
        // atoi gives 0 for a missing or non-numeric value, which falls below this limit and fails.
        EXPECT_GE(std::atoi(values[key].c_str()), 10) << key;
    }
    EXPECT_GE(std::atoi(values["firstpaycoin"].c_str()), 1);
    EXPECT_NE(std::atoi(values["firstpaycoin"].c_str()), 1234321);
    EXPECT_GE(std::atoi(values["commentcoin"].c_str()), 1);
    EXPECT_GE(std::atoi(values["deletewordcost"].c_str()), 1);
    // Unlike the others, this one is an upper limit.
    EXPECT_LE(std::atoi(values["adDelay"].c_str()), 20);
}

// A language source with fixed answers, standing in for the player's stored choice and the
// device's language.
class FixedChoice : public QYLanguageSource {
public:
    FixedChoice(int c, std::string p) : choice(c), preferred(std::move(p)) {}
    int languageChoice() override { return choice; }
    std::string preferredLanguage() override { return preferred; }
    int choice;
    std::string preferred;
};

// Through the localization manager, each language reaches its own packaged table.
TEST_F(PackagedResources, EachLanguageReadsItsOwnTable) {
    struct Row {
        const char* name;
        int choice;
        const char* preferred;
        const char* ok;
        const char* title;
        const char* hint;
        const char* parameters;  // the AppParameter file this language reads
    };
    // Choices 2 and 3 must win over an English device, giving simplified and traditional. With 0
    // and 1 the expected table is the one that matches the device's own language.
    const Row rows[] = {
        {"simplified", 2, "en-US", "确定", "看图猜成语", "%d", "AppParameter_cn.plist"},
        {"traditional", 3, "en-US", "確定", "看圖猜成語", "%d", "AppParameter_tw.plist"},
        {"zh-TW device", 0, "zh-TW", "確定", "看圖猜成語", "%d", "AppParameter_tw.plist"},
        {"English device", 1, "en-US", "OK", "Guess the Idiom", "%d", "AppParameter_en.plist"},
    };
    auto* manager = Singleton<interior::QYLocalizationFileManager>::Instance();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Lives for one round only, while the manager is given its address. The next round
        // installs a new source before any lookup, and the null set after the loop removes the
        // last one.
        FixedChoice source(row.choice, row.preferred);
        manager->setLanguageSource(&source);
        // Comes after the new source is set, so that the lookups below start from this row's
        // language and not from the previous row's state.
        manager->resetForTests();
        EXPECT_EQ(manager->localizedStringForKey("ok", "", "main"), row.ok);
        // With an empty table name the lookup falls to the Localizable table, which is where this
        // key is listed.
        EXPECT_EQ(manager->localizedStringForKey("diplayTitle", "", ""), row.title);
        // The manager must return the format unexpanded; filling in the number is left to the
        // caller.
        EXPECT_NE(manager->localizedStringForKey("ask_use_show_tool", "", "").find(row.hint), std::string::npos);
        // The expected value is read from the packaged file itself, so changing the default does
        // not break this test.
        const std::string coins = read(row.parameters)["tcoin"];
        EXPECT_FALSE(coins.empty());
        EXPECT_EQ(manager->localizedStringForKey("tcoin", "NULL", "AppParameter"), coins);
        // The second argument comes back when the key is unknown, so the coins check above, with
        // the same fallback, cannot pass on a failed lookup unless the file itself says "NULL".
        EXPECT_EQ(manager->localizedStringForKey("no_such_key", "NULL", "AppParameter"), "NULL");
    }
    manager->setLanguageSource(nullptr);
    // The manager is a singleton that outlives this test, so it is returned to its state without a
    // source for whichever test runs next.
    manager->resetForTests();
}

}  // namespace
