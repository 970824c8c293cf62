#pragma once
// File access for the engine and the game: the package root (standing for the app's packaged
// assets), the writable directory, the search paths that turn resource names into full paths,
// and whole-file reads. Safe from any thread: the worker resolves and reads files too.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// One fullPath() call, for tests.
struct FileLookup {
    std::string name;
    std::string result;
    bool fromCache = false;
};

class FileUtils {
public:
    static FileUtils& shared();  // never destroyed

    // Roots. Both are kept as absolute directories ending in "/".
    void setPackageRoot(const std::string& dir);
    std::string packageRoot() const;
    void setWritablePath(const std::string& dir);  // "" means the package root
    std::string writablePath() const;

    // Search paths: the package root first, then the added paths in the order added.
    void addSearchPath(const std::string& path);  // relative to the root or absolute; duplicates ignored
    std::vector<std::string> searchPaths() const;  // as absolute directories ending in "/"
    void setResolutionDirs(const std::vector<std::string>& dirs);  // tried inside each search path
    std::vector<std::string> resolutionDirs() const;

    // The first existing file among search path x resolution dir + name; the name itself when
    // none exists. "" gives "", an absolute path comes back unchanged. Only hits are cached.
    std::string fullPath(const std::string& name);

    bool exists(const std::string& path) const;  // regular files only; absolute or under the root

    // While one lives on a thread, that thread's existence checks (exists() and the probes of
    // fullPath()) read each directory once and answer from its listing instead of one stat per
    // file: for checking many files of one directory at once, such as every stage picture.
    // The answers are those of the moment each directory is first read. Entries whose type the
    // listing does not give (links, unknown) and directories that cannot be listed fall back to
    // stat. A scope opened inside another adds nothing.
    class ListingScope {
    public:
        ListingScope();
        ~ListingScope();
        ListingScope(const ListingScope&) = delete;
        ListingScope& operator=(const ListingScope&) = delete;

    private:
        bool outermost_;
    };

    // The whole file (absolute or under the root) as a new[] buffer the caller deletes, or null
    // with size 0 when it is missing, unreadable or empty. "rt" and "rb" read the same bytes.
    unsigned char* readFile(const std::string& path, const char* mode, size_t* size);
    // The same bytes into out; false (out untouched) when nothing was read.
    bool readFile(const std::string& path, std::string& out);
    // Flushes the folder that holds path, so that a rename into it lasts through a power loss.
    static void syncParentDirectory(const std::string& path);

    // Test controls.
    void setLookupLogging(bool on);  // off until a test turns it on; clears the log either way
    std::vector<FileLookup> lookups() const;  // the most recent fullPath() calls, oldest first
    void clearLookups();
    void failReads(const std::string& path);  // reads of this file fail as if it were unreadable
    void clearReadFailures();
    void resetForTests();  // root and writable path = the current directory, no added paths,
                           // [""] resolution, empty cache and read failures, lookup log off

private:
    FileUtils();
    std::string underRoot(const std::string& path) const;  // caller holds mutex_
    bool readWhole(const std::string& path, std::string& out);
    void pathsChanged();  // caller holds mutex_
    void recordLookup(FileLookup lookup);  // caller holds mutex_

    mutable std::mutex mutex_;
    std::string root_;
    std::string writable_;
    std::vector<std::string> searchPaths_;   // absolute, ending in "/", root excluded
    std::vector<std::string> resolutionDirs_;
    // Every search path x resolution dir, in the order they are tried; rebuilt when either changes.
    std::shared_ptr<const std::vector<std::string>> prefixes_;
    std::unordered_map<std::string, std::string> cache_;
    unsigned long generation_ = 0;           // bumped whenever the cache is cleared
    bool logLookups_ = false;
    std::deque<FileLookup> lookups_;
    std::set<std::string> failingReads_;
};

}  // namespace engine
