#include "util/QYFileManager.h"

#include "support/KilledSaves.h"
#include "support/TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

using testsupport::fileExists;
using testsupport::readAll;

class FileManager : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    QYFileManager* files = QYFileManager::Instance();

    void SetUp() override { engine::FileUtils::shared().setPackageRoot(dir.mkdir("package")); }
    void TearDown() override { engine::FileUtils::shared().resetForTests(); }
};

TEST_F(FileManager, LoadGivesEveryByteOrLeavesOutAlone) {
    const std::string binary("SQLite format 3\0\x01\x02\xff", 19);
    dir.write("package/audio/explain.mp3", binary);
    dir.write("empty", "");
    dir.write("abs.txt", "absolute");

    struct Row {
        const char* name;
        std::string path;
        bool result;
        std::string out;
    } rows[] = {
        {"package path, NULs kept", "audio/explain.mp3", true, binary},
        {"absolute path", dir.path() + "abs.txt", true, "absolute"},
        {"missing file", dir.path() + "missing", false, "before"},
        {"empty file", dir.path() + "empty", false, "before"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string out = "before";
        EXPECT_EQ(files->load_file(out, row.path), row.result);
        EXPECT_EQ(out, row.out);
    }
}

TEST_F(FileManager, CopyfileCopiesOnlySourcesOverNineBytes) {
    const std::string withNul("0123\0" "56789XY", 12);
    struct Row {
        const char* name;
        std::string content;  // "" = no source file
        bool result;
    } rows[] = {
        {"nine bytes", "123456789", false},
        {"ten bytes", "0123456789", true},
        {"binary with a NUL", withNul, true},
        {"missing source", "", false},
    };
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string source = dir.path() + "src" + std::to_string(i);
        std::string target = dir.path() + "dst" + std::to_string(i++);
        if (!row.content.empty()) dir.write("src" + std::to_string(i - 1), row.content);
        engine::LogCapture log;
        EXPECT_EQ(files->copyfile(source, target), row.result);
        EXPECT_EQ(fileExists(target), row.result);
        if (row.result) { EXPECT_EQ(readAll(target), row.content); }
        if (!row.content.empty()) {
            // The size as an int and the content as far as its first NUL.
            std::string shown = std::string(row.content.c_str());
            EXPECT_TRUE(log.contains("得到文件内容为 " + std::to_string(row.content.size()) + "(" + shown + ")"));
        }
        EXPECT_FALSE(fileExists(target + ".tmp"));
    }
}

TEST_F(FileManager, SaveReplacesTheTargetWhole) {
    std::string target = dir.write("saved.json", "old content");
    engine::LogCapture log;
    EXPECT_TRUE(files->save_file("new", target));
    EXPECT_EQ(readAll(target), "new");
    EXPECT_FALSE(fileExists(target + ".tmp"));
    EXPECT_TRUE(log.contains(" 文件存储 filepath=" + target + " 写入大小为:3"));

    std::string fresh = dir.path() + "fresh.json";
    EXPECT_TRUE(files->save_file("[1]", fresh));
    EXPECT_EQ(readAll(fresh), "[1]");
}

TEST_F(FileManager, SaveThroughALinkKeepsTheLink) {
    std::string real = dir.write("real.json", "old");
    std::string link = dir.path() + "link.json";
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    EXPECT_TRUE(files->save_file("new", link));
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readAll(real), "new");
}

TEST_F(FileManager, FailedSavesLeaveTheOldFileWholeAndReturnFalse) {
    std::string existing = dir.write("keep.json", "precious");
    struct Row {
        const char* name;
        std::string data;
        std::string path;
        const char* logged;  // "" = nothing expected
    } rows[] = {
        {"empty data", "", existing, ""},
        {"missing directory", "data", dir.path() + "missing/x.json", " 文件打不开 filepath="},
        {"full device", "data", "/dev/full", " 文件写入失败 filepath=/dev/full"},
        {"a directory as the target", "data", dir.mkdir("adir"), " 文件写入失败 filepath="},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::LogCapture log;
        EXPECT_FALSE(files->save_file(row.data, row.path));
        if (*row.logged) { EXPECT_TRUE(log.contains(row.logged)); }
        if (row.path == existing) { EXPECT_EQ(readAll(existing), "precious"); }
        EXPECT_FALSE(fileExists(row.path + ".tmp"));
    }
    EXPECT_FALSE(fileExists(dir.path() + "missing"));
    struct stat st;
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is still a device";
}

TEST_F(FileManager, DiskFullMidWriteLeavesTheOldFileWhole) {
    // A file-size limit makes the write fail part-way, as a full disk does.
    std::string target = dir.write("passname.ini", "the old stage order");
    std::string big(256 * 1024, 'x');
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    engine::LogCapture log;
    bool saved = files->save_file(big, target);

    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.contains(" 文件写入失败 filepath=" + target));
    EXPECT_EQ(readAll(target), "the old stage order");
    EXPECT_FALSE(fileExists(target + ".tmp"));
}

// A large stage order saved again and again by a process killed at random moments: each restart
// reads a whole file, never one older than the last save done; the temporary file a kill leaves
// is never read.
TEST_F(FileManager, KillsDuringSavesLeaveAWholeFile) {
    const std::string target = dir.path() + "passname.ini";
    auto text = [](int n) { return std::to_string(n) + "," + std::string(512 * 1024, static_cast<char>('a' + n % 26)); };
    testsupport::expectKilledSavesLoseNothing(
        {[&](int n) { QYFileManager::Instance()->save_file(text(n), target); },
         [&] {
             if (!fileExists(target)) return 0;
             const std::string stored = readAll(target);
             const int n = std::atoi(stored.c_str());
             return n > 0 && stored == text(n) ? n : -1;
         }},
        20261231);
}

}  // namespace
