/*
 * Checks how file names are turned into paths, tested for existence and read, using real files in
 * a temporary directory. The fixture points the shared `FileUtils` at that directory as package
 * root, and the tests add search paths and files below it. Lookups go through the search paths in
 * order and remember hits, so several tests change files or settings between two identical calls
 * to show which answer is kept. Other tests compare checks inside a `ListingScope` with those
 * outside it, and the last one resolves names from several threads while the search paths grow.
 */
#include "engine/FileUtils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "support/TempDir.h"

namespace {

using engine::FileUtils;

// The tests build paths as `root.path()` followed directly by a name, so they rely on that path
// ending in a slash. The directory is a member and is destroyed after `TearDown` has run, so the
// shared object is reset while its package root still exists.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        files().resetForTests();
        files().setPackageRoot(root.path());
    }
    void TearDown() override { files().resetForTests(); }
    static FileUtils& files() { return FileUtils::shared(); }

    testsupport::TempDir root;
};

TEST_F(FileUtilsTest, RootsAreAbsoluteAndEndInSlash) {
    struct Row {
        const char* name;
        std::string given;
        std::string expected;
    } rows[] = {
        {"without slash", root.path() + "w", root.path() + "w/"},
        {"with slash", root.path() + "w/", root.path() + "w/"},
        {"nested", root.path() + "a/b", root.path() + "a/b/"},
    };
    // Both setters must normalise in the same way: a missing slash is added and an existing one is
    // not doubled.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        files().setWritablePath(row.given);
        EXPECT_EQ(files().writablePath(), row.expected);
        files().setPackageRoot(row.given);
        EXPECT_EQ(files().packageRoot(), row.expected);
    }
    files().setPackageRoot(root.path());
    // An empty writable path selects a fallback. The test pins just its trailing slash, not which
    // directory it is.
    files().setWritablePath("");
    EXPECT_EQ(files().writablePath().back(), '/');
}

TEST_F(FileUtilsTest, SearchPathsKeepTheRootFirstAndIgnoreDuplicates) {
    // Paths are compared after they are made absolute and given their slash. Of the seven calls
    // below three add an entry: "res/" equals "res", the empty path and the root path both equal
    // the root already in first place, and the last one is the absolute form of "data/imags". A
    // directory outside the root is kept as it is.
    testsupport::TempDir other;
    files().addSearchPath("res");
    files().addSearchPath("data/imags");
    files().addSearchPath("res/");
    files().addSearchPath("");
    files().addSearchPath(root.path());
    files().addSearchPath(other.path() + "ipad");
    files().addSearchPath(root.path() + "data/imags");
    std::vector<std::string> expected = {root.path(), root.path() + "res/", root.path() + "data/imags/",
                                         other.path() + "ipad/"};
    EXPECT_EQ(files().searchPaths(), expected);
}

TEST_F(FileUtilsTest, FullPathTakesTheFirstExistingFile) {
    root.write("both.png", "r");
    root.write("res/both.png", "s");
    root.write("res/only_res.png", "s");
    root.write("data/imags/q1.jpg", "i");
    root.write("data/imags/sub/deep.jpg", "i");
    // A directory with the wanted name sits in an earlier search path than the real file, so a
    // lookup that accepted anything existing would stop here instead of going on to ipad.
    root.mkdir("res/folder.png");
    root.write("ipad/folder.png", "f");
    // Neither hd directory is a search path or a resolution directory in this test, so res_hd.png
    // must count as missing although two copies exist.
    root.write("hd/res_hd.png", "h");
    root.write("res/hd/res_hd.png", "h");
    files().addSearchPath("res");
    files().addSearchPath("data/imags");
    files().addSearchPath("ipad");

    // A miss returns the name unchanged rather than an empty string, so a caller cannot tell a
    // miss from the result being non-empty. An absolute path also comes back unchanged, even when
    // nothing exists there.
    struct Row {
        const char* name;
        std::string file;
        std::string expected;
    } rows[] = {
        {"empty name", "", ""},
        {"absolute path unchanged", "/nowhere/x.png", "/nowhere/x.png"},
        {"root wins over res", "both.png", root.path() + "both.png"},
        {"found in res", "only_res.png", root.path() + "res/only_res.png"},
        {"found in data/imags", "q1.jpg", root.path() + "data/imags/q1.jpg"},
        {"subfolder under a search path", "sub/deep.jpg", root.path() + "data/imags/sub/deep.jpg"},
        {"a directory is no hit", "folder.png", root.path() + "ipad/folder.png"},
        {"missing gives the name itself", "missing.png", "missing.png"},
        {"resolution dir unused by default", "res_hd.png", "res_hd.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(files().fullPath(row.file), row.expected);
    }
}

TEST_F(FileUtilsTest, ResolutionDirsAreTriedInsideEachSearchPath) {
    root.write("res/hd/a.png", "1");
    root.write("res/a.png", "2");
    root.write("b.png", "3");
    root.write("res/hd/b.png", "4");
    files().addSearchPath("res");
    // The empty entry stands for the search path itself. For a.png the order is hd/a.png and a.png
    // in the root, both missing, then res/hd/a.png, which is found before res/a.png.
    files().setResolutionDirs({"hd", ""});
    EXPECT_EQ(files().fullPath("a.png"), root.path() + "res/hd/a.png");
    // The search path order comes before the resolution order.
    EXPECT_EQ(files().fullPath("b.png"), root.path() + "b.png");
    // An empty list turns into one empty entry, so the plain directories are still tried. The
    // earlier hit for a.png in res/hd must also be forgotten here, or the last check would get the
    // old path.
    files().setResolutionDirs({});
    EXPECT_EQ(files().resolutionDirs(), std::vector<std::string>{""});
    EXPECT_EQ(files().fullPath("a.png"), root.path() + "res/a.png");
}

TEST_F(FileUtilsTest, CacheHoldsHitsOnlySoALaterFileIsFound) {
    files().setLookupLogging(true);
    files().addSearchPath("res");
    // This miss must not be remembered. The file is created right after it with no change of
    // settings in between, so a stored miss would hide it from the next lookup.
    EXPECT_EQ(files().fullPath("Localizable.plist"), "Localizable.plist");
    root.write("res/Localizable.plist", "<plist/>");
    EXPECT_EQ(files().fullPath("Localizable.plist"), root.path() + "res/Localizable.plist");
    EXPECT_EQ(files().fullPath("Localizable.plist"), root.path() + "res/Localizable.plist");

    // The three records match the three lookups above: a miss, a hit found on disk, and the same
    // hit served from the cache.
    std::vector<engine::FileLookup> seen = files().lookups();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].fromCache);
    EXPECT_EQ(seen[0].result, "Localizable.plist");
    EXPECT_FALSE(seen[1].fromCache);
    EXPECT_TRUE(seen[2].fromCache);
    files().clearLookups();
    EXPECT_TRUE(files().lookups().empty());
}

TEST_F(FileUtilsTest, LookupLogRecordsOnlyWhileSwitchedOn) {
    root.write("a.png", "x");
    // Not logged, but the hit still enters the cache. That is why the first logged lookup of the
    // same name below reports `fromCache`.
    files().fullPath("a.png");
    EXPECT_TRUE(files().lookups().empty()) << "off after a reset";
    files().setLookupLogging(true);
    files().fullPath("a.png");
    files().fullPath("b.png");
    std::vector<engine::FileLookup> seen = files().lookups();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, "a.png");
    EXPECT_EQ(seen[0].result, root.path() + "a.png");
    EXPECT_TRUE(seen[0].fromCache);
    EXPECT_EQ(seen[1].result, "b.png");
    EXPECT_FALSE(seen[1].fromCache);
    // Switching the log off also discards the two records taken so far.
    files().setLookupLogging(false);
    EXPECT_TRUE(files().lookups().empty());
    files().fullPath("a.png");
    EXPECT_TRUE(files().lookups().empty());
    files().setLookupLogging(true);
    // The reset must switch logging off again, so the lookup after it leaves no record whatever
    // its result is.
    files().resetForTests();
    files().fullPath("a.png");
    EXPECT_TRUE(files().lookups().empty());
}

TEST_F(FileUtilsTest, SearchPathChangesClearTheCache) {
    root.write("res/icon.png", "old");
    // data comes before res in the search order, but holds no icon.png yet, so the first lookup
    // falls through to res.
    files().addSearchPath("data");
    files().addSearchPath("res");
    ASSERT_EQ(files().fullPath("icon.png"), root.path() + "res/icon.png");
    // The new file would win by search order, but the cached hit hides it until a setting changes.
    root.write("data/icon.png", "new");
    EXPECT_EQ(files().fullPath("icon.png"), root.path() + "res/icon.png");  // cached hit
    // The ipad directory has nothing to offer for this name. Adding it matters because it drops
    // the cache, so the next lookup walks the paths again and finds data/icon.png.
    files().addSearchPath("ipad");
    EXPECT_EQ(files().fullPath("icon.png"), root.path() + "data/icon.png");

    testsupport::TempDir other;
    other.write("icon.png", "other");
    // Changing the package root must drop the cache as well, otherwise the path under the old root
    // would be returned.
    files().setPackageRoot(other.path());
    EXPECT_EQ(files().fullPath("icon.png"), other.path() + "icon.png");
}

TEST_F(FileUtilsTest, ExistsIsTrueForRegularFilesOnly) {
    root.write("res/a.txt", "x");
    root.mkdir("res/dir");
    struct Row {
        const char* name;
        std::string path;
        bool expected;
    } rows[] = {
        {"relative to the root", "res/a.txt", true},
        {"absolute", root.path() + "res/a.txt", true},
        {"search paths are not used", "a.txt", false},
        {"directory", "res/dir", false},
        {"missing", "res/none.txt", false},
        {"empty", "", false},
    };
    // Added so that the "a.txt" row means something: `fullPath` would find that file through res,
    // while `exists` tries a relative name against the package root alone.
    files().addSearchPath("res");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(files().exists(row.path), row.expected);
    }
}

// Inside a listing scope every existence check gives what a stat of that path gives.
TEST_F(FileUtilsTest, ListingScopeAnswersAsStatDoes) {
    root.write("pics/a.png", "x");
    root.write("pics/b.png", "");
    root.mkdir("pics/dir.png");
    root.write("pics/sub/c.png", "x");
    root.write("plain", "x");
    root.write("unsearchable/hidden.png", "x");
    root.write("unreadable/seen.png", "x");
    // Links are judged by their target, as stat follows them: one leads to a file, one to a
    // directory and one to nothing. The fourth link makes a whole directory reachable under a
    // second name.
    ASSERT_EQ(::symlink((root.path() + "pics/a.png").c_str(), (root.path() + "pics/link.png").c_str()), 0);
    ASSERT_EQ(::symlink((root.path() + "pics/dir.png").c_str(), (root.path() + "pics/dirlink.png").c_str()), 0);
    ASSERT_EQ(::symlink((root.path() + "pics/gone.png").c_str(), (root.path() + "pics/dangling.png").c_str()), 0);
    ASSERT_EQ(::symlink((root.path() + "pics").c_str(), (root.path() + "picslink").c_str()), 0);
    // A fifo has a name in the directory but is not a regular file. Opening one for reading
    // normally blocks until a writer appears, so a check that opened the path could hang here.
    ASSERT_EQ(::mkfifo((root.path() + "pics/fifo.png").c_str(), 0600), 0);
    // The two modes separate listing from access. With 0600 an ordinary user can read the names
    // but cannot stat the entries, so a listed name is not enough for a yes. With 0300 the names
    // cannot be read but a known entry can be checked, so a failed listing is not enough for a no.
    ASSERT_EQ(::chmod((root.path() + "unsearchable").c_str(), 0600), 0);  // read, no search
    ASSERT_EQ(::chmod((root.path() + "unreadable").c_str(), 0300), 0);   // search, no read

    enum Expect { No, Yes, AsPrivileges };  // the last: what stat says depends on who runs the test
    // Several rows have a last component that a plain name comparison would get wrong.
    // "pics/a.png/" names a regular file but fails, because the trailing slash demands a
    // directory, while "pics//a.png" is the same path as with one slash.
    struct Row {
        const char* name;
        std::string path;
        Expect expected;
    } rows[] = {
        {"regular file", "pics/a.png", Yes},
        {"empty regular file", "pics/b.png", Yes},
        {"absolute path", root.path() + "pics/a.png", Yes},
        {"missing", "pics/none.png", No},
        {"directory", "pics/dir.png", No},
        {"in a subdirectory", "pics/sub/c.png", Yes},
        {"link to a file", "pics/link.png", Yes},
        {"link to a directory", "pics/dirlink.png", No},
        {"dangling link", "pics/dangling.png", No},
        {"through a linked directory", "picslink/a.png", Yes},
        {"fifo", "pics/fifo.png", No},
        {"missing directory", "nowhere/a.png", No},
        {"under a file", "plain/a.png", No},
        {"trailing slash", "pics/a.png/", No},
        {"dot", "pics/.", No},
        {"dot dot", "pics/sub/..", No},
        {"doubled slash", "pics//a.png", Yes},
        {"directory without search permission", "unsearchable/hidden.png", AsPrivileges},
        {"directory without read permission", "unreadable/seen.png", Yes},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Taken before the scope opens, this is the reference answer for the row. It lets the row
        // that depends on privileges be checked too, since inside and outside must agree whichever
        // answer it is.
        const bool outside = files().exists(row.path);
        if (row.expected != AsPrivileges) {
            EXPECT_EQ(outside, row.expected == Yes);
        }
        // Opened anew for each row and closed at the end of the iteration, so no row is answered
        // from what an earlier row read. The second check inside it covers an answer given after
        // the directory has been read.
        FileUtils::ListingScope scope;
        EXPECT_EQ(files().exists(row.path), outside);
        EXPECT_EQ(files().exists(row.path), outside) << "asked twice";
    }
    ::chmod((root.path() + "unsearchable").c_str(), 0700);
    ::chmod((root.path() + "unreadable").c_str(), 0700);
}

TEST_F(FileUtilsTest, ListingScopeResolvesAsFullPathDoes) {
    root.write("res/only_res.png", "s");
    root.write("both.png", "r");
    root.write("res/both.png", "s");
    root.mkdir("res/folder.png");
    root.write("data/imags/folder.png", "f");
    files().addSearchPath("res");
    files().addSearchPath("data/imags");
    // Opened after the files and search paths are set up, since files added later to a directory
    // already read would not be seen. The folder.png case shows that directories are passed over
    // here too.
    FileUtils::ListingScope scope;
    EXPECT_EQ(files().fullPath("only_res.png"), root.path() + "res/only_res.png");
    EXPECT_EQ(files().fullPath("both.png"), root.path() + "both.png");
    EXPECT_EQ(files().fullPath("folder.png"), root.path() + "data/imags/folder.png");
    EXPECT_EQ(files().fullPath("missing.png"), "missing.png");
}

// The answers are those of the moment a directory is first read, on the scope's own thread
// only, until the outermost scope closes.
TEST_F(FileUtilsTest, ListingScopeKeepsItsFirstReadOfEachDirectory) {
    root.write("pics/old.png", "x");
    {
        FileUtils::ListingScope outer;
        // This check makes the scope read the pics directory. The two changes that follow
        // therefore come too late to show in its answers.
        ASSERT_TRUE(files().exists("pics/old.png"));
        root.write("pics/new.png", "x");
        ASSERT_EQ(std::remove((root.path() + "pics/old.png").c_str()), 0);
        {
            // Opens and closes at once. The end of a nested scope must not discard what the outer
            // one has read, which the next two checks would reveal.
            FileUtils::ListingScope inner;
        }
        EXPECT_FALSE(files().exists("pics/new.png"));
        EXPECT_TRUE(files().exists("pics/old.png"));
        // Both flags start with the opposite of the expected value, so they fail the checks if the
        // thread does not set them. The join comes before they are read, so plain bools are
        // enough.
        bool otherThreadSeesNew = false, otherThreadSeesOld = true;
        std::thread([&] {
            otherThreadSeesNew = files().exists("pics/new.png");
            otherThreadSeesOld = files().exists("pics/old.png");
        }).join();
        EXPECT_TRUE(otherThreadSeesNew);
        EXPECT_FALSE(otherThreadSeesOld);
        std::string bytes;
        EXPECT_TRUE(files().readFile("pics/new.png", bytes)) << "reads look at the file itself";
    }
    // With the outer scope closed, the same thread sees the directory as it is now.
    EXPECT_TRUE(files().exists("pics/new.png"));
    EXPECT_FALSE(files().exists("pics/old.png"));
}

TEST_F(FileUtilsTest, ReadFileReturnsEveryByteInBothModes) {
    // The length is given because the data contains zero bytes, and building the string from the
    // literal alone would stop after "a". The seven bytes also include a carriage return with a
    // line feed and 0xFF, which text handling might alter.
    const std::string bytes("a\0b\r\n\xff\0", 7);
    root.write("audio/explain.mp3", bytes);
    for (const char* mode : {"rt", "rb"}) {
        SCOPED_TRACE(mode);
        // A start value that differs from the real length shows that the call sets the size.
        size_t size = 99;
        unsigned char* data = files().readFile("audio/explain.mp3", mode, &size);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), bytes);
        // The buffer belongs to the caller and is released with the array form of delete.
        delete[] data;
    }
    std::string out;
    EXPECT_TRUE(files().readFile(root.path() + "audio/explain.mp3", out));
    EXPECT_EQ(out, bytes);
}

TEST_F(FileUtilsTest, UnreadableFilesGiveNullAndALogLine) {
    root.write("empty.txt", "");
    root.write("locked.plist", "<plist/>");
    root.mkdir("dir");
    // The failure is set by relative name but must also hit the absolute path of the same file, as
    // one of the rows checks.
    files().failReads("locked.plist");
    // An empty file gives null just like a failure, but without a log line. A null result alone
    // therefore does not tell a caller that reading went wrong.
    struct Row {
        const char* name;
        std::string path;
        bool logged;
    } rows[] = {
        {"missing", "missing.txt", true},
        {"directory", "dir", true},
        {"read failure", "locked.plist", true},
        {"read failure by absolute path", root.path() + "locked.plist", true},
        {"empty file", "empty.txt", false},
        {"empty name", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::LogCapture capture;
        // Starts at a nonzero value so the check proves that the size is set to zero on failure,
        // not merely left alone.
        size_t size = 5;
        unsigned char* data = files().readFile(row.path, "rt", &size);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0u);
        // Does nothing for the expected null. It frees the buffer if the check above fails,
        // because EXPECT lets the test go on.
        delete[] data;
        // The string overload must leave its output untouched on failure, including for the empty
        // file.
        std::string out = "kept";
        EXPECT_FALSE(files().readFile(row.path, out));
        EXPECT_EQ(out, "kept");
        EXPECT_EQ(capture.contains("FileUtils: cannot read"), row.logged);
    }
    // The simulated failure affects reading and not the existence check. Once it is cleared, the
    // same file reads normally.
    EXPECT_TRUE(files().exists("locked.plist"));
    files().clearReadFailures();
    std::string out;
    EXPECT_TRUE(files().readFile("locked.plist", out));
}

TEST_F(FileUtilsTest, ResolvesFromManyThreadsWhileSearchPathsChange) {
    // Each file lives in its own directory, f7.png in p7 for example, so a name has exactly one
    // correct full path and cannot be found before its directory is added.
    for (int i = 0; i < 20; ++i) root.write("p" + std::to_string(i) + "/f" + std::to_string(i) + ".png", "x");
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        // The thread number is copied because the loop variable changes and ends while the thread
        // runs. The other captures are references to locals that outlive the threads, since they
        // are joined below.
        readers.emplace_back([&, t] {
            while (!done.load()) {
                for (int i = 0; i < 20; ++i) {
                    // The offset makes the threads ask for different names at the same moment:
                    // thread 3 starts at f3.png and, at i = 18, wraps round to f1.png.
                    std::string name = "f" + std::to_string((i + t) % 20) + ".png";
                    std::string got = files().fullPath(name);
                    // Two answers are valid while paths are being added: the bare name before its
                    // directory is known and the full path afterwards. Anything else means that a
                    // lookup saw mixed or half-changed data. Errors are counted here and checked
                    // on the main thread after the join.
                    if (got != name && got != root.path() + "p" + std::to_string((i + t) % 20) + "/" + name)
                        wrong.fetch_add(1);
                }
            }
        });
    }
    for (int i = 0; i < 20; ++i) files().addSearchPath("p" + std::to_string(i));
    // Set after the last path is added, so the readers overlap with the changes. They notice it
    // after finishing their current round of 20 names.
    done.store(true);
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(wrong.load(), 0);
    // Names that missed during the race must resolve now. A miss that had been kept, or a stale
    // result stored while a path was being added, would show up here.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(files().fullPath("f" + std::to_string(i) + ".png"),
                  root.path() + "p" + std::to_string(i) + "/f" + std::to_string(i) + ".png");
}

}  // namespace
