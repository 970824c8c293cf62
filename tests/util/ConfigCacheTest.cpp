#include "util/QYConfigCachaManager.h"

#include "support/TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "support/FreshCache.h"
#include "support/StoredBytes.h"
#include "support/StoredSettingsFixture.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

using engine::StoredSettings;
using Entries = std::map<std::string, std::string>;

using testsupport::FreshCache;

class ConfigCache : public testsupport::StoredSettingsFixture {
protected:
    static std::string stored() { return store().rawText(".base.config.json"); }

    // The stored text read back as key -> value; "<not an array>" when it is none.
    static Entries storedEntries() {
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        std::string text = stored();
        // Empty text and a stored "null" also end here, as neither is an array. The raw text goes
        // into the result so that a failed comparison shows it.
        if (!reader->parse(text.data(), text.data() + text.size(), &root, nullptr) || !root.isArray())
            return {{"<not an array>", text}};
        Entries out;
        for (const Json::Value& e : root) out[e["key"].asString()] = e["value"].asString();
        return out;
    }

    // The stored array of the entries, in key order.
    static Json::Value settingsArray(const Entries& entries) {
        Json::Value array;
        for (const auto& [key, value] : entries) {
            Json::Value element(Json::objectValue);
            element["key"] = key;
            element["value"] = value;
            array.append(element);
        }
        return array;
    }
};

TEST_F(ConfigCache, FreshInstallGivesEveryDefault) {
    FreshCache cache;
    EXPECT_FALSE(cache.haskey("stage.coinnum"));
    EXPECT_EQ(cache.get("stage.coinnum", 30), 30);
    EXPECT_EQ(cache.get("main.music.open.flag", std::string("1")), "1");
    EXPECT_FALSE(cache.loadConf()) << "no stored text";
}

// Entries are written in byte order of their keys, not in the order of the puts: "B" comes before
// "a", and "a" before "b". Ints are stored as texts. Only the last put asks for a save, and it
// writes all three.
TEST_F(ConfigCache, StoredTextIsAStyledArrayOfKeyValueTexts) {
    FreshCache cache;
    cache.putString("x", "b");
    cache.putString("upper first", "B");
    cache.putInt(-5, "a", true);
    EXPECT_EQ(stored(),
              "[\n"
              "   {\n      \"key\" : \"B\",\n      \"value\" : \"upper first\"\n   },\n"
              "   {\n      \"key\" : \"a\",\n      \"value\" : \"-5\"\n   },\n"
              "   {\n      \"key\" : \"b\",\n      \"value\" : \"x\"\n   }\n"
              "]\n");
    // Also on disk, as a restart finds it.
    store().reload();
    FreshCache restarted;
    EXPECT_EQ(restarted.get("a", 0), -5);
    EXPECT_EQ(restarted.get("b", std::string()), "x");
}

TEST_F(ConfigCache, TextsRoundTripThroughARestart) {
    const Entries values = {
        {"中文键", "成语 \"引号\" 'quote'"},
        {"emoji", "😀𠀀"},
        {"empty", ""},
        {"newline", "a\nb\tc\\"},
        {"json-looking", "{\"key\":1}"},
    };
    {
        FreshCache cache;
        for (const auto& v : values) cache.putString(v.second, v.first);
        ASSERT_TRUE(cache.saveConf());
    }
    // Read with the JSON parser as well as through a new cache, so an escaping mistake that save
    // and load had in common would show.
    EXPECT_EQ(storedEntries(), values);
    store().reload();
    FreshCache restarted;
    for (const auto& v : values) {
        SCOPED_TRACE(v.first);
        EXPECT_TRUE(restarted.haskey(v.first));
        EXPECT_EQ(restarted.get(v.first, std::string("default")), v.second);
    }
}

// Values and keys are arbitrary bytes: after a save and a restart each comes back as it was,
// and well-formed UTF-8 is stored exactly as earlier stores hold it.
TEST_F(ConfigCache, EveryByteOfKeysAndValuesSurvivesARestart) {
    for (const testsupport::StoredBytes& row : testsupport::storedByteTexts()) {
        SCOPED_TRACE(row.name);
        store().reset();
        {
            FreshCache cache;
            cache.putString(row.bytes, "value");
            cache.putString("key", "k." + row.bytes);
            ASSERT_TRUE(cache.saveConf());
        }
        if (row.utf8) {
            EXPECT_EQ(stored(), testsupport::asciiStyledText(settingsArray({{"k." + row.bytes, "key"}, {"value", row.bytes}})));
        }
        store().reload();
        FreshCache restarted;
        EXPECT_EQ(restarted.get("value", std::string("default")), row.bytes);
        EXPECT_EQ(restarted.get("k." + row.bytes, std::string("default")), "key");
    }
}

// A store that the earlier writer left on a phone loads the same values, and the next save
// writes the very same text.
TEST_F(ConfigCache, StoreWrittenByEarlierVersionsReadsBackUnchanged) {
    Entries values;
    for (const testsupport::StoredBytes& row : testsupport::storedByteTexts()) {
        if (row.utf8) values[std::string("v.") + row.name] = row.bytes;
    }
    const std::string text = testsupport::asciiStyledText(settingsArray(values));
    ASSERT_NE(text.find("\\u6210\\u8bed"), std::string::npos) << "non-ASCII as escapes";
    store().setString(".base.config.json", text);
    ASSERT_TRUE(store().flush());
    store().reload();
    FreshCache cache;
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key);
        EXPECT_EQ(cache.get(key, std::string("default")), value);
    }
    ASSERT_TRUE(cache.saveConf());
    EXPECT_EQ(stored(), text);
}

// An empty cache is stored as null and not as "[]". The difference matters to loadConf, which
// returns false for null but true for an empty array.
TEST_F(ConfigCache, EmptyCacheSavesNullWhichLoadsNothing) {
    FreshCache cache;
    EXPECT_TRUE(cache.saveConf());
    EXPECT_EQ(stored(), "null\n");
    EXPECT_FALSE(cache.loadConf());
}

// Loading adds to what is in memory, and a refused text changes nothing. An element counts only if
// it is an object whose key and value are texts; an absent member reads as "", while a number in
// its place drops the element. The deeply nested text is refused as a whole although its outermost
// value is an array.
TEST_F(ConfigCache, LoadingStoredTexts) {
    struct Row {
        const char* name;
        std::string text;
        bool result;
        Entries loaded;  // on top of "mem" -> "kept", which every load keeps
    } rows[] = {
        {"null", "null\n", false, {}},
        {"an object, not an array", "{\"key\":\"a\",\"value\":\"1\"}", false, {}},
        {"not JSON", "coins=100", false, {}},
        {"torn text", "[\n   {\n      \"key\" : \"a\",\n      \"va", false, {}},
        {"later duplicate wins", "[{\"key\":\"a\",\"value\":\"1\"},{\"key\":\"a\",\"value\":\"2\"}]", true,
         {{"a", "2"}}},
        {"absent members read as empty", "[{\"key\":\"a\"},{\"value\":\"v\"}]", true, {{"a", ""}, {"", "v"}}},
        {"comments allowed", "// settings\n[{\"key\":\"a\",\"value\":\"1\"} /* one */]", true, {{"a", "1"}}},
        {"foreign elements skipped",
         "[1, \"text\", null, [\"key\",\"value\"], {\"key\":2,\"value\":\"x\"}, {\"key\":\"n\",\"value\":7},"
         " {\"key\":\"ok\",\"value\":\"yes\"}]",
         true, {{"ok", "yes"}}},
        {"deeply nested", std::string(500, '[') + std::string(500, ']'), false, {}},
        {"empty array", "[]", true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store().reset();
        // Building the cache loads the store, so the row's text is seeded only afterwards.
        // Otherwise the constructor would have read it before the loadConf under test.
        FreshCache cache;  // nothing stored yet
        cache.putString("kept", "mem");
        store().seed(".base.config.json", row.text);
        EXPECT_EQ(cache.loadConf(), row.result);
        Entries expected = row.loaded;
        expected["mem"] = "kept";
        // The marker default tells an absent key from one stored with an empty value, which two
        // entries of the absent-members row need.
        for (const auto& e : expected) EXPECT_EQ(cache.get(e.first, std::string("<absent>")), e.second) << e.first;
        EXPECT_FALSE(cache.haskey("n"));
    }
}

TEST_F(ConfigCache, CorruptTextLoadsNothingAndTheNextSaveReplacesIt) {
    store().seed(".base.config.json", "garbage");
    FreshCache cache;
    EXPECT_EQ(cache.get("stage.coinnum", 30), 30);
    cache.putInt(1, "k", true);
    EXPECT_EQ(storedEntries(), (Entries{{"k", "1"}}));
}

// The default is used only when the key is absent. A stored text without a leading number gives 0,
// not 42, and values beyond the int range stop at its ends.
TEST_F(ConfigCache, IntReadsLikeAtol) {
    struct Row {
        const char* value;
        int expected;
    } rows[] = {
        {"12ab", 12}, {"ab", 0}, {"", 0}, {"  -7", -7}, {"+3", 3}, {"-5", -5},
        {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
    };
    FreshCache cache;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        cache.putString(row.value, "k");
        EXPECT_EQ(cache.get("k", 42), row.expected);
    }
    EXPECT_EQ(cache.get("absent", 42), 42);
}

TEST_F(ConfigCache, UnsavedPutsReachTheStoreWithTheNextSave) {
    FreshCache cache;
    // Flushes are counted from here, so earlier ones do not matter.
    int before = store().flushCount();
    cache.putInt(1, "one");
    cache.putString("two", "two");
    EXPECT_EQ(store().flushCount(), before);
    EXPECT_EQ(stored(), "");
    cache.putInt(3, "three", true);
    EXPECT_EQ(store().flushCount(), before + 1) << "one write for all three";
    EXPECT_EQ(storedEntries(), (Entries{{"one", "1"}, {"three", "3"}, {"two", "two"}}));
}

TEST_F(ConfigCache, FailedFlushIsReported) {
    FreshCache cache;
    cache.putInt(1, "one");
    // The one armed failure is used up by the first save, so the second save of the same cache
    // succeeds.
    store().failNextWrites(1);
    EXPECT_FALSE(cache.saveConf());
    EXPECT_TRUE(cache.saveConf());
}

// Every put of the worker saves, so the whole cache is written out again and again while this
// thread adds keys. Without locking in the cache the two would race.
TEST_F(ConfigCache, WorkerSavesWhileMainPuts) {
    FreshCache cache;
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) cache.putInt(i, "load.more.app.time", true);
    });
    for (int i = 0; i < 200; ++i) {
        cache.putString("v", "main." + std::to_string(i));
        if (i % 50 == 0) cache.get("load.more.app.time", 0);
    }
    worker.join();
    // The worker's last save may have come before the last puts of this thread, so one more save
    // is needed before the restart.
    ASSERT_TRUE(cache.saveConf());

    store().reload();
    FreshCache restarted;
    EXPECT_EQ(restarted.get("load.more.app.time", -1), 199);
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(restarted.haskey("main." + std::to_string(i))) << i;
}

// Steps on the main thread put values here and into the store under one batch while the worker
// saves the cache: neither waits for ever, and no write (each whole, read as a restart would)
// holds half a step.
TEST_F(ConfigCache, WorkerSavesWhileMainWritesSteps) {
    FreshCache cache;
    // The step number in the store and in the cache as one stored file holds them; -1 when absent.
    auto storedStep = [] {
        std::string text = testsupport::readAll(store().file());
        Json::Value root;
        Json::Reader().parse(text, root);
        Json::Value values;
        Json::Reader().parse(root.get(".base.config.json", "").asString(), values);
        std::string cached = "-1";
        for (const Json::Value& element : values)
            if (element["key"].asString() == "step.cache") cached = element["value"].asString();
        return std::make_pair(root.get("step.store", "-1").asString(), cached);
    };
    int halfSteps = 0;
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            cache.putInt(i, "load.more.app.time", true);
            auto [inStore, inCache] = storedStep();
            if (inStore != inCache) ++halfSteps;
        }
    });
    for (int i = 0; i < 200; ++i) {
        engine::StoredSettings::Batch step;
        cache.putInt(i, "step.cache");
        store().setString("step.store", std::to_string(i));
        store().flush();
        cache.saveConf();
    }
    worker.join();
    EXPECT_EQ(halfSteps, 0);
    EXPECT_EQ(storedStep(), std::make_pair(std::string("199"), std::string("199")));
}

TEST_F(ConfigCache, SingletonIsTheOneInstance) {
    QYConfigCachaManager* cache = QYConfigCachaManager::Instance();
    EXPECT_EQ(cache, QYConfigCachaManager::Instance());
    // The entry outlives this test in the process-wide instance, so its key is one that no other
    // test here uses. It is not saved.
    cache->putString("x", "singleton.check");
    EXPECT_EQ(QYConfigCachaManager::Instance()->get("singleton.check", std::string()), "x");
}

}  // namespace
