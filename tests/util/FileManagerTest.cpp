#include "util/QYFileManager.h"

#include "support/KilledSaves.h"
#include "support/TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/WriteFaults.h"
#include "support/WriteFaultTable.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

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
    // The length is given because the text holds a NUL, where the string would otherwise end: 15
    // characters, the NUL and three more bytes make 19.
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
    // The literal is split after \0 because the digits 5 and 6 would otherwise be read as part of
    // the octal escape. The length is 4 + 1 + 7 = 12.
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
        // The line above has already advanced i, so i - 1 is the number of this row's source.
        if (!row.content.empty()) dir.write("src" + std::to_string(i - 1), row.content);
        engine::LogCapture log;
        EXPECT_EQ(files->copyfile(source, target), row.result);
        EXPECT_EQ(fileExists(target), row.result);
        if (row.result) { EXPECT_EQ(readAll(target), row.content); }
        if (!row.content.empty()) {
            // The size as an int and the content as far as its first NUL.
            std::string shown = std::string(row.content.c_str());
            // The row with the NUL logs "12(0123)": the full size, but only the text before the
            // NUL. The nine-byte row logs its content too, although the copy is refused.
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

// Renaming a temporary file onto the link would replace the link with a plain file, so the save
// has to reach the file behind it. lstat looks at the link itself, where stat would follow it.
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
    // A failed save does not create the missing directory either.
    EXPECT_FALSE(fileExists(dir.path() + "missing"));
    struct stat st;
    ASSERT_EQ(stat("/dev/full", &st), 0);
    // A save that renamed a new file over its path would have turned the device into a regular
    // file.
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is still a device";
}

TEST_F(FileManager, DiskFullMidWriteLeavesTheOldFileWhole) {
    // A file-size limit makes the write fail part-way, as a full disk does.
    std::string target = dir.write("passname.ini", "the old stage order");
    std::string big(256 * 1024, 'x');
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct sigaction ignore = {}, previous = {};
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write beyond
    // the limit returns an error that save_file can handle.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    struct rlimit small = old;
    // 64 KiB is well below the 256 KiB to be written. Only the soft limit is lowered, since a
    // process may raise that again up to the unchanged hard limit.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    engine::LogCapture log;
    bool saved = files->save_file(big, target);

    // Limit and signal action hold for the whole process, so both are restored before the checks,
    // where a failure could otherwise return or print under the small limit.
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

// A copy of several files flushed together: each copy meets its fault alone, the others are made;
// a kill stops the copy there, the copies renamed before it whole, the rest absent.
TEST_F(FileManager, CopiesFlushedTogetherAreEachWholeOrAbsent) {
    using engine::WriteFault;
    struct Row {
        const char* name;
        WriteFault fault;
        int at;             // the copy that meets the fault first
        int count;          // how many saves meet it
        int missingSource;  // -1 for none
        const char* made;   // per copy: whole under its name (Y) or absent (N)
        const char* left;   // per copy: its temporary file left (Y) or not (N)
        const char* logged;  // "" = no failure line
    } rows[] = {
        {"no fault", WriteFault::None, 0, 0, -1, "YYYY", "NNNN", ""},
        {"a source missing", WriteFault::None, 0, 0, 1, "YNYY", "NNNN", ""},
        {"the second write fails", WriteFault::WriteFails, 1, 1, -1, "YNYY", "NNNN", "copy1 (Input/output error)"},
        {"the disk fills at the third", WriteFault::DiskFull, 2, 1, -1, "YYNY", "NNNN", "copy2 (No space left on device)"},
        {"the last rename fails", WriteFault::RenameFails, 3, 1, -1, "YYYN", "NNNN", "copy3 (Permission denied)"},
        {"killed before the third rename", WriteFault::KilledBeforeRename, 2, testsupport::kEverySave, -1, "YYNN", "NNYY", ""},
        {"killed after the third rename", WriteFault::KilledAfterRename, 2, testsupport::kEverySave, -1, "YYYN", "NNNY", ""},
        {"killed before the first rename", WriteFault::KilledBeforeRename, 0, testsupport::kEverySave, -1, "NNNN", "YYYY", ""},
    };
    int launch = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = dir.mkdir("row" + std::to_string(launch++)) + "/";
        std::vector<QYFileManager::FileCopy> copies;
        for (int i = 0; i < 4; ++i) {
            const std::string source = folder + "source" + std::to_string(i);
            if (i != row.missingSource) dir.write(source.substr(dir.path().size()), "SQLite format 3 #" + std::to_string(i));
            copies.push_back({source, folder + "copy" + std::to_string(i)});
        }
        engine::failNextSaves(row.fault, row.count, row.at);
        engine::LogCapture log;
        const int copied = files->copyfiles(copies);
        engine::failNextSaves(engine::WriteFault::None);

        int made = 0;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(copies[i].target);
            const bool whole = row.made[i] == 'Y';
            made += whole;
            EXPECT_EQ(fileExists(copies[i].target), whole);
            if (whole) { EXPECT_EQ(readAll(copies[i].target), "SQLite format 3 #" + std::to_string(i)); }
            EXPECT_EQ(fileExists(copies[i].target + ".tmp"), row.left[i] == 'Y');
        }
        EXPECT_EQ(copied, made);
        if (*row.logged) { EXPECT_TRUE(log.contains(" 文件写入失败 filepath=" + folder + row.logged)); }
        else { EXPECT_FALSE(log.contains(" 文件写入失败")); }
    }
}

// Four copies made again and again by a process killed at random moments: each restart finds
// every copy whole, none older than the last copy done, none more than one copy ahead of another.
TEST_F(FileManager, KillsDuringCopiesFlushedTogetherLeaveWholeCopies) {
    auto text = [](int i, int n) { return std::to_string(n) + "," + std::string(128 * 1024, static_cast<char>('a' + (n + i) % 26)); };
    auto target = [this](int i) { return dir.path() + "copy" + std::to_string(i); };
    testsupport::expectKilledSavesLoseNothing(
        {[&](int n) {
             std::vector<QYFileManager::FileCopy> copies;
             for (int i = 0; i < 4; ++i) {
                 const std::string source = dir.write("source" + std::to_string(i), text(i, n));
                 copies.push_back({source, target(i)});
             }
             files->copyfiles(copies);
         },
         [&] {
             int lowest = INT_MAX, highest = 0;
             for (int i = 0; i < 4; ++i) {
                 int n = 0;
                 if (fileExists(target(i))) {
                     const std::string stored = readAll(target(i));
                     n = std::atoi(stored.c_str());
                     if (n <= 0 || stored != text(i, n)) return -1;
                 }
                 lowest = std::min(lowest, n);
                 highest = std::max(highest, n);
             }
             return highest - lowest > 1 ? -1 : lowest;
         }},
        20261230);
}

}  // namespace
