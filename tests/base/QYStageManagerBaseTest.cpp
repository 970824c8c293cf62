/*
 * Runs the stage store against settings in a temporary directory, with the clock and the device
 * language fixed, and checks progress, pass records, language choice, share counts and the
 * full-screen-ad rule. Simple values travel from the store through a settings cache into the
 * stored settings, while pass records are kept there as one JSON text. Tests therefore look at the
 * live object, at the stored value, and at a second store loaded after a simulated restart. Stored
 * values, device language and clock have to be in place before a store is loaded, because loading
 * reads them. Table tests start each row from empty settings so that rows cannot influence one
 * another.
 */
#include "base/QYStageManagerBase.h"

#include "base/GameAppBase.h"
#include "data/QYRegisterManager.h"

#include "engine/Clock.h"
#include "support/FreshCache.h"
#include "support/TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ReleasePool.h"
#include "engine/StoredSettings.h"
#include "util/QYConfigCachaManager.h"
#include "util/QYLocalizationFileManager.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::StoredSettings;

const std::int64_t kNow = 1700000000;  // 2023-11-14, a fixed "now"
// Pass records are seeded and read under this key directly in the stored settings, not through the
// cache that holds the counters and indices.
const char kPassKey[] = ".stage0.passinfo.json";

using testsupport::FreshCache;

// The base store, counting the language notices it receives.
class CountingStore : public QYStageManagerBase {
public:
    void LanguageChanged() override { ++languageChanges; }
    int languageChanges = 0;
    // Gives the full 64-bit time from memory, whereas the cached copy is compared as an int.
    std::int64_t firstEnterTime() const { return m_first_enter_time; }
};

// The fields of a pass record, for comparisons.
struct Record {
    // k carries the stage index, and the names equal the JSON keys. Both fieldsOf and
    // storedRecords fill the struct by position, so reordering these members would silently mix up
    // values.
    int k, d, c, st, ms, t, cn;
    bool operator==(const Record& o) const {
        return k == o.k && d == o.d && c == o.c && st == o.st && ms == o.ms && t == o.t && cn == o.cn;
    }
};

// Lets googletest print a mismatch field by field instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Record& r) {
    return os << "{k" << r.k << " d" << r.d << " c" << r.c << " st" << r.st << " ms" << r.ms << " t" << r.t
              << " cn" << r.cn << "}";
}

// Copies the values out, so the result stays usable after the record itself has been released.
Record fieldsOf(const QYStagePassInfo* info) {
    return {info->m_stage_index, info->m_d, info->m_c, info->m_st, info->m_ms, info->m_t, info->m_cn};
}

// Gives each test its own directory, empty settings and a new cache, and offers two ways to obtain
// a store: loadedStore for a first start and restartedStore for a start from what was written to
// disk.
class StageStore : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::shared().resetForTests();
        // Set before the settings are reset and the cache is made, so that whatever they write
        // goes to this test's own directory.
        engine::FileUtils::shared().setWritablePath(dir.path());
        store().resetForTests();
        // Clock and language are process-wide and are read while a store loads; fixing them here
        // makes the first-enter time and the resolved language predictable.
        engine::Clock::set(kNow);
        QYStageManagerBase::setPreferredLanguageForTests("en-US");
        restartCache();
    }
    void TearDown() override {
        // The manager holds a plain pointer to the fixture's cache, and the cache is destroyed
        // with the fixture after this method. Without clearing the pointer, it would dangle into
        // the next test.
        QYStageManagerBase::setSettingsCacheForTests(nullptr);
        QYStageManagerBase::setPreferredLanguageForTests(nullptr);
        engine::ReleasePool::shared().drain();
        engine::Clock::resetForTests();
        store().resetForTests();
        engine::FileUtils::shared().resetForTests();
    }

    static StoredSettings& store() { return StoredSettings::shared(); }

    // Nothing stored, in memory or on disk (the next flush replaces the file).
    void freshStart() {
        // The settings are emptied before the cache is rebuilt, since a new cache reads the stored
        // text again and would otherwise bring the old values back.
        store().reset();
        restartCache();
    }
    // A restart of the settings cache: memory dropped, the stored text read again.
    void restartCache() {
        // Detached first, because the assignment below destroys the old cache while the manager
        // would still be pointing at it.
        QYStageManagerBase::setSettingsCacheForTests(nullptr);
        cache = std::make_unique<FreshCache>();
        QYStageManagerBase::setSettingsCacheForTests(cache.get());
    }
    // A new store, loaded as the application loads it.
    std::unique_ptr<CountingStore, void (*)(CountingStore*)> loadedStore() {
        // The store is reference-counted, so the deleter gives up the creator's reference with
        // release() instead of deleting the object.
        std::unique_ptr<CountingStore, void (*)(CountingStore*)> s(new CountingStore(),
                                                                   [](CountingStore* p) { p->release(); });
        s->load();
        return s;
    }
    // A full restart: the stored settings and the cache read back from disk, then a new store.
    std::unique_ptr<CountingStore, void (*)(CountingStore*)> restartedStore() {
        // Each layer is refreshed from the one beneath it: settings from disk, then the cache from
        // the settings, then a store from the cache. An earlier store may still be alive, but
        // whatever it held only in memory does not reach the new one.
        engine::ReleasePool::shared().drain();
        store().reload();
        restartCache();
        return loadedStore();
    }

    // The stored pass records by stage index, read as a peer would.
    static std::map<int, Record> storedRecords() {
        // Parses the text independently of the store's own loader, so a mistake shared by saving
        // and loading would still show. The text "null" has no elements and gives an empty map.
        std::map<int, Record> out;
        Json::Value root;
        Json::Reader().parse(store().rawText(kPassKey), root);
        for (const Json::Value& e : root)
            out[e["k"].asInt()] = {e["k"].asInt(), e["d"].asInt(),  e["c"].asInt(), e["st"].asInt(),
                                   e["ms"].asInt(), e["t"].asInt(), e["cn"].asInt()};
        return out;
    }

    static std::map<int, Record> recordsOf(QYStageManagerBase& s, int upTo) {
        std::map<int, Record> out;
        // Starts at -2 so that a record filed under a negative index would show up. The map key is
        // the index asked for and Record::k is the record's own, so a record filed under the wrong
        // stage also fails the comparison.
        for (int k = -2; k <= upTo; ++k)
            if (QYStagePassInfo* info = s.getPassinfoByStageIndex(k)) out[k] = fieldsOf(info);
        return out;
    }

    // Declared before the cache and therefore destroyed after it, so the directory object outlives
    // the cache.
    testsupport::TempDir dir;
    std::unique_ptr<FreshCache> cache;
};

TEST_F(StageStore, FirstStartGivesDefaultsAndStoresTheFirstEnterTime) {
    auto s = loadedStore();
    EXPECT_EQ(s->m_max_open_stage, 0);
    EXPECT_EQ(s->m_playing_stage_index, 0) << "the default -1 means the highest opened stage";
    EXPECT_EQ(s->getOrginLanguage(), LANGUAGE_NONE);
    EXPECT_EQ(s->m_total_stage_index, 100);
    EXPECT_EQ(s->getShareTimes(), 0);
    EXPECT_EQ(s->m_played_games_num, 0);
    EXPECT_EQ(s->getPassinfoByStageIndex(0), nullptr);
    EXPECT_EQ(s->getPlayedTime(), 0);

    // Stored at once, and found again after a restart.
    EXPECT_EQ(cache->get("first.enter.time", 0), static_cast<int>(kNow));
    // Moving the clock before the restart separates a kept time from a new one: had loading
    // stamped the time again, the played time would be 0 and not 500.
    engine::Clock::set(kNow + 500);
    auto again = restartedStore();
    EXPECT_EQ(again->firstEnterTime(), kNow);
    EXPECT_EQ(again->getPlayedTime(), 500);
}

TEST_F(StageStore, LoadReadsTheStoredProgress) {
    struct Row {
        const char* name;
        std::map<std::string, std::string> cached;
        int maxOpen, playing, shares;
        std::string lastShare;
    };
    const Row rows[] = {
        {"nothing stored", {}, 0, 0, 0, ""},
        {"playing -1 follows the highest opened", {{"maxopen.stage_0", "7"}, {"playing.stage.index_0", "-1"}}, 7, 7, 0, ""},
        {"playing stored", {{"maxopen.stage_0", "7"}, {"playing.stage.index_0", "3"}}, 7, 3, 0, ""},
        // The first load knows no stage count yet, so a high value is taken as stored.
        {"highest above the count", {{"maxopen.stage_0", "250"}}, 250, 250, 0, ""},
        {"share counter and yesterday's date", {{"share.help.times", "4"}, {"last.coin.share", "2023-11-13"}}, 0, 0, 4,
         "2023-11-13"},
        {"today's date", {{"last.coin.share", "2023-11-14"}}, 0, 0, 0, "2023-11-14"},
        {"texts that are no numbers", {{"maxopen.stage_0", "abc"}, {"share.help.times", "9x"}}, 0, 0, 9, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshStart();
        // Values go in as text, even the numeric ones, so that the number parsing is exercised:
        // "abc" reads as 0 and "9x" as 9. Note the argument order, value before key.
        for (const auto& [key, value] : row.cached) cache->putString(value, key);
        auto s = loadedStore();
        EXPECT_EQ(s->m_max_open_stage, row.maxOpen);
        EXPECT_EQ(s->m_playing_stage_index, row.playing);
        EXPECT_EQ(s->getShareTimes(), row.shares);
        engine::Clock::set(kNow);
        // Only a stored date equal to the clock's day counts as shared; yesterday's date and an
        // empty one both give false.
        EXPECT_EQ(s->todayhaveShared(), row.lastShare == "2023-11-14");
    }
}

TEST_F(StageStore, SaveConfStoresTheProgressForTheNextStart) {
    {
        // The scope ends this store before the restart. Clearing stage 11 opens 12 and makes it
        // the playing stage, and two finished games count as 2.
        auto s = loadedStore();
        s->stageClear(11);
        s->GameFinish();
        s->GameFinish();
        s->UserSelectLanguage(LANGUAGE_ZHT, false);
    }
    // The fallback -5 equals none of the expected values, so a key that was not written cannot
    // pass for a stored one, not even where -1 is expected.
    EXPECT_EQ(cache->get("maxopen.stage_0", -5), 12);
    EXPECT_EQ(cache->get("playing.stage.index_0", -5), 12);
    EXPECT_EQ(cache->get("played.game.num", -5), 2);
    EXPECT_EQ(cache->get("language.type_0", -5), 3);
    EXPECT_EQ(cache->get("playing.difficult", -5), -1);

    auto again = restartedStore();
    EXPECT_EQ(again->m_max_open_stage, 12);
    EXPECT_EQ(again->m_playing_stage_index, 12);
    EXPECT_EQ(again->m_played_games_num, 2);
    EXPECT_EQ(again->getOrginLanguage(), LANGUAGE_ZHT);
}

TEST_F(StageStore, ProgressOperations) {
    auto s = loadedStore();
    s->stageClear(6);
    EXPECT_EQ(s->m_max_open_stage, 7);
    // The highest opened stage becomes the larger of 7 and 3 + 1, so it stays 7, while the playing
    // stage follows the latest clear to 4.
    s->stageClear(3);
    EXPECT_EQ(s->m_max_open_stage, 7) << "clearing an earlier stage keeps the highest opened";
    EXPECT_EQ(s->m_playing_stage_index, 4);
    s->playingStage(2);
    EXPECT_EQ(s->m_playing_stage_index, 2);
    EXPECT_EQ(cache->get("playing.stage.index_0", -5), 2) << "saved at once";
}

TEST_F(StageStore, StageIndexStatus) {
    auto s = loadedStore();
    s->stageClear(4);  // highest opened 5
    struct Row {
        int stage, status;
    };
    // With stage 5 the highest opened and 100 stages in total: below 5 is 1, exactly 5 is 2, 6 to
    // 99 is 0, and anything outside 0 to 99 is 3.
    const Row rows[] = {{-1, 3}, {0, 1}, {4, 1}, {5, 2}, {6, 0}, {99, 0}, {100, 3}, {1000, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stage);
        EXPECT_EQ(s->getStageIndexStatus(row.stage), row.status);
    }
}

TEST_F(StageStore, PassRecordsFromStoredTexts) {
    struct Row {
        const char* name;
        std::string text;
        std::map<int, Record> expected;
    };
    // Damage is contained at its own level. Unusable text or a root that is no array gives no
    // records, an element that is no object is skipped, and a bad member reads as 0 while its
    // record stays. That holds for the index too, so a record with "k":"8" lands on stage 0.
    // Fractions are cut towards zero: 2.7 becomes 2 and -2.5 becomes -2.
    const Row rows[] = {
        {"two records",
         R"([{"k":3,"d":1,"c":20,"st":2,"ms":5,"t":6,"cn":7},{"k":9,"d":4,"c":1,"st":3,"ms":0,"t":0,"cn":0}])",
         {{3, {3, 1, 20, 2, 5, 6, 7}}, {9, {9, 4, 1, 3, 0, 0, 0}}}},
        {"empty text", "", {}},
        {"JSON null, as an empty set is stored", "null\n", {}},
        {"not JSON", "[{\"k\":3", {}},
        {"an object, not an array", R"({"k":3,"st":2})", {}},
        {"comments allowed", "// saved\n[{\"k\":1,\"st\":1}]", {{1, {1, 0, 0, 1, 0, 0, 0}}}},
        {"missing keys read as 0", R"([{"k":2}])", {{2, {2, 0, 0, 0, 0, 0, 0}}}},
        {"elements that are no record are skipped",
         R"([1, "x", null, [2], {"k":4,"st":1}, true])",
         {{4, {4, 0, 0, 1, 0, 0, 0}}}},
        {"members of foreign types read as 0",
         R"([{"k":5,"d":"1","c":[3],"st":true,"ms":{"a":1},"t":null,"cn":"7"}])",
         {{5, {5, 0, 0, 0, 0, 0, 0}}}},
        {"a text stage index reads as 0", R"([{"k":"8","st":2}])", {{0, {0, 0, 0, 2, 0, 0, 0}}}},
        {"numbers beyond int read as 0, fractions are cut",
         R"([{"k":6,"c":1e30,"st":2.7,"ms":-3000000000,"t":4294967295,"cn":-2.5}])",
         {{6, {6, 0, 0, 2, 0, 0, -2}}}},
        {"a later record of the same stage wins", R"([{"k":1,"st":1},{"k":1,"st":3}])", {{1, {1, 0, 0, 3, 0, 0, 0}}}},
        {"nested far too deep", std::string(200, '[') + std::string(200, ']'), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshStart();
        // Seeded after freshStart, which would wipe it, and before the load, which is when the
        // records are parsed.
        store().seed(kPassKey, row.text);
        auto s = loadedStore();
        EXPECT_EQ(recordsOf(*s, 20), row.expected);
        // Frees whatever only the release pool was keeping alive, so the second comparison would
        // read destroyed records if loading had not retained them.
        engine::ReleasePool::shared().drain();
        EXPECT_EQ(recordsOf(*s, 20), row.expected) << "the store holds its own reference to each record";
    }
}

TEST_F(StageStore, PassRecordsRoundTripAsStyledJson) {
    {
        auto s = loadedStore();
        // The caller owns the returned record and releases it below; saving adds a reference of
        // the store's own, so the record outlives that release.
        QYStagePassInfo* info = s->createStagePassInfoNode();
        EXPECT_EQ(fieldsOf(info), (Record{0, 1, 0, 0, 0, 0, 0})) << "a new record";
        info->m_stage_index = 2;
        info->m_c = 15;
        info->m_st = 3;
        info->m_cn = -4;
        s->savePassinfo(info);
        info->release();
    }
    const std::string text = store().rawText(kPassKey);
    // Pins the stored text exactly: three-space indent, keys in alphabetical order, and a closing
    // newline. A different JSON writer or setting would change what is stored even if it still
    // parsed. "d" is 1 because a new record starts that way.
    EXPECT_EQ(text,
              "[\n   {\n      \"c\" : 15,\n      \"cn\" : -4,\n      \"d\" : 1,\n      \"k\" : 2,\n"
              "      \"ms\" : 0,\n      \"st\" : 3,\n      \"t\" : 0\n   }\n]\n");
    EXPECT_EQ(storedRecords(), (std::map<int, Record>{{2, {2, 1, 15, 3, 0, 0, -4}}}));

    auto again = restartedStore();
    EXPECT_EQ(recordsOf(*again, 10), (std::map<int, Record>{{2, {2, 1, 15, 3, 0, 0, -4}}}));
}

TEST_F(StageStore, NoRecordsAreStoredAsJsonNull) {
    auto s = loadedStore();
    // With nothing to append, the JSON value remains null instead of becoming an empty array.
    // Loading has to take that as an empty set.
    s->saveConf();
    EXPECT_EQ(store().rawText(kPassKey), "null\n");
    auto again = restartedStore();
    EXPECT_EQ(recordsOf(*again, 10).size(), 0u);
}

TEST_F(StageStore, SavePassinfoKeepsTheBetterRecord) {
    struct Row {
        const char* name;
        int storedSt, storedC, newSt, newC;
        bool replaced;
    };
    // A new record replaces the stored one when its stars are higher or its score is lower. In the
    // third row 2 > 1 is enough although 50 > 10; in the last, 5 < 10 is enough although 1 < 3.
    // Equal values keep the stored record.
    const Row rows[] = {
        {"fewer stars, same score", 3, 10, 2, 10, false},
        {"same stars, lower score", 3, 10, 3, 9, true},
        {"more stars, higher score", 1, 10, 2, 50, true},
        {"same stars and score", 2, 10, 2, 10, false},
        // Either condition replaces: a lower score wins over more stars.
        {"fewer stars, lower score", 3, 10, 1, 5, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshStart();
        auto s = loadedStore();
        QYStagePassInfo* first = s->createStagePassInfoNode();
        first->m_stage_index = 4;
        first->m_st = row.storedSt;
        first->m_c = row.storedC;
        s->savePassinfo(first);
        QYStagePassInfo* second = s->createStagePassInfoNode();
        second->m_stage_index = 4;
        second->m_st = row.newSt;
        second->m_c = row.newC;
        s->savePassinfo(second);
        // Compares addresses: the store keeps the very object it was given, not a copy.
        EXPECT_EQ(s->getPassinfoByStageIndex(4), row.replaced ? second : first);
        EXPECT_EQ(storedRecords().at(4).st, row.replaced ? row.newSt : row.storedSt);
        // Progress moves on whether or not the record was replaced: saving for stage 4 opens stage
        // 5 and makes it the playing stage.
        EXPECT_EQ(s->m_max_open_stage, 5);
        EXPECT_EQ(s->m_playing_stage_index, 5);
        // Both references are kept until the checks are done, so the record that lost the
        // comparison is still alive while its address is compared.
        first->release();
        second->release();
    }
}

TEST_F(StageStore, SavePassinfoWithTheStoredRecordOrNull) {
    auto s = loadedStore();
    QYStagePassInfo* info = s->createStagePassInfoNode();
    info->m_stage_index = 1;
    info->m_st = 1;
    s->savePassinfo(info);
    // The store holds this same object, so the change is already visible in the stored record and
    // the next call compares the record with itself. Whichever way that goes, the reference count
    // has to stay at 2.
    info->m_c = -1;  // the same object again, now "better"
    s->savePassinfo(info);
    EXPECT_EQ(s->getPassinfoByStageIndex(1), info);
    EXPECT_EQ(info->retainCount(), 2) << "the caller's and the store's";
    info->release();

    // The flush count reveals a write even when the written values would be unchanged, which
    // comparing the stored text could not.
    const int flushes = store().flushCount();
    s->savePassinfo(nullptr);
    EXPECT_EQ(store().flushCount(), flushes) << "nothing saved for null";
    EXPECT_EQ(s->m_playing_stage_index, 2);
}

TEST_F(StageStore, LanguageChoice) {
    struct Row {
        const char* name;
        int stored;
        const char* device;
        LANGUAGETYPE choice, current;
    };
    // The choice is what the player picked, and the current language is what results from it.
    // Without a choice the device decides, and only zh-CN and zh-TW map to a Chinese variant here;
    // zh-HK and bare zh give LANGUAGE_OTHER. Stored numbers outside 1 to 3 count as no choice.
    const Row rows[] = {
        {"none, simplified device", 0, "zh-CN", LANGUAGE_NONE, LANGUAGE_ZHS},
        {"none, traditional device", 0, "zh-TW", LANGUAGE_NONE, LANGUAGE_ZHT},
        {"none, Hong Kong device", 0, "zh-HK", LANGUAGE_NONE, LANGUAGE_OTHER},
        {"none, bare Chinese", 0, "zh", LANGUAGE_NONE, LANGUAGE_OTHER},
        {"none, English device", 0, "en-US", LANGUAGE_NONE, LANGUAGE_OTHER},
        {"other chosen on a Chinese device", 1, "zh-CN", LANGUAGE_OTHER, LANGUAGE_OTHER},
        {"traditional chosen", 3, "zh-CN", LANGUAGE_ZHT, LANGUAGE_ZHT},
        {"simplified chosen", 2, "en-US", LANGUAGE_ZHS, LANGUAGE_ZHS},
        {"unknown stored value reads as none", 7, "zh-TW", LANGUAGE_NONE, LANGUAGE_ZHT},
        {"value just above the languages", 4, "en-US", LANGUAGE_NONE, LANGUAGE_OTHER},
        {"negative stored value reads as none", -1, "zh-CN", LANGUAGE_NONE, LANGUAGE_ZHS},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshStart();
        cache->putInt(row.stored, "language.type_0");
        // Set before the load, since the store has resolved its current language by the time
        // loadedStore returns.
        QYStageManagerBase::setPreferredLanguageForTests(row.device);
        auto s = loadedStore();
        EXPECT_EQ(s->getOrginLanguage(), row.choice);
        EXPECT_EQ(s->m_current_language, row.current);
        // Saving progress keeps the stored value as it was, known or not.
        s->playingStage(1);
        // A stored 7 reads as no choice, yet a save must write 7 back and not 0; the restart below
        // then still reads it as no choice.
        EXPECT_EQ(cache->get("language.type_0", -5), row.stored);
        EXPECT_EQ(restartedStore()->getOrginLanguage(), row.choice);
    }
}

TEST_F(StageStore, ChoosingALanguageReplacesAnUnknownStoredValue) {
    cache->putInt(9, "language.type_0");
    auto s = loadedStore();
    // Passing LANGUAGE_NONE is not a choice, so it neither clears the unknown 9 nor sends a
    // notice. The real choice after it overwrites 9 with 2 and sends the one notice counted below.
    s->UserSelectLanguage(LANGUAGE_NONE, true);
    EXPECT_EQ(cache->get("language.type_0", -5), 9) << "0 is ignored";
    s->UserSelectLanguage(LANGUAGE_ZHS, true);
    EXPECT_EQ(s->getOrginLanguage(), LANGUAGE_ZHS);
    EXPECT_EQ(s->m_current_language, LANGUAGE_ZHS);
    EXPECT_EQ(s->languageChanges, 1);
    EXPECT_EQ(cache->get("language.type_0", -5), 2);
}

TEST_F(StageStore, UserSelectLanguage) {
    QYStageManagerBase::setPreferredLanguageForTests("zh-CN");
    auto s = loadedStore();
    // Taken after the load, which already stores the first-enter time, so that only writes made by
    // the calls under test are compared.
    const int flushes = store().flushCount();
    s->UserSelectLanguage(LANGUAGE_NONE, true);
    EXPECT_EQ(store().flushCount(), flushes) << "0 is ignored";
    EXPECT_EQ(s->m_current_language, LANGUAGE_ZHS);

    s->UserSelectLanguage(LANGUAGE_OTHER, false);
    EXPECT_EQ(s->getOrginLanguage(), LANGUAGE_OTHER);
    EXPECT_EQ(s->m_current_language, LANGUAGE_OTHER);
    EXPECT_EQ(cache->get("language.type_0", -5), 1);
    EXPECT_EQ(s->languageChanges, 0) << "no notice without notify";

    // Choosing the language already chosen returns before both the save and the notice, even
    // though notify is true this time.
    const int saved = store().flushCount();
    s->UserSelectLanguage(LANGUAGE_OTHER, true);
    EXPECT_EQ(store().flushCount(), saved) << "the current choice again is ignored";
    EXPECT_EQ(s->languageChanges, 0);

    s->UserSelectLanguage(LANGUAGE_ZHT, true);
    EXPECT_EQ(s->languageChanges, 1);
    EXPECT_EQ(cache->get("language.type_0", -5), 3);
}

TEST_F(StageStore, PlayedTimeNeverNegative) {
    auto s = loadedStore();
    struct Row {
        const char* name;
        std::int64_t now;
        int played;
    };
    // Played time is the clock minus the first-enter time, held at 0 from below: a clock one
    // second behind gives -1, which is reported as 0.
    const Row rows[] = {
        {"at the first start", kNow, 0},
        {"an hour later", kNow + 3600, 3600},
        {"clock set back a day", kNow - 86400, 0},
        {"clock set back a second", kNow - 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Clock::set(row.now);
        EXPECT_EQ(s->getPlayedTime(), row.played);
    }
    engine::Clock::set(kNow + 7200);
    // Moves the starting point to the present, so the 7200 seconds gathered since kNow drop to 0
    // and later times count from here.
    s->clearPlayedTime();
    EXPECT_EQ(cache->get("first.enter.time", 0), static_cast<int>(kNow + 7200)) << "stored at once";
    EXPECT_EQ(s->getPlayedTime(), 0);
}

TEST_F(StageStore, SharesAreCountedAndTheRewardDayKept) {
    auto s = loadedStore();
    s->addShareTimes(2);
    EXPECT_EQ(cache->get("share.help.times", 0), 2) << "stored at once";

    EXPECT_FALSE(s->todayhaveShared());
    s->saveCoinShared();
    EXPECT_TRUE(s->todayhaveShared());
    EXPECT_EQ(cache->get("last.coin.share", std::string()), "2023-11-14");
    // One day on, the clock's date no longer equals the stored one. The check compares calendar
    // dates, not the time elapsed since the share.
    engine::Clock::set(kNow + 86400);
    EXPECT_FALSE(s->todayhaveShared()) << "the next day";

    auto again = restartedStore();
    EXPECT_EQ(again->getShareTimes(), 2);
    EXPECT_FALSE(again->todayhaveShared());
    // Setting the clock back makes the restarted store answer true again, which shows that the
    // date itself was stored and not just a flag.
    engine::Clock::set(kNow);
    EXPECT_TRUE(again->todayhaveShared());
}

TEST_F(StageStore, EveryShareStartIsCountedAndTheWeChatSceneKept) {
    auto s = loadedStore();
    // Created with one reference, the test's own, so a count of 2 below means that the store has
    // added its own.
    engine::RefCounted* target = new engine::RefCounted();
    s->goShareWeiXin(QY_WXSceneCircle, false, target, nullptr);
    EXPECT_EQ(s->getShareTimes(), 1);
    EXPECT_EQ(s->getLastWeixinScene(), QY_WXSceneCircle);
    EXPECT_EQ(target->retainCount(), 2) << "the share's callback target is held";
    // A null target is accepted and still drops the previous one. This share counts as well, so
    // two WeChat shares and one Weibo share make 3.
    s->goShareWeiXin(QY_WXSceneFriend, false, nullptr, nullptr);
    EXPECT_EQ(s->getLastWeixinScene(), QY_WXSceneFriend);
    EXPECT_EQ(target->retainCount(), 1) << "replaced by the next share";
    s->goShareWeiBo("text");
    EXPECT_EQ(s->getShareTimes(), 3);
    EXPECT_EQ(cache->get("share.help.times", 0), 3) << "stored at once";
    target->release();
}

TEST_F(StageStore, ShareCallbackTargetIsHeldUntilReplaced) {
    auto s = loadedStore();
    engine::RefCounted* first = new engine::RefCounted();
    engine::RefCounted* second = new engine::RefCounted();
    s->setShareWinxinCallBack(first, nullptr);
    EXPECT_EQ(first->retainCount(), 2);
    s->setShareWinxinCallBack(second, nullptr);
    EXPECT_EQ(first->retainCount(), 1) << "the previous target is released";
    EXPECT_EQ(second->retainCount(), 2);
    s->setShareWinxinCallBack(second, nullptr);
    EXPECT_EQ(second->retainCount(), 2) << "the same target again";
    // Runs the deleter, which releases the last reference to the store; the store in turn lets go
    // of its callback target, leaving only the test's reference.
    s.reset();
    EXPECT_EQ(second->retainCount(), 1) << "released with the store";
    first->release();
    second->release();
}

// An application object with the product's one required answer.
class ProductApp : public GameAppBase {
public:
    std::string getUmengKey() override { return "key"; }
};

// The localization asks the application's store for the player's choice; the first question
// makes and loads the store.
TEST_F(StageStore, LocalizationReadsTheChoiceThroughTheApplication) {
    // Builds a table with the single key "hello", whose text differs per language file, so the
    // string returned tells which file was used.
    auto plist = [](const std::string& text) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
               "\t<key>hello</key>\n\t<string>" + text + "</string>\n</dict>\n</plist>\n";
    };
    engine::FileUtils::shared().setPackageRoot(dir.mkdir("package"));
    dir.write("package/main_cn.plist", plist("simplified"));
    dir.write("package/main_tw.plist", plist("traditional"));
    dir.write("package/main_en.plist", plist("english"));
    interior::QYLocalizationFileManager* localization = interior::QYLocalizationFileManager::Instance();
    // The localization manager is one object for the whole process. It is reset here against
    // tables left by earlier tests, and again at the end so that those from this directory do not
    // linger.
    localization->resetForTests();
    // Stored before the application makes its store. Choice 3 and device zh-CN point to different
    // files, so "traditional" can only come from the stored choice.
    cache->putInt(3, "language.type_0");
    QYStageManagerBase::setPreferredLanguageForTests("zh-CN");
    {
        // The scope limits the application's lifetime: once it is gone there is no store to ask,
        // and the language source has to answer LANGUAGE_NONE.
        ProductApp app;
        EXPECT_EQ(localization->localizedStringForKey("hello", "", "main"), "traditional");
        QYStageManagerBase* store = app.getStageManager();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getOrginLanguage(), LANGUAGE_ZHT);
        EXPECT_EQ(QYStageLanguageSource::shared()->languageChoice(), LANGUAGE_ZHT);
        EXPECT_EQ(QYStageLanguageSource::shared()->preferredLanguage(), "zh-CN");
    }
    EXPECT_EQ(QYStageLanguageSource::shared()->languageChoice(), LANGUAGE_NONE) << "no application object";
    localization->resetForTests();
}

// The server's configuration values for the full-screen-ad rule, set on the process's protocol
// manager; an empty table afterwards.
class FullAdRule : public StageStore {
protected:
    // The protocol manager outlives the test, so its values are emptied here; the base TearDown
    // must be called explicitly because this override replaces it.
    void TearDown() override {
        QYRegisterManager::Instance()->parseServerConfig("[]");
        StageStore::TearDown();
    }
    // Numbers are sent as JSON strings. The assertion is fatal only within this helper: on a
    // failure it returns from here and the calling test carries on.
    static void configure(int adType, int seconds, int times) {
        ASSERT_TRUE(QYRegisterManager::Instance()->parseServerConfig(
            "[{\"k\":\"ad_type\",\"v\":\"" + std::to_string(adType) + "\"},"
            "{\"k\":\"openfadsec\",\"v\":\"" + std::to_string(seconds) + "\"},"
            "{\"k\":\"openfadtimes\",\"v\":\"" + std::to_string(times) + "\"}]"));
    }
};

TEST_F(FullAdRule, DueByLevelsPlayedOrSecondsSinceTheLastAd) {
    struct Row {
        const char* name;
        int adType, buycoin, seconds, times;
        int played;
        int since;  // seconds since the store was made (the last ad)
        bool due;
    };
    // An ad needs bit 2 in the type and no bought coins. Then either rule is enough: levels played
    // reaching times, or the seconds since the last ad reaching the limit. A positive limit below
    // 60 is raised to 60, while 0 or less switches the time rule off. The time rows use times 99
    // so that 0 levels played cannot trigger the other rule.
    const Row rows[] = {
        {"no full-screen bit", 1, 0, 0, 0, 5, 1000, false},
        {"coins were bought", 2, 10, 0, 0, 5, 1000, false},
        {"times 0: every level start", 2, 0, 0, 0, 0, 0, true},
        {"bit 2 among others", 7, 0, 0, 0, 0, 0, true},
        {"times 3, two levels played, time rule off", 2, 0, 0, 3, 2, 100000, false},
        {"times 3, three levels played", 2, 0, 0, 3, 3, 0, true},
        {"times 3, four levels played", 2, 0, 0, 3, 4, 0, true},
        {"30 s counts as 60: after 59 s", 2, 0, 30, 99, 0, 59, false},
        {"30 s counts as 60: after 60 s", 2, 0, 30, 99, 0, 60, true},
        {"1 s counts as 60", 2, 0, 1, 99, 0, 30, false},
        {"90 s stays 90: after 89 s", 2, 0, 90, 99, 0, 89, false},
        {"90 s stays 90: after 90 s", 2, 0, 90, 99, 0, 90, true},
        {"a negative time switches the rule off", 2, 0, -5, 99, 0, 100000, false},
        {"time rule on, but coins were bought", 2, 1, 60, 99, 0, 1000, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshStart();
        configure(row.adType, row.seconds, row.times);
        // Bought coins live directly in the stored settings, so they are set after freshStart has
        // emptied those.
        store().setInt("buycoin", row.buycoin);
        engine::Clock::set(kNow);
        auto s = loadedStore();
        s->m_played_games_num = row.played;
        // Moved only after the store exists, because a new store counts the seconds from its own
        // start.
        engine::Clock::set(kNow + row.since);
        // Starts after the load, so messages logged while loading cannot satisfy the checks below.
        engine::LogCapture log;
        EXPECT_EQ(s->needOpenFullAd(), row.due);
        // The condition under which both methods look further: type 7 contains bit 2 and passes,
        // type 1 does not.
        const bool ruleRuns = (row.adType & 2) != 0 && row.buycoin == 0;
        EXPECT_EQ(s->needInitFullAd(), ruleRuns);
        // Two spaces separate the numbers, as in the logged text: two levels played with times 3
        // gives "2  3".
        const std::string counts = std::to_string(row.played) + "  " + std::to_string(row.times);
        if (ruleRuns) {
            EXPECT_TRUE(log.contains(row.due ? "showing m_played_games_num=" + counts
                                             : "don't need show full ad m_played_games_num=" + counts));
        } else if ((row.adType & 2) != 0) {
            EXPECT_TRUE(log.contains("don't need show full ad"));
        }
    }
}

TEST_F(FullAdRule, CountersStopAtTheEndOfTheIntRange) {
    struct Row {
        const char* name;
        const char* key;
        int stored;
        // Each row brings its own operation and reader, which lets the level counter and the share
        // counter go through the same loop.
        std::function<void(QYStageManagerBase&)> count;
        std::function<int(QYStageManagerBase&)> value;
        int after;
        bool adDue;  // with a full-screen ad every 5 levels
    };
    const auto finish = [](QYStageManagerBase& s) { s.GameFinish(); };
    const auto played = [](QYStageManagerBase& s) { return s.m_played_games_num; };
    const auto share = [](QYStageManagerBase& s) { s.addShareTimes(1); };
    const auto shares = [](QYStageManagerBase& s) { return s.getShareTimes(); };
    // Each counter is raised twice. From 2147483646 the first step reaches INT_MAX and the second
    // must stay there; from INT_MAX both must stay. A plain increment would overflow a signed int,
    // which is undefined. In the share rows no level has been played, so 0 < 5 and no ad is due.
    const Row rows[] = {
        {"a level finished below the end", "played.game.num", 2147483646, finish, played, INT_MAX, true},
        {"a level finished at the end", "played.game.num", 2147483647, finish, played, INT_MAX, true},
        {"a share started below the end", "share.help.times", 2147483646, share, shares, INT_MAX, false},
        {"a share started at the end", "share.help.times", 2147483647, share, shares, INT_MAX, false},
    };
    // Once is enough for all rows: freshStart empties the settings but leaves the protocol
    // manager's values alone. Seconds 0 keeps the time rule out of the result.
    configure(2, 0, 5);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshStart();
        cache->putInt(row.stored, row.key, true);
        auto s = loadedStore();
        row.count(*s);
        row.count(*s);
        EXPECT_EQ(row.value(*s), row.after);
        EXPECT_EQ(cache->get(row.key, 0), row.after);
        // The levels-played rule still fires on a saturated count.
        EXPECT_EQ(s->needOpenFullAd(), row.adDue);
        auto again = restartedStore();
        EXPECT_EQ(row.value(*again), row.after);
    }
}

TEST_F(FullAdRule, AnOpenedAdOrAReturnRestartsTheCounters) {
    configure(2, 60, 3);
    auto s = loadedStore();
    s->GameFinish();
    s->GameFinish();
    s->GameFinish();
    EXPECT_EQ(cache->get("played.game.num", 0), 3);
    EXPECT_TRUE(s->needOpenFullAd());

    engine::Clock::set(kNow + 500);
    // Restarts both rules at kNow + 500: levels played go to 0 and the time is counted from this
    // moment.
    s->ShowFullADSucc();
    EXPECT_EQ(s->m_played_games_num, 0);
    EXPECT_EQ(cache->get("played.game.num", 0), 3) << "in memory only until the next save";
    EXPECT_FALSE(s->needOpenFullAd());
    // 559 - 500 = 59 seconds, one short of the limit; the next step reaches exactly 60, which
    // already counts as due.
    engine::Clock::set(kNow + 559);
    EXPECT_FALSE(s->needOpenFullAd());
    engine::Clock::set(kNow + 560);
    EXPECT_TRUE(s->needOpenFullAd()) << "60 s after the ad";

    // Called while an ad is due by time. The elapsed seconds fall to 0 and no level has been
    // played since the ad, so neither rule applies.
    s->appEnter();
    EXPECT_FALSE(s->needOpenFullAd()) << "the return to the foreground restarts the time";
    // This save replaces the old stored 3 with 1, which confirms that counting went on from the 0
    // held in memory.
    s->GameFinish();
    EXPECT_EQ(cache->get("played.game.num", 0), 1);
}

}  // namespace
