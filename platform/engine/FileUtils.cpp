#include "engine/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "engine/Log.h"

namespace engine {
namespace {

const size_t kMaxLookups = 10000;

std::string currentDir() {
    std::string buf(4096, '\0');
    if (getcwd(&buf[0], buf.size()) == nullptr) return "/";
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

std::string absoluteDir(const std::string& dir) {
    if (isAbsolute(dir)) return withSlash(dir);
    return withSlash(withSlash(currentDir()) + dir);
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

FileUtils& FileUtils::shared() {
    static FileUtils* instance = new FileUtils;  // never destroyed: used during static teardown
    return *instance;
}

FileUtils::FileUtils() { resetForTests(); }

void FileUtils::resetForTests() {
    std::lock_guard<std::mutex> lock(mutex_);
    root_ = absoluteDir("");
    writable_ = root_;
    searchPaths_.clear();
    resolutionDirs_.assign(1, "");
    lookups_.clear();
    failingReads_.clear();
    pathsChanged();
}

void FileUtils::pathsChanged() {
    cache_.clear();
    ++generation_;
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
    std::string dir = isAbsolute(path) ? withSlash(path) : withSlash(root_ + path);
    if (dir == root_) return;
    for (const std::string& existing : searchPaths_)
        if (existing == dir) return;
    searchPaths_.push_back(dir);
    pathsChanged();
}

void FileUtils::recordLookup(FileLookup lookup) {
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

    std::vector<std::string> dirs;
    std::vector<std::string> resolutions;
    unsigned long generation = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto hit = cache_.find(name);
        if (hit != cache_.end()) {
            recordLookup({name, hit->second, true});
            return hit->second;
        }
        dirs.push_back(root_);
        dirs.insert(dirs.end(), searchPaths_.begin(), searchPaths_.end());
        resolutions = resolutionDirs_;
        generation = generation_;
    }

    // The file system is probed outside the lock; the hit is cached only if the search paths
    // did not change meanwhile.
    std::string found;
    for (const std::string& dir : dirs) {
        for (const std::string& res : resolutions) {
            std::string candidate = dir + res + name;
            if (isRegularFile(candidate)) {
                found = candidate;
                break;
            }
        }
        if (!found.empty()) break;
    }

    std::lock_guard<std::mutex> lock(mutex_);
    if (!found.empty() && generation == generation_) cache_[name] = found;
    std::string result = found.empty() ? name : found;
    recordLookup({name, result, false});
    return result;
}

bool FileUtils::exists(const std::string& path) const {
    if (path.empty()) return false;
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
    if (!isRegularFile(full)) {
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
    if (bytes.empty()) return false;
    out.swap(bytes);
    return true;
}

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
    failingReads_.insert(underRoot(path));
}

void FileUtils::clearReadFailures() {
    std::lock_guard<std::mutex> lock(mutex_);
    failingReads_.clear();
}

}  // namespace engine
