/*
 * Resolves resource names to full paths, answers existence checks and reads whole files, starting
 * from a package root and a list of added directories. A change to the root, the search paths or
 * the resolution directories ends in pathsChanged(), which rebuilds the prefixes fullPath() walks,
 * empties its cache and bumps a generation number. One mutex guards this shared state, but probes
 * and reads copy what they need under it and touch the disk after releasing it. Directory listings
 * are kept apart from that, per thread, and the existence check asks them before it falls back to
 * stat.
 */
#include "engine/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "engine/Log.h"

namespace engine {
namespace {

// At this size recordLookup() drops the oldest entry before it adds one, so logging that stays on
// cannot grow without end.
const size_t kMaxLookups = 10000;

// Falls back to "/" when getcwd fails, for instance on a path longer than the buffer, so that
// absoluteDir() still builds an absolute path.
std::string currentDir() {
    std::string buf(4096, '\0');
    if (getcwd(&buf[0], buf.size()) == nullptr) return "/";
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// An empty string becomes "/" as well, which is why setResolutionDirs() passes its empty entries
// around this function.
std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// Relative directories hang off the process's current directory: under /data, "pics" gives
// "/data/pics/" and "" gives "/data/". Dots and links are not resolved.
std::string absoluteDir(const std::string& dir) {
    if (isAbsolute(dir)) return withSlash(dir);
    return withSlash(withSlash(currentDir()) + dir);
}

// stat follows links, so a link to a regular file counts, while a directory does not.
bool statRegular(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// One directory as a ListingScope read it: the type (DT_*) of every entry by name.
struct Listing {
    enum class State { Listed, Missing, Unreadable };
    // readListing() returns early on several failures without setting a state, and this default
    // then sends isRegularFile() on to stat.
    State state = State::Unreadable;
    std::string names;  // every name, each followed by '\0'; the keys below point into it
    std::unordered_map<std::string_view, unsigned char> types;
};

// Fills a listing in its final place: its keys point into its own names.
void readListing(const std::string& dir, Listing& listing) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) {
        // A directory that does not resolve holds no file; any other failure is left to stat.
        listing.state = (errno == ENOENT || errno == ENOTDIR) ? Listing::State::Missing : Listing::State::Unreadable;
        return;
    }
    // A directory that can be read but not searched lists names whose files stat cannot reach.
    if (::faccessat(AT_FDCWD, dir.c_str(), X_OK, AT_EACCESS) != 0) {
        ::closedir(d);
        return;
    }
    // Offsets, not pointers, because names may reallocate as it grows. After "a.png" and "b.png"
    // the offsets are 0 and 6, counting the terminator.
    std::vector<std::pair<size_t, unsigned char>> entries;
    // readdir returns null both at the end and on an error; only errno tells them apart, so it
    // must start at zero.
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        entries.emplace_back(listing.names.size(), e->d_type);
        listing.names.append(e->d_name).push_back('\0');
    }
    // Taken before closedir, which may change errno.
    const bool failed = errno != 0;
    ::closedir(d);
    if (failed) {
        // A partial listing would report existing files as absent, so it is dropped. No key points
        // into names yet.
        listing.names.clear();
        return;
    }
    listing.types.reserve(entries.size());
    // The keys are views that end at each terminator. From here on names must not be changed or
    // moved.
    for (const auto& [offset, type] : entries) listing.types.emplace(listing.names.c_str() + offset, type);
    listing.state = Listing::State::Listed;
}

// The listings of the ListingScope open on this thread, by directory, and the one used last.
struct Listings {
    std::unordered_map<std::string, Listing> byDir;
    // Both pointers stay valid while directories are added, because an unordered_map does not move
    // its elements when it rehashes.
    const std::string* lastDir = nullptr;
    const Listing* last = nullptr;

    const Listing& of(std::string_view dir) {
        // Runs of checks in one directory end here, without building a key string or hashing it.
        if (last != nullptr && *lastDir == dir) return *last;
        std::string key(dir);
        auto it = byDir.find(key);
        if (it == byDir.end()) {
            // Inserted empty and filled afterwards: moving a filled Listing could move short names
            // held inside the string object and leave its keys dangling.
            it = byDir.emplace(std::move(key), Listing()).first;
            readListing(it->first, it->second);
        }
        lastDir = &it->first;
        last = &it->second;
        return *last;
    }
};

thread_local Listings* t_listings = nullptr;  // null when no scope is open on this thread

bool isRegularFile(const std::string& path) {
    if (path.empty()) return false;
    if (t_listings != nullptr) {
        const size_t slash = path.rfind('/');
        // "/data/pics/a.png" splits into "/data/pics" and "a.png". A path with no slash, a
        // trailing slash or a last part of "." or ".." has no usable entry name and goes to stat.
        const std::string_view base =
            slash == std::string::npos ? std::string_view() : std::string_view(path).substr(slash + 1);
        if (!base.empty() && base != "." && base != "..") {
            // For a file directly under "/", the part before the slash is empty, so the root is
            // named outright.
            const std::string_view dir = slash == 0 ? std::string_view("/") : std::string_view(path).substr(0, slash);
            const Listing& listing = t_listings->of(dir);
            if (listing.state == Listing::State::Missing) return false;
            if (listing.state == Listing::State::Listed) {
                auto entry = listing.types.find(base);
                if (entry == listing.types.end()) return false;
                if (entry->second == DT_REG) return true;
                if (entry->second != DT_LNK && entry->second != DT_UNKNOWN) return false;
            }
        }
    }
    return statRegular(path.c_str());
}

}  // namespace

FileUtils& FileUtils::shared() {
    static FileUtils* instance = new FileUtils;  // never destroyed: used during static teardown
    return *instance;
}

// Sharing the reset code also means prefixes_ is set before fullPath() can copy it.
FileUtils::FileUtils() { resetForTests(); }

// Only the outermost scope owns the listings. Scopes must end on the thread that opened them,
// innermost first, or an inner one would outlive the listings it relies on.
FileUtils::ListingScope::ListingScope() : outermost_(t_listings == nullptr) {
    if (outermost_) t_listings = new Listings();
}

FileUtils::ListingScope::~ListingScope() {
    if (!outermost_) return;
    delete t_listings;
    t_listings = nullptr;
}

void FileUtils::resetForTests() {
    std::lock_guard<std::mutex> lock(mutex_);
    root_ = absoluteDir("");
    writable_ = root_;
    searchPaths_.clear();
    resolutionDirs_.assign(1, "");
    logLookups_ = false;
    lookups_.clear();
    failingReads_.clear();
    pathsChanged();
}

void FileUtils::pathsChanged() {
    cache_.clear();
    ++generation_;
    // A new vector is built instead of editing the old one, which a fullPath() on another thread
    // may still be walking.
    auto prefixes = std::make_shared<std::vector<std::string>>();
    prefixes->reserve((searchPaths_.size() + 1) * resolutionDirs_.size());
    // Index 0 stands for the root. With root "/app/", added path "/app/dlc/" and resolutions "hd/"
    // and "", the order is "/app/hd/", "/app/", "/app/dlc/hd/", "/app/dlc/".
    for (size_t i = 0; i <= searchPaths_.size(); ++i) {
        const std::string& dir = i == 0 ? root_ : searchPaths_[i - 1];
        for (const std::string& res : resolutionDirs_) prefixes->push_back(dir + res);
    }
    prefixes_ = std::move(prefixes);
}

void FileUtils::setPackageRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    root_ = absoluteDir(dir);
    pathsChanged();
}

std::string FileUtils::packageRoot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return root_;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Takes no part in name resolution, so the cache stays. An empty dir copies the root of this
    // moment and does not follow later changes to it.
    writable_ = dir.empty() ? root_ : absoluteDir(dir);
}

std::string FileUtils::writablePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writable_;
}

std::string FileUtils::underRoot(const std::string& path) const {
    return isAbsolute(path) ? path : root_ + path;
}

void FileUtils::addSearchPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Relative paths hang off the root here, not the current directory. The slash is added before
    // comparing, so "dlc" and "dlc/" count as duplicates.
    std::string dir = isAbsolute(path) ? withSlash(path) : withSlash(root_ + path);
    if (dir == root_) return;
    for (const std::string& existing : searchPaths_)
        if (existing == dir) return;
    searchPaths_.push_back(dir);
    pathsChanged();
}

void FileUtils::recordLookup(FileLookup lookup) {
    if (!logLookups_) return;
    if (lookups_.size() >= kMaxLookups) lookups_.pop_front();
    lookups_.push_back(std::move(lookup));
}

std::vector<std::string> FileUtils::searchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    out.reserve(searchPaths_.size() + 1);
    out.push_back(root_);
    out.insert(out.end(), searchPaths_.begin(), searchPaths_.end());
    return out;
}

void FileUtils::setResolutionDirs(const std::vector<std::string>& dirs) {
    std::lock_guard<std::mutex> lock(mutex_);
    resolutionDirs_.clear();
    for (const std::string& d : dirs) resolutionDirs_.push_back(d.empty() ? d : withSlash(d));
    // With no entry at all the prefix list would be empty and no relative name could be found.
    if (resolutionDirs_.empty()) resolutionDirs_.assign(1, "");
    pathsChanged();
}

std::vector<std::string> FileUtils::resolutionDirs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return resolutionDirs_;
}

std::string FileUtils::fullPath(const std::string& name) {
    if (name.empty()) return "";
    if (isAbsolute(name)) return name;

    std::shared_ptr<const std::vector<std::string>> prefixes;
    unsigned long generation = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto hit = cache_.find(name);
        if (hit != cache_.end()) {
            if (logLookups_) recordLookup({name, hit->second, true});
            return hit->second;
        }
        // Sharing ownership keeps this list alive even if pathsChanged() replaces it during the
        // probes.
        prefixes = prefixes_;
        generation = generation_;
    }

    // The file system is probed outside the lock; the hit is cached only if the search paths
    // did not change meanwhile.
    std::string candidate;
    bool found = false;
    for (const std::string& prefix : *prefixes) {
        candidate.assign(prefix).append(name);
        if (isRegularFile(candidate)) {
            found = true;
            break;
        }
    }

    std::lock_guard<std::mutex> lock(mutex_);
    // If another thread changes the root between the two locks, generation 5 meets 6: the path
    // found is still returned, but not stored.
    if (found && generation == generation_) cache_[name] = candidate;
    // After a miss candidate holds the last prefix tried, so the plain name is returned instead.
    const std::string& result = found ? candidate : name;
    if (logLookups_) recordLookup({name, result, false});
    return result;
}

bool FileUtils::exists(const std::string& path) const {
    if (path.empty()) return false;
    if (isAbsolute(path)) return isRegularFile(path);
    std::string full;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        full = underRoot(path);
    }
    return isRegularFile(full);
}

bool FileUtils::readWhole(const std::string& path, std::string& out) {
    if (path.empty()) {
        log("FileUtils: cannot read a file with an empty name");
        return false;
    }
    std::string full;
    bool failing = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        full = underRoot(path);
        failing = failingReads_.count(full) > 0;
    }
    if (failing) {
        log("FileUtils: cannot read %s (%s)", full.c_str(), std::strerror(EIO));
        return false;
    }
    // Asks stat directly, not the thread's listings, so a file created after its directory was
    // listed can still be read. It also stops directories, which fopen may open for reading.
    if (!statRegular(full.c_str())) {
        log("FileUtils: cannot read %s (%s)", full.c_str(), "no such file");
        return false;
    }
    std::FILE* f = std::fopen(full.c_str(), "rb");
    if (f == nullptr) {
        log("FileUtils: cannot read %s (%s)", full.c_str(), std::strerror(errno));
        return false;
    }
    std::string bytes;
    char chunk[65536];
    size_t n;
    bool failed = false, tooLarge = false;
    try {
        // The size is only a hint for reserving memory; the loop reads to the real end, even if
        // the file reports size 0 or has grown.
        struct stat st;
        if (::fstat(fileno(f), &st) == 0 && st.st_size > 0) {
            // Past max_size, reserve would throw std::length_error, which the handler below does
            // not catch.
            if (static_cast<unsigned long long>(st.st_size) > bytes.max_size()) throw std::bad_alloc();
            bytes.reserve(static_cast<size_t>(st.st_size));  // one allocation for the whole file
        }
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
        failed = std::ferror(f) != 0;
    } catch (const std::bad_alloc&) {
        tooLarge = true;
    }
    std::fclose(f);
    if (failed || tooLarge) {
        log("FileUtils: cannot read %s (%s)", full.c_str(), tooLarge ? "too large for memory" : "read error");
        return false;
    }
    // An empty file counts as nothing read, and no message is logged for it.
    if (bytes.empty()) return false;
    out.swap(bytes);
    return true;
}

// The buffer is a second copy of the bytes and has no terminator, so callers must go by size.
unsigned char* FileUtils::readFile(const std::string& path, const char* /*mode*/, size_t* size) {
    if (size) *size = 0;
    std::string bytes;
    if (!readWhole(path, bytes)) return nullptr;
    unsigned char* buffer = new (std::nothrow) unsigned char[bytes.size()];
    if (!buffer) {
        log("FileUtils: cannot read %s (too large for memory)", path.c_str());
        return nullptr;
    }
    std::memcpy(buffer, bytes.data(), bytes.size());
    if (size) *size = bytes.size();
    return buffer;
}

bool FileUtils::readFile(const std::string& path, std::string& out) { return readWhole(path, out); }

void FileUtils::syncParentDirectory(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    // "saves/a.dat" gives "saves", "a.dat" gives "." and "/a.dat" gives "/". Relative paths start
    // from the current directory here, not the package root.
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void FileUtils::setLookupLogging(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    logLookups_ = on;
    lookups_.clear();
}

std::vector<FileLookup> FileUtils::lookups() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<FileLookup>(lookups_.begin(), lookups_.end());
}

void FileUtils::clearLookups() {
    std::lock_guard<std::mutex> lock(mutex_);
    lookups_.clear();
}

void FileUtils::failReads(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Stored as a full path, so relative and absolute spellings of the file match in readWhole().
    // Existence checks and fullPath() are unaffected.
    failingReads_.insert(underRoot(path));
}

void FileUtils::clearReadFailures() {
    std::lock_guard<std::mutex> lock(mutex_);
    failingReads_.clear();
}

}  // namespace engine
