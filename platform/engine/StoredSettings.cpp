/*
 * Holds settings as text in a map and saves the whole map as one JSON file. Operations on values
 * call bindIfNeeded first, which picks the default file and loads it once, and then work under the
 * recursive mutex. Setters change memory alone; flush, or the end of the outermost Batch, passes
 * the map to write, which fills a temporary file and renames it over the old one. Memory keeps its
 * values when a write fails, so a later flush can store them.
 */
#include "engine/StoredSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <json/json.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/WriteFaults.h"

namespace engine {
namespace {

const char* const kFileName = "StoredSettings.json";

// Reads the whole file; false with errno set when it cannot be opened or read.
bool readText(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        // The error is saved at once, because close may overwrite errno before the caller reads
        // it.
        int failure = n < 0 ? errno : 0;
        if (failure == EINTR) continue;
        if (failure == 0) {
            try {
                out.append(chunk, static_cast<size_t>(n));
            } catch (const std::bad_alloc&) {
                failure = ENOMEM;
            }
        }
        if (failure != 0) {
            ::close(fd);
            errno = failure;
            return false;
        }
    }
    ::close(fd);
    return true;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take fewer bytes than asked: if 60 of 100 are taken, the next turn sends the
        // other 40.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool parseObject(const std::string& text, Json::Value& root) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        // Deep nesting makes the reader throw rather than fail.
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) return false;
    } catch (const std::exception&) {
        return false;
    }
    // Valid JSON of another kind, such as an array or a number, is refused too.
    return root.isObject();
}

}  // namespace

StoredSettings& StoredSettings::shared() {
    // Leaving it allocated keeps it usable by code that runs during exit, after static objects are
    // destroyed.
    static StoredSettings* instance = new StoredSettings;  // never destroyed
    return *instance;
}

void StoredSettings::bindIfNeeded() {
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        if (bound_) return;
    }
    // The writable path is read without holding this store's lock.
    std::string path = FileUtils::shared().writablePath() + kFileName;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Checked again, because another thread may have bound the store while the path was being
    // resolved; loading twice would discard values set in between.
    if (bound_) return;
    file_ = path;
    bound_ = true;
    load();
}

void StoredSettings::load() {
    // Cleared first, so a missing, unreadable or corrupt file leaves an empty store rather than
    // old values.
    values_.clear();
    std::string text;
    if (!readText(file_, text)) {
        // A missing file is normal before the first save, so it is not logged.
        if (errno != ENOENT) log("StoredSettings: cannot read %s (%s)", file_.c_str(), std::strerror(errno));
        return;
    }
    Json::Value root;
    if (!parseObject(text, root)) {
        // Moved aside so that the next write does not replace the damaged content. An earlier .bad
        // file is replaced by the rename.
        std::string kept = file_ + ".bad";
        if (std::rename(file_.c_str(), kept.c_str()) == 0)
            log("StoredSettings: corrupt file %s, kept as %s", file_.c_str(), kept.c_str());
        else
            log("StoredSettings: corrupt file %s, cannot keep it as %s (%s)", file_.c_str(), kept.c_str(),
                std::strerror(errno));
        return;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        std::string key = it.name();
        // {"a": "5"} is loaded, {"a": 5} is skipped, because setInt stores numbers as text.
        if (it->isString())
            values_[key] = it->asString();
        else
            log("StoredSettings: value of %s in %s is not text, skipped", key.c_str(), file_.c_str());
    }
}

bool StoredSettings::write() {
    if (file_.empty()) {
        log("StoredSettings: no file to write");
        return false;
    }
    Json::Value root(Json::objectValue);
    for (const auto& kv : values_) root[kv.first] = kv.second;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;  // any byte of a value is written as it is, so it reads back unchanged
    std::string text = Json::writeString(builder, root) + "\n";

    // A temporary file left by a kill before its rename is never read, and is replaced here.
    std::string temp = file_ + ".tmp";
    // Counted before the open, so an attempt that cannot open its file counts too.
    ++writeCount_;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("StoredSettings: cannot write %s (%s)", temp.c_str(), std::strerror(errno));
        return false;
    }
    const WriteFault fault = takeWriteFault();
    bool ok;
    if (failingWrites_ > 0 || fault == WriteFault::DiskFull) {
        // A write that breaks off half-way, as on a full disk.
        if (failingWrites_ > 0) --failingWrites_;
        writeAll(fd, text.data(), text.size() / 2);
        errno = ENOSPC;
        ok = false;
    } else if (fault == WriteFault::WriteFails) {
        errno = EIO;
        ok = false;
    } else {
        // The data must reach the disk before the rename, or a power loss could leave the final
        // name on an incomplete file.
        ok = writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    }
    // Kept for the log line, since the close and unlink calls below can change errno.
    int saved = errno;
    // A close error counts as a failed write, but does not hide an earlier error.
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    // Returns with the temporary file still in place, as a process killed at this point would
    // leave it.
    if (ok && fault == WriteFault::KilledBeforeRename) return false;
    if (ok && fault == WriteFault::RenameFails) {
        ok = false;
        saved = EACCES;
    } else if (ok && std::rename(temp.c_str(), file_.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (ok && fault == WriteFault::KilledAfterRename) return true;
    if (!ok) {
        ::unlink(temp.c_str());
        log("StoredSettings: cannot write %s (%s)", file_.c_str(), std::strerror(saved));
        return false;
    }
    // The rename is an entry in the directory, so the directory is synced as well to make it
    // survive a power loss.
    FileUtils::syncParentDirectory(file_);
    log("StoredSettings: saved %s", file_.c_str());
    return true;
}

std::string StoredSettings::getString(const std::string& key, const std::string& defaultValue) {
    bindIfNeeded();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void StoredSettings::setString(const std::string& key, const std::string& value) {
    bindIfNeeded();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    values_[key] = value;
}

int StoredSettings::getInt(const std::string& key, int defaultValue) {
    bindIfNeeded();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // "12abc" gives 12 and "abc" gives 0, not the default, which is used for absent keys.
    // "3000000000" is clamped to INT_MAX.
    long long n = std::strtoll(it->second.c_str(), nullptr, 10);
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

void StoredSettings::setInt(const std::string& key, int value) {
    bindIfNeeded();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    values_[key] = std::to_string(value);
}

bool StoredSettings::getBool(const std::string& key, bool defaultValue) {
    bindIfNeeded();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (it->second == "true") return true;
    if (it->second == "false") return false;
    // Other text, such as "1", counts as no answer and gives the default.
    return defaultValue;
}

void StoredSettings::setBool(const std::string& key, bool value) {
    bindIfNeeded();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    values_[key] = value ? "true" : "false";
}

bool StoredSettings::flush() {
    bindIfNeeded();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++flushCount_;
    // True here means the write was requested; its real result comes from the outermost commit.
    if (batchDepth_ > 0) {  // only this thread gets here while its batch holds the store
        batchFlushed_ = true;
        return true;
    }
    return write();
}

StoredSettings::Batch::Batch() : open_(true) {
    StoredSettings& store = shared();
    // Binding comes before the lock, because the path is resolved without holding it.
    store.bindIfNeeded();
    // Held until commit, which must run on the same thread, as a mutex is unlocked by the thread
    // that locked it.
    store.mutex_.lock();
    ++store.batchDepth_;
}

// The result is dropped here, so a caller that needs to know whether the save worked calls commit
// itself.
StoredSettings::Batch::~Batch() { commit(); }

bool StoredSettings::Batch::commit() {
    // A second call, such as the destructor's after an explicit commit, must not lower the depth
    // or unlock again.
    if (!open_) return true;
    open_ = false;
    StoredSettings& store = shared();
    bool ok = true;
    // With two nested batches and a flush in the inner one, its end takes the depth from 2 to 1
    // and writes nothing; the outer end takes it to 0 and writes once.
    if (--store.batchDepth_ == 0 && store.batchFlushed_) {
        store.batchFlushed_ = false;
        ok = store.write();
    }
    store.mutex_.unlock();
    return ok;
}

void StoredSettings::useFile(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    file_ = path;
    // Marks the store as bound, so the default path does not replace this file at the next use.
    bound_ = true;
    load();
}

std::string StoredSettings::file() {
    bindIfNeeded();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return file_;
}

void StoredSettings::reset() {
    // Binding first matters: otherwise the next use would load the file and refill the emptied
    // store. The file itself stays unchanged until a flush.
    bindIfNeeded();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    values_.clear();
    flushCount_ = 0;
    writeCount_ = 0;
    failingWrites_ = 0;
}

void StoredSettings::reload() {
    bindIfNeeded();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Values set since the last write are lost, as in a real restart.
    load();
}

std::string StoredSettings::rawText(const std::string& key) {
    return getString(key, "");
}

void StoredSettings::seed(const std::string& key, const std::string& text) { setString(key, text); }

int StoredSettings::flushCount() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return flushCount_;
}

int StoredSettings::writeCount() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return writeCount_;
}

void StoredSettings::failNextWrites(int n) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // A negative count is taken as 0. The count drops once a write has opened its temporary file,
    // so an attempt that fails to open does not use one up.
    failingWrites_ = n > 0 ? n : 0;
}

void StoredSettings::resetForTests() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    values_.clear();
    flushCount_ = 0;
    writeCount_ = 0;
    failingWrites_ = 0;
    // Being unbound, the store resolves the default path and loads that file again at its next
    // use, so saved values come back.
    bound_ = false;
    file_.clear();
}

}  // namespace engine
