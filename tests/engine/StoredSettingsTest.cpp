/*
 * Checks a key-value store that keeps every value as text in memory and writes it to a JSON file
 * on flush. Most tests follow one path: set values, flush, then reload or parse the file
 * separately, so that what is on disk is told apart from what is only in memory. Others break that
 * path with failed writes, corrupt files, two threads, open batches and a process killed while it
 * saves. The store is reached through store() and works on a file in the fixture's directory
 * unless a test calls useFile.
 */
#include "engine/StoredSettings.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <climits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/KilledSaves.h"
#include "support/TempDir.h"
#include "support/StoredSettingsFixture.h"

namespace {

using engine::StoredSettings;

class StoredSettingsTest : public testsupport::StoredSettingsFixture {
protected:
    // The file the store picks by itself when no test has called useFile; it has to match the name
    // the store uses, which the flush test compares with store().file().
    std::string path() const { return dir.path() + "StoredSettings.json"; }
};

// Reads the file without going through the store, so it shows what was really written. A parse
// error is recorded with EXPECT and does not stop the test; the caller then works on whatever root
// holds.
Json::Value parseFile(const std::string& path) {
    std::string text = testsupport::readAll(path);
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
    return root;
}

TEST_F(StoredSettingsTest, ValuesAreTextReadPerType) {
    struct Row {
        const char* name;
        const char* text;  // null: key absent
        int asInt;         // with default 42
        int boolAs;        // with default true: 1, 0
    } rows[] = {
        {"absent", nullptr, 42, 1},
        {"number", "17", 17, 1},
        {"negative", "-5", -5, 1},
        {"leading spaces and trailing junk", "  12abc", 12, 1},
        {"not a number", "abc", 0, 1},
        {"empty", "", 0, 1},
        {"above int", "99999999999", INT_MAX, 1},
        {"below int", "-99999999999", INT_MIN, 1},
        {"true", "true", 0, 1},
        {"false", "false", 0, 0},
        {"one is not a bool", "1", 1, 1},
        {"upper case is not a bool", "FALSE", 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this the key seeded by one row would still be there for the next.
        store().reset();
        if (row.text) store().seed("k", row.text);
        // The default stands in only for an absent key. Text that is present but holds no number,
        // such as "abc" or "", reads as 0 and not 42, and numbers beyond the range of int are
        // clamped to its ends.
        EXPECT_EQ(store().getInt("k", 42), row.asInt);
        // With a default of true, only the exact text "false" turns the result; "0"-like or
        // upper-case text does not count as false.
        EXPECT_EQ(store().getBool("k", true), row.boolAs == 1);
        EXPECT_EQ(store().getString("k", "dflt"), row.text ? row.text : "dflt");
    }

    store().setInt("buycoin", -7);
    store().setBool("NeedPlayGuide", false);
    store().setString("conf_data", "{}");
    EXPECT_EQ(store().rawText("buycoin"), "-7");
    EXPECT_EQ(store().rawText("NeedPlayGuide"), "false");
    EXPECT_EQ(store().rawText("conf_data"), "{}");
    // An absent key and a stored empty text look the same through rawText; getString with a
    // default tells them apart.
    EXPECT_EQ(store().rawText("absent"), "");
}

TEST_F(StoredSettingsTest, FlushedValuesSurviveAReload) {
    // Bytes that are hard to carry through JSON: multi-byte characters, a quote, a backslash,
    // control characters, a lone 0xFF that is not valid UTF-8, and a zero byte in the middle.
    const char trickyBytes[] = "\xE6\x88\x90\xE8\xAF\xAD \"q\" \\ \n\t\x01 \xFF end\0tail";
    // The length is passed explicitly because construction from a plain char pointer would stop at
    // the embedded zero and lose "tail". The 1 taken off is the literal's own terminator.
    const std::string tricky(trickyBytes, sizeof trickyBytes - 1);
    store().setString(".base.config.json", "[{\"key\":\"a\",\"value\":\"1\"}]\n");
    store().setString("tricky", tricky);
    store().setInt("higest_score", 2300);
    store().setBool("NeedPlayGuide", true);
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(store().flushCount(), 1);
    EXPECT_EQ(store().file(), path());

    // Set after the flush, so it exists in memory only and the reload has to drop it.
    store().setString("unflushed", "lost");
    store().reload();
    EXPECT_EQ(store().getString(".base.config.json"), "[{\"key\":\"a\",\"value\":\"1\"}]\n");
    EXPECT_EQ(store().getString("tricky"), tricky);
    EXPECT_EQ(store().getInt("higest_score"), 2300);
    EXPECT_TRUE(store().getBool("NeedPlayGuide"));
    EXPECT_EQ(store().getString("unflushed", "absent"), "absent");

    Json::Value root = parseFile(path());
    ASSERT_TRUE(root.isObject());
    EXPECT_EQ(root["higest_score"].asString(), "2300");
    EXPECT_EQ(root["NeedPlayGuide"].asString(), "true");
    // A finished flush leaves no temporary file next to the real one.
    EXPECT_FALSE(testsupport::fileExists(path() + ".tmp"));
}

TEST_F(StoredSettingsTest, FirstUseReadsTheFileInTheWritableDirectory) {
    // The file is put in place before the test first touches the store; the reads below find its
    // values without any call to reload.
    dir.write("StoredSettings.json", "{\"invalid.id.list\": \"3,5\", \"buycoin\": \"120\"}");
    EXPECT_EQ(store().getString("invalid.id.list"), "3,5");
    EXPECT_EQ(store().getInt("buycoin"), 120);

    testsupport::TempDir other;
    // Switching files also switches the values: a key known from the first file is absent
    // afterwards, and the next flush goes to the new path.
    store().useFile(other.path() + "other.json");
    EXPECT_EQ(store().getString("invalid.id.list", "none"), "none");
    store().setString("x", "y");
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(parseFile(other.path() + "other.json")["x"].asString(), "y");
}

TEST_F(StoredSettingsTest, FailedWriteKeepsTheOldFile) {
    store().setString("buycoin", "100");
    ASSERT_TRUE(store().flush());
    // Kept as raw bytes, so the checks below catch even a partial rewrite of the old file.
    const std::string before = testsupport::readAll(path());

    store().setString("buycoin", "250");
    store().failNextWrites(2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        engine::LogCapture capture;
        EXPECT_FALSE(store().flush());
        EXPECT_TRUE(capture.contains("StoredSettings: cannot write " + path()));
        EXPECT_EQ(testsupport::readAll(path()), before);
        EXPECT_FALSE(testsupport::fileExists(path() + ".tmp"));
    }
    EXPECT_EQ(store().getString("buycoin"), "250");  // memory keeps the new value
    // One good flush and two failed ones: the count is of flush calls, not of successful writes.
    EXPECT_EQ(store().flushCount(), 3);

    ASSERT_TRUE(store().flush());
    // Memory held 250 all along, so only a reload shows that the retry reached the disk.
    store().reload();
    EXPECT_EQ(store().getString("buycoin"), "250");
}

TEST_F(StoredSettingsTest, WriteIntoAMissingDirectoryFailsAndIsLogged) {
    // The directory "gone" is never created here, and the store is expected to report the failure
    // instead of creating it.
    store().useFile(dir.path() + "gone/StoredSettings.json");
    store().setString("a", "b");
    engine::LogCapture capture;
    EXPECT_FALSE(store().flush());
    EXPECT_TRUE(capture.contains("StoredSettings: cannot write"));
}

TEST_F(StoredSettingsTest, CorruptFileLoadsEmptyAndIsKeptAsBad) {
    struct Row {
        const char* name;
        // A std::string and not a char pointer, because the binary row starts with a zero byte and
        // needs its explicit length of 4.
        std::string text;
    } rows[] = {
        {"truncated object", "{\"buycoin\": \"1"},
        {"array root", "[\"a\", \"b\"]"},
        {"empty file", ""},
        {"null", "null"},
        {"text root", "\"buycoin\""},
        {"binary", std::string("\x00\xFF\x13{", 4)},
        {"nesting too deep for the reader", std::string(100000, '[')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dir.write("StoredSettings.json", row.text);
        ::unlink((path() + ".bad").c_str());
        // Opened before useFile so that it covers both that call and the first read, whichever of
        // them loads the file.
        engine::LogCapture capture;
        store().useFile(path());
        EXPECT_EQ(store().getString("buycoin", "absent"), "absent");
        EXPECT_TRUE(capture.contains("StoredSettings: corrupt file " + path() + ", kept as " + path() + ".bad"));
        EXPECT_EQ(testsupport::readAll(path() + ".bad"), row.text);
        // The corrupt file is moved and not copied: after the load only the .bad file is left,
        // with the same bytes.
        EXPECT_FALSE(testsupport::fileExists(path()));

        // The store must stay usable after a corrupt load. The new file is written at the normal
        // path, and the .bad copy keeps its content through the save.
        store().setInt("buycoin", 5);
        ASSERT_TRUE(store().flush());
        store().reload();
        EXPECT_EQ(store().getInt("buycoin"), 5);
        EXPECT_EQ(testsupport::readAll(path() + ".bad"), row.text);
    }
}

TEST_F(StoredSettingsTest, MembersThatAreNotTextAreSkipped) {
    dir.write("StoredSettings.json", "{\"a\": \"x\", \"n\": 5, \"o\": {\"p\": \"q\"}, \"b\": \"y\"}");
    engine::LogCapture capture;
    EXPECT_EQ(store().getString("a"), "x");
    EXPECT_EQ(store().getString("b"), "y");
    EXPECT_EQ(store().getString("n", "absent"), "absent");
    // The members "n" and "o" are each logged once. They cost only themselves: "b", which comes
    // after them, still loads, and the file is not treated as corrupt.
    EXPECT_EQ(capture.count("is not text, skipped"), 2);
    EXPECT_FALSE(testsupport::fileExists(path() + ".bad"));
}

TEST_F(StoredSettingsTest, ConcurrentSetsAndFlushesLoseNothing) {
    const int perThread = 300;
    // The lambda captures nothing: perThread is a constant, and store() needs no test object. Each
    // thread counts into its own int, so the counters need no lock and are read only after the
    // joins.
    auto work = [](const std::string& prefix, int* failures) {
        for (int i = 0; i < perThread; ++i) {
            store().setInt(prefix + std::to_string(i), i);
            if (store().getInt(prefix + std::to_string(i), -1) != i) ++*failures;
            // True at i = 29, 59 and so on up to 299, so each thread flushes 10 times and its last
            // flush comes after its last set. A condition that missed 299 would leave values
            // unsaved and fail the reload check.
            if (i % 30 == 29 && !store().flush()) ++*failures;
        }
    };
    int failuresA = 0, failuresB = 0;
    std::thread a(work, "main.", &failuresA);
    std::thread b(work, "worker.", &failuresB);
    a.join();
    b.join();
    EXPECT_EQ(failuresA + failuresB, 0);
    EXPECT_EQ(store().flushCount(), 2 * perThread / 30);

    store().reload();  // the last flush of either thread wrote everything set before it
    int missing = 0;
    for (int i = 0; i < perThread; ++i) {
        if (store().getInt("main." + std::to_string(i), -1) != i) ++missing;
        if (store().getInt("worker." + std::to_string(i), -1) != i) ++missing;
    }
    EXPECT_EQ(missing, 0);
    // 300 keys from each thread and nothing else make 600 members.
    EXPECT_EQ(parseFile(path()).size(), 2u * perThread);
}

// The flushes of one step are one write at the end of the outermost batch; a batch without a
// flush writes nothing, and a failed write is the commit's result.
TEST_F(StoredSettingsTest, ABatchWritesItsFlushesOnceAtItsEnd) {
    store().setString("before", "1");
    ASSERT_TRUE(store().flush());
    // A baseline, since the flush above has already written once; the later checks count from
    // here.
    const int written = store().writeCount();
    {
        StoredSettings::Batch outer;
        store().setString("coins", "110");
        // Inside a batch, true does not mean that the value is on disk. The write, and with it the
        // real result, waits for the outermost commit.
        EXPECT_TRUE(store().flush());
        {
            StoredSettings::Batch inner;
            store().setString("stage", "4");
            EXPECT_TRUE(store().flush());
            // The outer batch is still open, so this commit succeeds without writing.
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_EQ(store().writeCount(), written) << "a flush inside the batch wrote";
        // Looking up a missing member gives a null Json::Value, so this says that the file has no
        // "coins" yet.
        EXPECT_EQ(parseFile(path())["coins"], Json::Value()) << "the file changed before the batch ended";
        EXPECT_TRUE(outer.commit());
        EXPECT_TRUE(outer.commit());  // a second commit does nothing more
    }
    EXPECT_EQ(store().writeCount(), written + 1);
    Json::Value file = parseFile(path());
    EXPECT_EQ(file["coins"].asString(), "110");
    EXPECT_EQ(file["stage"].asString(), "4");

    {
        StoredSettings::Batch quiet;
        // The value changes in memory, but the batch's end alone does not save it.
        store().setString("unflushed", "x");
    }
    EXPECT_EQ(store().writeCount(), written + 1) << "a batch without a flush wrote";

    StoredSettings::Batch failing;
    store().failNextWrites(1);
    // The result is not checked here because the write has not been tried yet; the injected
    // failure is used up by the commit and shows there.
    store().flush();
    EXPECT_FALSE(failing.commit());
}

// Another thread waits for an open batch, so it cannot write half of the batch's step either;
// once the batch ends its flush stores its own value with the step.
TEST_F(StoredSettingsTest, AnotherThreadWaitsForAnOpenBatch) {
    // Declared outside the block so that it can be joined after the batch is gone. Joining it
    // while the batch is open would never return, as the thread waits for that batch.
    std::thread other;
    {
        StoredSettings::Batch step;
        store().setString("coins", "110");
        store().flush();
        other = std::thread([] {
            store().setString("worker", "1");
            store().flush();
        });
        store().setString("stage", "4");
        store().flush();
        // Holds whether the other thread is already waiting or has not started yet, so the check
        // does not depend on timing.
        EXPECT_EQ(store().getString("worker"), "") << "the other thread used the store inside the batch";
        EXPECT_FALSE(testsupport::fileExists(path())) << "written before the batch ended";
    }
    other.join();
    Json::Value file = parseFile(path());
    EXPECT_EQ(file["coins"].asString(), "110");
    EXPECT_EQ(file["stage"].asString(), "4");
    EXPECT_EQ(file["worker"].asString(), "1");
}

// A large store saved again and again by a process killed at random moments: each restart reads
// a whole file, never one older than the last save done.
TEST_F(StoredSettingsTest, KillsDuringSavesLeaveAWholeFile) {
    // Half a mebibyte of one letter chosen by n: 1 gives 'b', 25 gives 'z' and 26 starts again at
    // 'a'. Number and payload can thus be checked against each other after a restart.
    auto payload = [](int n) { return std::string(512 * 1024, static_cast<char>('a' + n % 26)); };
    testsupport::expectKilledSavesLoseNothing(
        {[&](int n) {
             store().setInt("coins", n);
             store().setString("payload", payload(n));
             store().flush();
         },
         [&] {
             store().reload();
             // A .bad file means that the load met a file it could not read, so a half-written
             // save is reported as -1.
             if (testsupport::fileExists(path() + ".bad")) return -1;
             const int n = store().getInt("coins", 0);
             // Zero stands for no save found and is returned as it is. Any other n counts only if
             // the payload belongs to the same save; a mix of two saves gives -1.
             return n == 0 || store().getString("payload") == payload(n) ? n : -1;
         }},
        20261230);
}

}  // namespace
