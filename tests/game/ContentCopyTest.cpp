/*
 * Checks how the explanation and stage databases are copied from the package to the writable
 * directory and opened from there. The tests write small asset databases whose content names their
 * own variant and generation, set a language and an app version, and then construct the two
 * database objects, which makes the copies and picks the one to open. What the objects read back
 * tells which asset was used. The later tests break the copying through leftover temporary files,
 * unreadable assets, a file size limit and injected save faults, then launch again and expect
 * usable databases.
 */
#include "ContentFixture.h"
#include "DorlumeContentCopy.h"
#include "DorlumeExplainDb.h"
#include "DorlumeOriginDb.h"
#include "engine/Values.h"
#include "engine/WriteFaults.h"
#include "support/WriteFaultTable.h"

#include <signal.h>
#include <sys/resource.h>

namespace {

using gametest::ContentTest;

const char* const kVariants[] = {"", "_cn", "_tw", "_en"};

// Asset databases whose one explanation ("marker") and one stage (id 1) name their variant and
// generation, as "cn#1": what the app opened shows which asset it was copied from.
class ContentCopy : public ContentTest {
protected:
    // The base SetUp must run first because it creates the package directory and sets the paths.
    // The audio folder has to exist before writeAsset, since SQLite creates a missing file but not
    // a missing directory.
    void SetUp() override {
        ContentTest::SetUp();
        dir.mkdir("package/audio");
        writePicture(1);
    }

    static std::string marker(const std::string& variant, int generation) {
        return (variant.empty() ? std::string("plain") : variant.substr(1)) + "#" + std::to_string(generation);
    }

    // Writes one explanation database and one stage database for the variant. Padding goes into a
    // field that the tests do not compare, so it makes the files larger without changing their
    // marker. A failed ASSERT here returns only from this helper; the calling test goes on.
    void writeAsset(const std::string& variant, int generation, size_t padding = 0) {
        const std::string text = marker(variant, generation);
        {
            // Given a path, the database opens that very file. The tests construct it without one
            // to get the copy chosen for the language and version.
            DorlumeExplainDb explain(package + "audio/explain" + variant + ".mp3");
            DorlumeExplainInfo info(text, std::string(padding, 'p'));
            ASSERT_TRUE(explain.addDorlumeExplain("marker", &info));
        }
        DorlumeOriginDb origin(package + "audio/orgin" + variant + ".mp3");
        auto record = engine::RefPtr<QYDrawStageInfo>::adopt(new QYDrawStageInfo());
        record->setid(1);
        record->m_key1 = text;
        record->m_key2 = std::string(padding, 'p');
        ASSERT_TRUE(origin.addDorlume(record.get()));
    }
    void writeAssets(int generation, size_t padding = 0) {
        for (const char* variant : kVariants) writeAsset(variant, generation, padding);
    }

    static std::string openedExplain(DorlumeExplainDb& db) {
        DorlumeExplainInfo info;
        db.getDorlumeExplain("marker", &info);
        return info.m_found ? info.m_explain : "<none>";
    }
    static std::string openedStage(DorlumeOriginDb& db) {
        auto dict = engine::RefPtr<engine::Dictionary>::adopt(new engine::Dictionary());
        db.load(dict.get());
        auto* record = dynamic_cast<QYDrawStageInfo*>(dict->get(1));
        return record != nullptr ? record->m_key1 : "<none>";
    }
    void copiesOfVersionExist(const std::string& version) {
        for (const char* kind : {"explain_", "orgin_"})
            for (const char* variant : kVariants) {
                const std::string name = kind + version + variant + ".mp3";
                EXPECT_TRUE(testsupport::fileExists(writable + name)) << name;
            }
    }
};

// The rows are successive launches sharing one writable directory, so their order matters. The
// fifth row finds generation 2 in the package but still opens generation 1, because the copies for
// version 1.0 exist already; only the change to 1.1 brings in the new content.
TEST_F(ContentCopy, CopiedOncePerAppVersionAndOpenedForTheLanguage) {
    struct Row {
        const char* name;
        int choice;
        const char* preferred;
        const char* version;
        int assetGeneration;  // the assets in the package at that launch
        const char* variant;  // the copy both databases open
        int openedGeneration;
    } rows[] = {
        {"simplified Chinese, first launch", 2, "zh-CN", "1.0", 1, "_cn", 1},
        {"traditional Chinese", 3, "zh-TW", "1.0", 1, "_tw", 1},
        {"another language opens the English pair", 1, "en-US", "1.0", 1, "_en", 1},
        {"no choice, a traditional-Chinese device", 0, "zh-TW", "1.0", 1, "_tw", 1},
        {"same version keeps its copies", 2, "zh-CN", "1.0", 2, "_cn", 1},
        {"new version copies fresh databases", 2, "zh-CN", "1.1", 2, "_cn", 2},
        {"new version, English", 1, "en-GB", "1.1", 2, "_en", 2},
    };
    int generation = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The assets are rewritten only when the generation changes, at the first and the fifth
        // row, so the launches in between see an untouched package.
        if (row.assetGeneration != generation) writeAssets(generation = row.assetGeneration);
        language.choice = row.choice;
        language.preferred = row.preferred;
        DorlumeContentCopy::setAppVersionForTests(row.version);

        // The language and version must be set before these two are constructed, because
        // construction settles which copy is made and opened.
        DorlumeExplainDb explain;
        DorlumeOriginDb origin;
        const std::string version = row.version;
        EXPECT_EQ(explain.dbPath(), writable + "explain_" + version + row.variant + ".mp3");
        EXPECT_EQ(origin.dbPath(), writable + "orgin_" + version + row.variant + ".mp3");
        EXPECT_EQ(openedExplain(explain), marker(row.variant, row.openedGeneration));
        EXPECT_EQ(openedStage(origin), marker(row.variant, row.openedGeneration));
        copiesOfVersionExist(row.version);
    }
    // The copies of the earlier version stay where they are.
    copiesOfVersionExist("1.0");
    // Two versions of two kinds in four variants make 16 files, so the count also rules out
    // leftover temporary files.
    EXPECT_EQ(writableFiles().size(), 16u);
}

TEST_F(ContentCopy, MissingVariantFallsBackToAnother) {
    writeAsset("", 1);
    writeAsset("_en", 1);
    // The language asks for the _tw variant, which was not written. Of the two that were, the one
    // without a suffix is opened in preference to the English one.
    language.choice = 3;
    language.preferred = "zh-TW";
    DorlumeContentCopy::setAppVersionForTests("2.0");
    DorlumeExplainDb explain;
    DorlumeOriginDb origin;
    EXPECT_EQ(explain.dbPath(), writable + "explain_2.0.mp3");
    EXPECT_EQ(openedStage(origin), "plain#1");
    EXPECT_FALSE(testsupport::fileExists(writable + "explain_2.0_tw.mp3"));
    EXPECT_FALSE(testsupport::fileExists(writable + "explain_2.0_cn.mp3"));
}

// A launch killed during a copy leaves at most a temporary file, never a torn copy under the
// copy's name; the next launch copies again over it.
TEST_F(ContentCopy, CopyKilledMidWriteIsMadeAgain) {
    writeAssets(1);
    // The temporary file's name is the copy's name with .tmp added, so these stand exactly where
    // the new copy will be written. The test sets no language and relies on the fixture's default
    // leading to the _cn pair.
    dir.write("writable/explain_4.0_cn.mp3.tmp", "SQLite format 3 torn");
    dir.write("writable/orgin_4.0_cn.mp3.tmp", "SQLite format 3 torn");
    DorlumeContentCopy::setAppVersionForTests("4.0");
    DorlumeExplainDb explain;
    DorlumeOriginDb origin;
    EXPECT_EQ(openedExplain(explain), "cn#1");
    EXPECT_EQ(openedStage(origin), "cn#1");
    EXPECT_EQ(testsupport::readAll(writable + "explain_4.0_cn.mp3"), testsupport::readAll(package + "audio/explain_cn.mp3"));
    EXPECT_FALSE(testsupport::fileExists(writable + "explain_4.0_cn.mp3.tmp"));
    EXPECT_FALSE(testsupport::fileExists(writable + "orgin_4.0_cn.mp3.tmp"));
}

// A copy that cannot be made leaves nothing under its name, the database is not created empty,
// and the next launch copies again.
TEST_F(ContentCopy, FailedCopyLeavesNoFileAndIsCopiedAgain) {
    enum class Failure { NoAssets, AssetsUnreadable, WritesCutShort };
    struct Row {
        const char* name;
        Failure failure;
    } rows[] = {
        {"no assets", Failure::NoAssets},
        {"assets unreadable", Failure::AssetsUnreadable},
        {"every write cut short (disk full)", Failure::WritesCutShort},
    };
    int launch = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row has a version of its own, 3.0 to 3.2, so it cannot find copies made for an
        // earlier row.
        const std::string version = "3." + std::to_string(launch++);
        DorlumeContentCopy::setAppVersionForTests(version.c_str());
        language.choice = 2;
        if (row.failure != Failure::NoAssets) writeAssets(1, 64 * 1024);  // each asset well over 64 KB
        if (row.failure == Failure::AssetsUnreadable)
            for (const char* kind : {"explain", "orgin"})
                for (const char* variant : kVariants)
                    engine::FileUtils::shared().failReads(package + "audio/" + kind + variant + ".mp3");

        struct rlimit old = {}, small = {};
        struct sigaction ignore = {}, previous = {};
        // The limit is lowered only after the assets are written, or it would cut those short too.
        // Going over RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; with the
        // signal ignored, the write fails with an error that the copying code can handle.
        if (row.failure == Failure::WritesCutShort) {
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
            ignore.sa_handler = SIG_IGN;
            sigaction(SIGXFSZ, &ignore, &previous);
            // Only the soft limit is lowered, to 16 KB against assets of over 64 KB. Keeping the
            // hard limit lets an unprivileged process raise the soft one again.
            small = old;
            small.rlim_cur = 16 * 1024;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        engine::LogCapture log;
        {
            DorlumeExplainDb explain;
            DorlumeOriginDb origin;
            // The limit applies to the whole process, so it is lifted as soon as the constructors
            // have tried to copy. It goes back before the signal handling does, so that SIGXFSZ
            // never has its default effect while the limit is low.
            if (row.failure == Failure::WritesCutShort) {
                setrlimit(RLIMIT_FSIZE, &old);
                sigaction(SIGXFSZ, &previous, nullptr);
            }
            EXPECT_FALSE(explain.isOpen());
            EXPECT_FALSE(origin.isOpen());
            // The path is still the one the copy would have had, although nothing was opened
            // there.
            EXPECT_EQ(explain.dbPath(), writable + "explain_" + version + "_cn.mp3");
            EXPECT_EQ(explain.size(), 0);
            EXPECT_EQ(openedStage(origin), "<none>");
        }
        EXPECT_TRUE(log.contains("sqlite_base::opendb open db filename=" + writable + "explain_" + version + "_cn.mp3"));
        EXPECT_EQ(writableFiles(), std::vector<std::string>{}) << "no copy, no temporary file, no empty database";

        // The next launch, with readable assets and room on the disk.
        engine::FileUtils::shared().clearReadFailures();
        // The other two rows still have the assets written above; only this one has none yet.
        if (row.failure == Failure::NoAssets) writeAssets(1);
        DorlumeExplainDb explain;
        DorlumeOriginDb origin;
        EXPECT_TRUE(explain.isOpen());
        EXPECT_EQ(openedExplain(explain), "cn#1");
        EXPECT_EQ(openedStage(origin), "cn#1");
        copiesOfVersionExist(version);
        for (const std::string kind : {"explain", "orgin"})
            for (const char* variant : kVariants) {
                SCOPED_TRACE(kind + variant);
                EXPECT_EQ(testsupport::readAll(writable + kind + "_" + version + variant + ".mp3"),
                          testsupport::readAll(package + "audio/" + kind + variant + ".mp3"));
            }
        // Emptying the directory lets the next row expect no files at all after its own failed
        // launch.
        for (const std::string& name : writableFiles()) std::remove((writable + name).c_str());
    }
}

// A first launch whose copies (both databases', flushed together) meet a write fault or a kill at
// one of them: every copy is whole or absent, the failure is logged, and the next launch opens
// whole databases.
TEST_F(ContentCopy, FaultedCopiesAreWholeOrAbsent) {
    using engine::WriteFault;
    writeAssets(1);
    language.choice = 2;
    // The order the launch copies in: the explanations' four variants, then the stages'.
    const char* const order[] = {"explain_en", "explain_tw", "explain_cn", "explain", "orgin_en", "orgin_tw", "orgin_cn", "orgin"};
    // A kill is set for every save from the chosen one on, since a dead process saves nothing
    // more; it also expects no log line. The other faults hit a single save, and the launch
    // carries on and logs it.
    struct Row {
        const char* name;
        WriteFault fault;
        int count;
        bool logged;
    } rows[] = {
        {"the write fails", WriteFault::WriteFails, 1, true},
        {"the disk is full", WriteFault::DiskFull, 1, true},
        {"the rename fails", WriteFault::RenameFails, 1, true},
        {"killed before the rename", WriteFault::KilledBeforeRename, testsupport::kEverySave, false},
        {"killed after the rename", WriteFault::KilledAfterRename, testsupport::kEverySave, false},
    };
    int launch = 0;
    for (const Row& row : rows)
        for (int at : {1, 2, 6}) {
            SCOPED_TRACE(std::string(row.name) + " at " + order[at]);
            const std::string version = "5." + std::to_string(launch++);
            DorlumeContentCopy::setAppVersionForTests(version.c_str());
            // Puts the version in front of the variant suffix: for 5.0, "explain_tw" becomes
            // "explain_5.0_tw.mp3" and "orgin", having no suffix, becomes "orgin_5.0.mp3".
            auto copyOf = [&](int i) {
                const std::string name = order[i];
                const size_t kind = name.find('_');
                return kind == std::string::npos ? name + "_" + version + ".mp3"
                                                 : name.substr(0, kind) + "_" + version + name.substr(kind) + ".mp3";
            };
            // The last argument is the number of saves let through first, so the fault lands on
            // the copy at that index of the order.
            engine::failNextSaves(row.fault, row.count, at);
            {
                engine::LogCapture log;
                DorlumeContentCopy::copyMissing({"explain", "orgin"}, version);
                // The kills are set for every save, so they must be cleared here or the next
                // launch below would meet them too.
                engine::failNextSaves(WriteFault::None);
                if (row.logged) {
                    EXPECT_TRUE(log.contains(" 文件写入失败 filepath=" + writable + copyOf(at)));
                }
            }
            for (int i = 0; i < 8; ++i) {
                SCOPED_TRACE(copyOf(i));
                const std::string copy = writable + copyOf(i);
                const bool killed = engine::killsTheSave(row.fault);
                // A fault meets its copy alone; a kill also stops every copy after it.
                const bool made = i < at || (i == at ? row.fault == WriteFault::KilledAfterRename : !killed);
                EXPECT_EQ(testsupport::fileExists(copy), made);
                if (made) { EXPECT_EQ(testsupport::readAll(copy), testsupport::readAll(package + "audio/" + order[i] + ".mp3")); }
                // After a kill, every copy not made is expected to have left its temporary file,
                // including those after the fault. An ordinary failure must leave none.
                EXPECT_EQ(testsupport::fileExists(copy + ".tmp"), killed && !made);
            }

            // The next launch.
            DorlumeExplainDb explain;
            DorlumeOriginDb origin;
            EXPECT_TRUE(explain.isOpen());
            // Only the presence of content is asked for here; byte equality was checked above for
            // the copies made in the faulted launch.
            EXPECT_NE(openedExplain(explain), "<none>");
            EXPECT_NE(openedStage(origin), "<none>");
        }
}

}  // namespace
