// The registration record: the field rules of an answer, the weighted lists, the draw against
// a seeded random source, the key lookups, the hosts it accepts, its storage, and the
// notification when a total weight changes.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "QYRegisterManagerFixture.h"
#include "base/GameAppBase.h"
#include "data/QYServerJson.h"
#include "data/STRegisterConfInfo.h"
#include "engine/NotificationCenter.h"
#include "engine/StoredSettings.h"
#include "engine/Values.h"
#include "support/StoredBytes.h"
#include "util/ProductSettings.h"
#include "util/QYConfigCachaManager.h"

namespace register_test {
namespace {

// For texts that must parse: a failure is recorded with the text, and the test goes on with
// whatever the value then holds. Texts that are meant to be broken go straight into the store
// instead.
Json::Value json(const std::string& text) {
    Json::Value value;
    EXPECT_EQ(QYServerJson::parse(text, value), QYServerJson::Parsed::Value) << text;
    return value;
}

// A comparable and printable copy of STADRange, so that a whole list can be checked with one
// EXPECT_EQ. A range holds begin but not end, hence an entry with begin == end can never be drawn.
struct Range {
    int index, type, begin, end;
    std::string key1, key2;
    bool operator==(const Range& o) const {
        return index == o.index && type == o.type && begin == o.begin && end == o.end && key1 == o.key1 &&
               key2 == o.key2;
    }
};
// GoogleTest uses this to print a list that differs; without it a failure would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Range& r) {
    return out << "#" << r.index << " type " << r.type << " [" << r.begin << "," << r.end << ") " << r.key1 << "/"
               << r.key2;
}
// Keeps the order of the list, which matters because the positions are part of what is compared.
std::vector<Range> ranges(const std::vector<STADRange>& list) {
    std::vector<Range> out;
    for (const STADRange& e : list) out.push_back({e.index, e.adtype, e.begin, e.end, e.key1, e.key2});
    return out;
}

using RecordTest = RegisterTest;

// A row's answers go to one and the same record, so a second answer shows which fields it resets
// and which survive from the first.
TEST_F(RecordTest, AnswerFieldsFollowTheirRules) {
    using Check = std::function<void(const STRegisterConfInfo&)>;
    struct Row {
        const char* name;
        std::vector<std::string> answers;  // applied in order to one record
        Check check;
    } rows[] = {
        {"a full answer sets every field",
         {fullRegistrationAnswer(77)},
         [](const STRegisterConfInfo& r) {
             // The full answer gives each field a value unlike its default, which lets the next
             // rows tell a kept value from a reset one.
             EXPECT_EQ(r.m_notify_space, 3600);
             EXPECT_EQ(r.m_msg, "欢迎");
             EXPECT_EQ(r.m_cversion, "2.6");
             EXPECT_EQ(r.m_updateurl, "http://update.example/");
             EXPECT_EQ(r.m_forceflag, 1);
             EXPECT_EQ(r.m_appnum, 5);
             EXPECT_EQ(r.m_costversionurl, "http://cost.example/");
             EXPECT_EQ(r.m_apphost, "app.example:8080");
             EXPECT_EQ(r.m_commonhost, "common.example:8080");
             EXPECT_EQ(r.m_ad, AD_SHOW_GAD);
             EXPECT_FALSE(r.m_adclose);
             EXPECT_TRUE(r.m_smflag);
             EXPECT_EQ(r.m_augad, 2);
             EXPECT_EQ(r.m_ymsrt, "server-ymsrt");
             EXPECT_EQ(r.m_mongo, "server-mongo");
             EXPECT_EQ(r.m_wallkey2, "server-wallkey2");
             EXPECT_EQ(r.m_walladtype, 3);
             EXPECT_EQ(r.m_img, 4);
             EXPECT_EQ(r.m_nick, "玩家");
             EXPECT_EQ(r.m_uid, 77);
         }},
        {"an empty answer resets the always-fields and keeps the others",
         {fullRegistrationAnswer(77), "{}"},
         [](const STRegisterConfInfo& r) {
             // These fields are written by each accepted answer, so a missing member puts them
             // back to their default: 3600 becomes 0 and uid 77 becomes 0.
             EXPECT_EQ(r.m_notify_space, 0);
             EXPECT_EQ(r.m_forceflag, 0);
             EXPECT_EQ(r.m_appnum, 0);
             EXPECT_EQ(r.m_img, 0);
             EXPECT_EQ(r.m_nick, "");
             EXPECT_EQ(r.m_uid, 0);
             // The default here is true, so an answer that leaves adclose out turns the earlier
             // false back into true.
             EXPECT_TRUE(r.m_adclose);
             EXPECT_EQ(r.m_augad, 1);
             // From here on the fields change only when the answer brings a usable value, so the
             // first answer's texts, hosts and network remain.
             EXPECT_EQ(r.m_msg, "欢迎");
             EXPECT_EQ(r.m_cversion, "2.6");
             EXPECT_EQ(r.m_commonhost, "common.example:8080");
             EXPECT_EQ(r.m_ad, AD_SHOW_GAD);
             EXPECT_TRUE(r.m_smflag);
             EXPECT_EQ(r.m_bdusrt, "server-bdusrt");
             EXPECT_EQ(r.m_walladtype, 3) << "the wall keys are still set";
             // A missing list counts as an empty one: the earlier entries are dropped and the
             // total falls to 0 with them.
             EXPECT_TRUE(r.m_ad_percent_info_array.empty());
             EXPECT_EQ(r.m_total_weight_ad_num, 0);
             EXPECT_TRUE(r.m_rect_ad_percent_info_array.empty());
         }},
        {"members of other types count as missing",
         {fullRegistrationAnswer(77),
          R"({"msg":5,"uid":"9","adclose":"yes","smflag":"0","nick":7,"ad":3,"walladtype":"2","bdukey":1,
              "notify_space":1.5,"adpct":{"ad":"gad","p":10},"fulladpct":"mongo"})"},
         [](const STRegisterConfInfo& r) {
             // A number where a text belongs is not converted, so the earlier text stays.
             EXPECT_EQ(r.m_msg, "欢迎");
             // The text "9" is not read as the number 9; uid counts as missing and is reset to 0.
             EXPECT_EQ(r.m_uid, 0);
             EXPECT_TRUE(r.m_adclose);
             // The text "0" does not count as false, so the true from the first answer stays.
             EXPECT_TRUE(r.m_smflag);
             EXPECT_EQ(r.m_nick, "");
             EXPECT_EQ(r.m_ad, AD_SHOW_GAD);
             EXPECT_EQ(r.m_walladtype, 3);
             EXPECT_EQ(r.m_bdukey, "server-bdukey");
             // 1.5 is no whole number, so the field is treated as missing.
             EXPECT_EQ(r.m_notify_space, 0);
             // A single object is not taken as a list of one entry; only an array fills the list.
             EXPECT_TRUE(r.m_ad_percent_info_array.empty());
             EXPECT_TRUE(r.m_rect_ad_percent_info_array.empty());
         }},
        {"empty texts keep the defaults",
         {R"({"msg":"","bdukey":"","commonhost":""})"},
         [](const STRegisterConfInfo& r) {
             EXPECT_EQ(r.m_msg, "");
             // An empty text is treated as missing and so cannot blank out a key or a host; both
             // still hold their packaged defaults.
             EXPECT_EQ(r.m_bdukey, ProductSettings::get("ad.default.bdukey"));
             EXPECT_EQ(r.m_commonhost, ProductSettings::get("server.host.first"));
         }},
        {"no network 0: it becomes none", {"{}"}, [](const STRegisterConfInfo& r) { EXPECT_EQ(r.m_ad, AD_SHOW_NONE); }},
        {"an unknown network name is none", {R"({"ad":"other"})"}, [](const STRegisterConfInfo& r) {
             // The name is read but not known, and the result is AD_SHOW_NONE, whose value is 1
             // and not 0.
             EXPECT_EQ(r.m_ad, AD_SHOW_NONE);
         }},
        {"the wall type is 1 without wall keys", {R"({"walladtype":5})"}, [](const STRegisterConfInfo& r) {
             // Without wall keys the 5 of the answer is ignored. In the row for an empty answer
             // the type stays 3 because the keys from the first answer are still there.
             EXPECT_EQ(r.m_walladtype, 1);
         }},
        {"the wall type with one wall key", {R"({"walladtype":5,"wallkey2":"w"})"}, [](const STRegisterConfInfo& r) {
             // One of the wall keys is enough for the sent type to count.
             EXPECT_EQ(r.m_walladtype, 5);
         }},
        {"truth values", {R"({"adclose":2,"smflag":true})"}, [](const STRegisterConfInfo& r) {
             // A number other than 0 is accepted as true; a text such as "yes" is not.
             EXPECT_TRUE(r.m_adclose);
             EXPECT_TRUE(r.m_smflag);
         }},
        {"an integral real is an int", {R"({"uid":30.0,"img":30.5})"}, [](const STRegisterConfInfo& r) {
             // 30.0 has no fraction and is taken as 30, while 30.5 is neither rounded nor cut and
             // leaves the default 0.
             EXPECT_EQ(r.m_uid, 30);
             EXPECT_EQ(r.m_img, 0);
         }},
        {"numbers beyond int are clamped", {R"({"uid":1e20,"appnum":-99999999999})"}, [](const STRegisterConfInfo& r) {
             // 1e20 lies above the int range and becomes 2147483647, and -99999999999 becomes
             // INT_MIN; neither wraps around nor counts as missing.
             EXPECT_EQ(r.m_uid, INT_MAX);
             EXPECT_EQ(r.m_appnum, INT_MIN);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new record starts from cached values such as the hosts, so keys left by the previous
        // row would change its defaults.
        resetOwnedCacheKeys();
        STRegisterConfInfo record;
        for (const std::string& answer : row.answers) record.parse_from_json(json(answer));
        row.check(record);
    }
}

TEST_F(RecordTest, AnswerThatIsNoObjectChangesNothing) {
    STRegisterConfInfo record;
    // The record is filled first, as an empty one could not show that a rejected answer leaves the
    // values alone.
    ASSERT_TRUE(record.parse_from_json(json(fullRegistrationAnswer(77))));
    for (const char* text : {"[1,2]", "\"text\"", "5", "true"}) {
        SCOPED_TRACE(text);
        // The log is cleared for each text, so each must write the rejection line itself.
        log_.clear();
        EXPECT_FALSE(record.parse_from_json(json(text)));
        EXPECT_TRUE(log_.contains("STRegisterConfInfo::parse_from_json not object"));
        EXPECT_EQ(record.m_uid, 77);
        // The type of the answer is checked before anything is reset, so the lists and totals
        // survive as well as the plain fields.
        EXPECT_EQ(record.m_total_weight_ad_num, 100);
        EXPECT_EQ(record.m_ad_percent_info_array.size(), 2u);
    }
}

// Each range begins where the previous one ends: weights 30 and 70 give [0,30) and [30,100) with a
// total of 100. A weight that is negative, missing or no number counts as 0, which leaves an empty
// range but keeps the entry and its position.
TEST_F(RecordTest, ListsKeepRangesAndPositions) {
    struct Row {
        const char* name;
        std::string answer;
        // The index is the position among the kept entries, not in the answer. In the row of
        // skipped entries vpon is the fifth item sent, yet it gets index 0, because the four
        // before it carry no network name as text.
        std::vector<Range> banner;
        // Running sums stop at INT_MAX. With three huge weights the first range ends there, and
        // the other two both begin and end there, so only the first network can be drawn.
        int bannerTotal;
        // A network that has no full-screen form is dropped together with its weight: ader with 50
        // and mongo with 50 leave one entry and a total of 50. An unknown name in the banner list
        // is different, since it keeps its share as type 1.
        std::vector<Range> full;
        int fullTotal;
    } rows[] = {
        {"two banner networks",
         R"({"adpct":[{"ad":"gad","p":30,"k1":"a","k2":""},{"ad":"bidu","p":70}]})",
         {{0, 2, 0, 30, "a", ""}, {1, 19, 30, 100, "", ""}},
         100,
         {},
         0},
        {"ader is no full-screen network",
         R"({"fulladpct":[{"ad":"ader","p":50},{"ad":"mongo","p":50}]})",
         {},
         0,
         {{0, 101, 0, 50, "", ""}},
         50},
        {"an unknown name keeps its share as none",
         R"({"adpct":[{"ad":"other","p":20},{"ad":"gad","p":80}]})",
         {{0, 1, 0, 20, "", ""}, {1, 2, 20, 100, "", ""}},
         100,
         {},
         0},
        {"a negative weight is 0 and the entry stays",
         R"({"adpct":[{"ad":"gad","p":-40},{"ad":"bidu","p":60}]})",
         {{0, 2, 0, 0, "", ""}, {1, 19, 0, 60, "", ""}},
         60,
         {},
         0},
        {"entries without a network name are skipped",
         R"({"adpct":[{"p":10},{"ad":null,"p":10},{"ad":5,"p":10},7,{"ad":"vpon"},{"ad":"sage","p":"9"},{"ad":"dom","p":10}]})",
         {{0, 17, 0, 0, "", ""}, {1, 15, 0, 0, "", ""}, {2, 11, 0, 10, "", ""}},
         10,
         {},
         0},
        {"huge weights saturate the total",
         R"({"adpct":[{"ad":"gad","p":2147483647},{"ad":"bidu","p":2147483647},{"ad":"vpon","p":99999999999}]})",
         {{0, 2, 0, INT_MAX, "", ""}, {1, 19, INT_MAX, INT_MAX, "", ""}, {2, 17, INT_MAX, INT_MAX, "", ""}},
         INT_MAX,
         {},
         0},
        {"keys of other types are missing",
         R"({"adpct":[{"ad":"gad","p":1,"k1":5,"k2":["x"]}]})",
         {{0, 2, 0, 1, "", ""}},
         1,
         {},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        STRegisterConfInfo record;
        record.parse_from_json(json(row.answer));
        EXPECT_EQ(ranges(record.m_ad_percent_info_array), row.banner);
        EXPECT_EQ(record.m_total_weight_ad_num, row.bannerTotal);
        EXPECT_EQ(ranges(record.m_rect_ad_percent_info_array), row.full);
        EXPECT_EQ(record.m_total_weight_rect_ad_num, row.fullTotal);
    }
}

// The random number is reduced modulo the total, and the range holding the remainder wins. With a
// total of 100, 29 still falls in [0,30), 30 is the first number of the second range, and 100
// wraps to 0.
TEST_F(RecordTest, DrawHitsTheRangeOfTheRandomNumber) {
    STRegisterConfInfo record;
    record.parse_from_json(json(R"({"adpct":[{"ad":"gad","p":30},{"ad":"bidu","p":70}]})"));
    struct Row {
        // Unsigned, so that the largest 32-bit value gives a remainder from 0 to 99 and never a
        // negative one.
        uint32_t random;
        int type;
    } rows[] = {{0, 2}, {29, 2}, {30, 19}, {99, 19}, {100, 2}, {4294967295u, 19}};  // 4294967295 % 100 = 95
    for (const Row& row : rows) {
        SCOPED_TRACE(row.random);
        // The source holds the row by reference, so it may be used only while this pass of the
        // loop lasts.
        STRegisterConfInfo::setRandomSourceForTests([&] { return row.random; });
        EXPECT_EQ(record.getADTypeByPercent().adtype, row.type);
    }
}

// With an exception named, the draw also leaves out entries without a known network: of 20 other,
// 30 gad and 50 bidu without bidu, only gad remains and takes every draw. If nothing remains, the
// result is none.
TEST_F(RecordTest, DrawFrequenciesFollowTheWeights) {
    struct Row {
        const char* name;
        std::string answer;
        AD_SHOW_TYPE except;  // none: the plain draw
        // Shares refer to the sum of usable weights: -40, 60 and 20 add up to 80, so bidu gets 60
        // / 80 = 0.75 and vpon 0.25.
        std::map<int, double> shares;  // network -> expected share of the draws
    } rows[] = {
        {"30 and 70", R"([{"ad":"gad","p":30},{"ad":"bidu","p":70}])", AD_SHOW_NONE, {{2, 0.3}, {19, 0.7}}},
        {"a weight of 0 is never drawn", R"([{"ad":"gad","p":0},{"ad":"bidu","p":50},{"ad":"mongo","p":50}])", AD_SHOW_NONE,
         {{19, 0.5}, {101, 0.5}}},
        {"a negative weight is never drawn", R"([{"ad":"gad","p":-40},{"ad":"bidu","p":60},{"ad":"vpon","p":20}])", AD_SHOW_NONE,
         {{19, 0.75}, {17, 0.25}}},
        {"an unknown name opens none", R"([{"ad":"other","p":20},{"ad":"gad","p":80}])", AD_SHOW_NONE, {{1, 0.2}, {2, 0.8}}},
        {"every weight 0", R"([{"ad":"gad","p":0},{"ad":"bidu","p":0}])", AD_SHOW_NONE, {{1, 1.0}}},
        {"one network left out, and none", R"([{"ad":"other","p":20},{"ad":"gad","p":30},{"ad":"bidu","p":50}])", AD_SHOW_BIDU,
         {{2, 1.0}}},
        {"leaving out the only network", R"([{"ad":"gad","p":30}])", AD_SHOW_GAD, {{1, 1.0}}},
        {"three networks", R"([{"ad":"gad","p":1},{"ad":"bidu","p":2},{"ad":"vpon","p":7}])", AD_SHOW_NONE,
         {{2, 0.1}, {19, 0.2}, {17, 0.7}}},
    };
    // With 5000 draws the standard deviation of a share is at most about 0.007, so the tolerance
    // of 0.025 is over three times that. The fixed seed makes each run repeat the same draws.
    const int draws = 5000;
    for (const Row& row : rows) {
        // The same rows serve both lists, so they must not use ader, which the full-screen list
        // drops.
        for (const char* list : {"adpct", "fulladpct"}) {
            SCOPED_TRACE(std::string(row.name) + " in " + list);
            STRegisterConfInfo record;
            record.parse_from_json(json(std::string("{\"") + list + "\":" + row.answer + "}"));
            // Made anew with the same seed for each pass, so adding or moving a row does not
            // change the draws of the others.
            std::mt19937 random(20260615);
            STRegisterConfInfo::setRandomSourceForTests([&] { return static_cast<uint32_t>(random()); });
            std::map<int, int> counts;
            bool banner = std::string(list) == "adpct";
            for (int i = 0; i < draws; ++i) {
                STADRange drawn = banner ? record.getADTypeByPercent(row.except) : record.getRectADTypeByPercent(row.except);
                counts[drawn.adtype]++;
            }
            // The tolerance alone would let a network of weight 0 pass with up to 125 draws. This
            // loop rejects even a single draw of a network the row does not list.
            for (const auto& [type, count] : counts)
                EXPECT_TRUE(row.shares.count(type)) << "network " << type << " drawn " << count << " times";
            // A listed network that was never drawn gets a count of 0 from the map and fails here
            // if its share is more than the tolerance.
            for (const auto& [type, share] : row.shares)
                EXPECT_NEAR(static_cast<double>(counts[type]) / draws, share, 0.025) << "network " << type;
            // Drops the log of thousands of draws before the next pass.
            log_.clear();
        }
    }
}

TEST_F(RecordTest, NoAdIsDrawnOnceCoinsWereBought) {
    STRegisterConfInfo record;
    record.parse_from_json(json(fullRegistrationAnswer()));
    // 10 lies in the first range of both lists, so without the purchase each draw would give a
    // real network.
    STRegisterConfInfo::setRandomSourceForTests([] { return 10u; });
    // Checked before the purchase; otherwise a record that never draws an ad would pass the test
    // too.
    ASSERT_EQ(record.getADTypeByPercent().adtype, 2);
    // The record is neither rebuilt nor reloaded after this, so the setting must be looked up when
    // an ad is asked for.
    engine::StoredSettings::shared().setInt("buycoin", 1);
    log_.clear();
    EXPECT_TRUE(record.needNoShowAd());
    EXPECT_EQ(record.getADTypeByPercent().adtype, 1);
    EXPECT_EQ(record.getRectADTypeByPercent().adtype, 1);
    EXPECT_EQ(record.getADTypeByPercent(AD_SHOW_GAD).adtype, AD_SHOW_NONE);
    EXPECT_TRUE(log_.contains("buy coin:1"));
}

// A retry takes the entry at the given position without any draw. Positions outside the list,
// including -1 and INT_MAX, give none. The full-screen list holds only mongo at 0, so position 1
// gives none there but bidu in the banner list.
TEST_F(RecordTest, RetryEntriesByPosition) {
    STRegisterConfInfo record;
    record.parse_from_json(json(fullRegistrationAnswer()));
    struct Row {
        int i;
        int banner, full;  // the networks given
    } rows[] = {{-1, 1, 1}, {0, 2, 101}, {1, 19, 1}, {2, 1, 1}, {INT_MAX, 1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.i);
        EXPECT_EQ(record.getRetryAdType(row.i).adtype, row.banner);
        EXPECT_EQ(record.getRectAdRetryType(row.i).adtype, row.full);
    }
    log_.clear();
    record.getRectAdRetryType(0);
    EXPECT_TRUE(log_.contains("STRegisterConfInfo::getRectAdRetryType 0 get 0 101"));
}

TEST_F(RecordTest, KeysComeFromTheEntryElseTheNetworksDefault) {
    STRegisterConfInfo record;
    // The banner list has gad at positions 0 and 2 with bidu between them, so the start position
    // decides which of the two gad keys is found.
    record.parse_from_json(json(R"({"adpct":[{"ad":"gad","p":1,"k1":"g1"},{"ad":"bidu","p":1,"k1":"","k2":""},
                                             {"ad":"gad","p":1,"k1":"g2","k2":"g2b"}],
                                    "fulladpct":[{"ad":"mongo","p":1,"k1":"m1"}]})"));
    auto setting = [](const char* name) { return ProductSettings::get(name); };
    struct Row {
        const char* name;
        AD_SHOW_TYPE type;
        // The screen chooses the list: banner reads adpct and rect reads fulladpct. Another screen
        // has no list, so gad gets its default key there although adpct names it.
        AD_SCREEN_TYPE screen;
        // The search begins at this position and wraps round the list to the next entry of the
        // wanted network. With three entries, start 1 passes bidu and finds g2, and start 3 is
        // position 0 again and finds g1.
        int start;
        // Each key is replaced by itself: an entry's empty or missing key falls back to the
        // network's default, which is empty for networks that have none.
        std::string key1, key2;
    } rows[] = {
        {"first gad entry", AD_SHOW_GAD, AD_SCREEN_BANNER, 0, "g1", ""},
        {"from the retried position on", AD_SHOW_GAD, AD_SCREEN_BANNER, 1, "g2", "g2b"},
        {"past the end wraps around", AD_SHOW_GAD, AD_SCREEN_BANNER, 3, "g1", ""},
        {"a negative start wraps around", AD_SHOW_GAD, AD_SCREEN_BANNER, -1, "g2", "g2b"},
        {"empty keys fall back to the defaults", AD_SHOW_BIDU, AD_SCREEN_BANNER, 0, setting("ad.default.bdukey"),
         setting("ad.default.bdusrt")},
        {"the full-screen list", AD_SHOW_MONGO, AD_SCREEN_RECT, 0, "m1", ""},
        {"not in the banner list", AD_SHOW_MONGO, AD_SCREEN_BANNER, 0, record.m_mongo, ""},
        {"no list for another screen", AD_SHOW_GAD, AD_SCREEN_FULL, 0, setting("ad.default.admkeyph"), ""},
        {"network 80", AD_SHOW_GUOMOB, AD_SCREEN_BANNER, 0, setting("ad.default.net80"), ""},
        {"mediation on a phone", AD_SHOW_MEDIATION, AD_SCREEN_RECT, 0, setting("ad.default.mediation_phn"), ""},
        {"dom", AD_SHOW_DOM, AD_SCREEN_BANNER, 0, setting("ad.default.dmkey"), setting("ad.default.dmv")},
        {"iad has no key", AD_SHOW_IAD, AD_SCREEN_BANNER, 0, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(record.getAdKey1(row.type, row.screen, row.start), row.key1);
        EXPECT_EQ(record.getAdKey2(row.type, row.screen, row.start), row.key2);
    }
    EXPECT_EQ(setting("ad.default.net80"), "k52w91m4rat807");

    // Wrapping the start position takes a remainder by the list's size, which is undefined for
    // size 0, so an empty list has to go to the default key first.
    STRegisterConfInfo empty;
    EXPECT_EQ(empty.getAdKey1(AD_SHOW_GAD, AD_SCREEN_BANNER, 7), setting("ad.default.admkeyph"))
        << "no list: no position to compute";
    // The answer depends on the network and not on the record's lists, which are empty here. It
    // agrees with the parser, which drops ader from the full-screen list.
    EXPECT_TRUE(empty.isSupposeFullAD(AD_SHOW_MONGO));
    EXPECT_FALSE(empty.isSupposeFullAD(AD_SHOW_ADER));
}

// A host is a name with an optional port from 1 to 65535 in plain digits. It is pasted into
// request addresses, where characters such as / ? # @ or & would change the address's meaning.
// Bracketed IPv6 addresses are refused too.
TEST_F(RecordTest, HostsMustBeHostAndPort) {
    struct Row {
        const char* host;
        bool valid;
    } rows[] = {
        {"conf.example-1.com:8080", true}, {"127.0.0.1:1", true},  {"host", true},          {"host:65535", true},
        {"a&cmd=X", false},                {"h/x?", false},        {"../x", false},         {"user@host:80", false},
        {"host:0", false},                 {"host:65536", false},  {"host:", false},        {":80", false},
        {" host", false},                  {"host:80/", false},    {"host#frag", false},    {"host:8a", false},
        {"[::1]:80", false},               {"host:+80", false},    {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.host);
        EXPECT_EQ(STRegisterConfInfo::isValidHost(row.host), row.valid);
        resetOwnedCacheKeys();
        STRegisterConfInfo record;
        // Valid hosts go in first, so a refused one shows up as the earlier value being kept.
        record.parse_from_json(json(std::string(R"({"apphost":"ok.example:1","commonhost":"ok.example:2"})")));
        // The answer is built as a value and not as text, so the odd characters in the hosts need
        // no JSON escaping.
        Json::Value answer;
        answer["apphost"] = row.host;
        answer["commonhost"] = row.host;
        record.parse_from_json(answer);
        // An empty text here stands for "nothing new accepted", in which case each field keeps its
        // own earlier host.
        std::string kept = row.valid && *row.host ? row.host : "";
        EXPECT_EQ(record.m_apphost, kept.empty() ? "ok.example:1" : kept);
        EXPECT_EQ(record.m_commonhost, kept.empty() ? "ok.example:2" : kept);
    }
}

TEST_F(RecordTest, StoredHostThatIsNoHostIsTheFirstHostAtLoad) {
    const std::string first = ProductSettings::get("server.host.first");
    // The form of a host is not the only test at load: a bare name such as "host" is valid in the
    // table above, yet a stored "x" still gives the first host.
    for (const char* stored : {"x", "", "evil.example/purchase?", "ok.example:81"}) {
        SCOPED_TRACE(stored);
        // The two cache keys are crossed: base.apphost fills m_commonhost and base.ghost fills
        // m_apphost. Both get the same text here, so one expected value fits both.
        QYConfigCachaManager::Instance()->putString(stored, "base.apphost");
        QYConfigCachaManager::Instance()->putString(stored, "base.ghost");
        STRegisterConfInfo record;
        std::string expected = std::string(stored) == "ok.example:81" ? stored : first;
        EXPECT_EQ(record.m_commonhost, expected);
        EXPECT_EQ(record.m_apphost, expected);
    }
    // The request head of the common-host commands follows.
    QYConfigCachaManager::Instance()->putString("evil.example/purchase?", "base.apphost");
    QYRegisterManager* manager = launch();
    // rfind with position 0 can match only at the start, so this is a prefix check; the rest of
    // the head depends on device facts.
    EXPECT_EQ(manager->getcmdHead("/common/cmd.php?").rfind("http://" + first + "/common/cmd.php?v=", 0), 0u);
}

// Overrides the one method a concrete application needs here and names no mediation id of its own,
// so the packaged default is expected.
class ProductApp : public GameAppBase {
public:
    std::string getUmengKey() override { return "key"; }
};

TEST_F(RecordTest, MongoKeyDefaultsToTheApplicationsMediationId) {
    // The application has to exist before the record, which takes its default mongo key from it
    // when it is made.
    ProductApp app;
    STRegisterConfInfo record;
    EXPECT_EQ(record.m_mongo, ProductSettings::get("mediation.id.default"));
    EXPECT_EQ(record.getAdKey1(AD_SHOW_MONGO), ProductSettings::get("mediation.id.default"));
    // A key sent by the server replaces the default even though no list names mongo.
    record.parse_from_json(json(R"({"mongo":"server-mongo"})"));
    EXPECT_EQ(record.getAdKey1(AD_SHOW_MONGO, AD_SCREEN_BANNER, 0), "server-mongo");
}

TEST_F(RecordTest, StoredAnswerIsAppliedAtTheNextLaunch) {
    engine::StoredSettings& store = engine::StoredSettings::shared();
    {
        log_.clear();
        // Lives only inside this block, so the record made after the reload can have its values
        // from storage alone.
        STRegisterConfInfo fresh;
        EXPECT_TRUE(log_.contains("registerinfo.json is empty"));
        EXPECT_EQ(fresh.m_bdukey, ProductSettings::get("ad.default.bdukey"));
        Json::Value answer = json(fullRegistrationAnswer(42));
        fresh.parse_from_json(answer);
        // Parsing changes only the record; storing is a separate step that writes the answer's
        // text and also the single base.* keys checked below.
        EXPECT_TRUE(fresh.saveConf(answer));
    }
    EXPECT_EQ(store.rawText(".registerinfo.json"), QYServerJson::styledText(json(fullRegistrationAnswer(42))));
    QYConfigCachaManager* cache = QYConfigCachaManager::Instance();
    EXPECT_EQ(cache->get("base.nick", std::string()), "玩家");
    EXPECT_EQ(cache->get("base.headimg", 0), 4);
    // The crossed names again: m_apphost is stored as base.ghost, and m_commonhost as
    // base.apphost.
    EXPECT_EQ(cache->get("base.ghost", std::string()), "app.example:8080");
    EXPECT_EQ(cache->get("base.apphost", std::string()), "common.example:8080");
    EXPECT_EQ(cache->get("base.adtype", 0), 2);

    store.reload();  // a restart
    // The constructor loads the stored answer by itself; the lists and both totals are back
    // without a call to parse_from_json.
    STRegisterConfInfo next;
    EXPECT_EQ(next.m_uid, 42);
    EXPECT_EQ(next.m_total_weight_ad_num, 100);
    EXPECT_EQ(next.m_total_weight_rect_ad_num, 50);
    EXPECT_EQ(next.m_bdusrt, "server-bdusrt");

    // The first text is cut off and the second is nested 1000 deep; [1] and null are valid JSON
    // but no objects. None of them may leave a partly filled record.
    for (const std::string& corrupt : {std::string("{\"uid\":"), nested(1000), std::string("[1]"), std::string("null")}) {
        SCOPED_TRACE(corrupt.substr(0, 20));
        store.setString(".registerinfo.json", corrupt);
        resetOwnedCacheKeys();
        STRegisterConfInfo damaged;
        // The constructor has already tried to load; the second call is made to see the result it
        // returns.
        EXPECT_FALSE(damaged.loadConf());
        EXPECT_EQ(damaged.m_uid, 0);
        EXPECT_TRUE(damaged.m_ad_percent_info_array.empty());
    }
}

// The stored answer keeps every byte of its texts (a server may send GBK), and well-formed
// UTF-8 is stored exactly as earlier stores hold it.
TEST_F(RecordTest, StoredAnswerKeepsEveryByteOfItsTexts) {
    engine::StoredSettings& store = engine::StoredSettings::shared();
    for (const testsupport::StoredBytes& row : testsupport::storedByteTexts()) {
        SCOPED_TRACE(row.name);
        resetOwnedCacheKeys();
        Json::Value answer(Json::objectValue);
        // The same bytes go into msg and nick because nick is stored twice, in the answer and
        // under base.nick, and both ways have to keep them.
        answer["msg"] = row.bytes;
        answer["nick"] = row.bytes;
        answer["apphost"] = "app.example:8080";
        {
            STRegisterConfInfo record;
            record.parse_from_json(answer);
            ASSERT_TRUE(record.saveConf(answer));
        }
        // Only well-formed UTF-8 has a fixed stored form to compare with. For other bytes the test
        // asks only that they come back unchanged.
        if (row.utf8) {
            EXPECT_EQ(store.rawText(".registerinfo.json"), testsupport::asciiStyledText(answer));
        }
        store.reload();  // a restart
        // The cache manager holds its own copy of the values, so it must load again after the
        // store has, or the old copy would hide a loss.
        QYConfigCachaManager::Instance()->loadConf();
        STRegisterConfInfo next;
        EXPECT_EQ(next.m_msg, row.bytes);
        EXPECT_EQ(next.m_nick, row.bytes);
        // The default differs from the empty text, so a missing key cannot pass for a stored empty
        // nick.
        EXPECT_EQ(QYConfigCachaManager::Instance()->get("base.nick", std::string("default")), row.bytes);
    }
}

TEST_F(RecordTest, NotificationOnlyWhenATotalWeightChanges) {
    QYRegisterManager* manager = launch();
    // The launch's own traffic has to finish first, since an answer arriving later would change
    // the totals between rows.
    settle();
    // The rows share one manager, and each is compared with the totals the row before left, so
    // their order matters. Two lists of 30 + 70 and 50 + 50 both total 100, and the change of
    // networks alone posts nothing.
    struct Row {
        const char* name;
        std::string answer;
        bool posted;
    } rows[] = {
        {"a banner list appears", R"({"adpct":[{"ad":"gad","p":30},{"ad":"bidu","p":70}]})", true},
        {"the same lists again", R"({"adpct":[{"ad":"gad","p":30},{"ad":"bidu","p":70}]})", false},
        {"other networks, the same total", R"({"adpct":[{"ad":"vpon","p":50},{"ad":"dom","p":50}]})", false},
        {"the full-screen total changes",
         R"({"adpct":[{"ad":"vpon","p":100}],"fulladpct":[{"ad":"mongo","p":60}]})", true},
        {"both lists gone", "{}", true},
        {"still none", "{}", false},
        {"rejected: not an object", "[]", false},
        {"a negative weight adds nothing", R"({"adpct":[{"ad":"gad","p":-5}]})", false},
    };
    engine::NotificationCenter& center = engine::NotificationCenter::shared();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        center.clearPostLog();
        // The text is reference counted: new gives this test one reference, which it gives back
        // after the call.
        auto* text = new engine::String(row.answer);
        manager->appRegisterFinish(text);
        text->release();
        int posts = 0;
        for (const auto& post : center.postLog())
            if (post.name == "rigister_conf_update" && post.object == nullptr) ++posts;
        // Exactly one post is expected even for "{}", where the banner total falls from 100 to 0
        // and the full-screen total from 60 to 0 together.
        EXPECT_EQ(posts, row.posted ? 1 : 0);
    }
}

// The purchase item is a plain value: no base, no virtual operations, copied field by field.
TEST(PurchaseItemTest, IsAPlainRecordOfAnIntAndFiveTexts) {
    // Checked at compile time: adding a base with virtual functions, a constructor or a private
    // member stops the build.
    static_assert(std::is_aggregate_v<STPurchaseInfo> && !std::is_polymorphic_v<STPurchaseInfo>);
    const STPurchaseInfo empty;
    EXPECT_EQ(empty.price, 0);
    for (const std::string* text : {&empty.productid, &empty.title, &empty.desc, &empty.cost, &empty.appid}) {
        EXPECT_EQ(*text, "");
    }
    // Values are matched to members by position, so members of the same type that swap places
    // still compile and are caught only by the checks below.
    const STPurchaseInfo item{600, "coin600", "600 金币", "six hundred coins", "¥6", "app-1"};
    STPurchaseInfo copy = item;
    // Changing the copy must leave the source at 600, which shows that the two share no state.
    copy.price += 1;
    EXPECT_EQ(item.price, 600);
    EXPECT_EQ(copy.price, 601);
    EXPECT_EQ(copy.productid, "coin600");
    EXPECT_EQ(copy.title, "600 金币");
    EXPECT_EQ(copy.desc, "six hundred coins");
    EXPECT_EQ(copy.cost, "¥6");
    EXPECT_EQ(copy.appid, "app-1");
}

}  // namespace
}  // namespace register_test
