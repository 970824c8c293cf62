#include "util/QYFileManager.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/WriteFaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The file a save replaces: the target of a symbolic link, else the path itself.
std::string saveTarget(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved) != nullptr) return resolved;
    }
    return path;
}

// One save on its way: written, then flushed to the disk, then renamed over its target.
struct PendingSave {
    std::string path;     // as the caller gave it, for the log
    std::string target;   // the file replaced
    std::string written;  // "<target>.tmp", or the target itself when it is a device
    bool special = false;
    engine::WriteFault fault = engine::WriteFault::None;
    std::FILE* file = nullptr;
};

void logFailure(const PendingSave& s, int error) {
    engine::log(" 文件写入失败 filepath=%s (%s)", s.path.c_str(), std::strerror(error));
    if (!s.special) std::remove(s.written.c_str());
}

// Opens the file to write and hands it every byte, not yet flushed to the disk. False, logged
// and with nothing left behind, on failure.
bool writeSave(PendingSave& s, const std::string& data, const std::string& path) {
    s.path = path;
    s.target = saveTarget(path);
    // A device or other special file has no old content to keep: write into it directly.
    struct stat st;
    s.special = stat(s.target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    s.written = s.special ? s.target : s.target + ".tmp";

    s.file = std::fopen(s.written.c_str(), "wb+");
    if (s.file == nullptr) {
        engine::log(" 文件打不开 filepath=%s", path.c_str());
        return false;
    }
    engine::log(" 文件存储 filepath=%s 写入大小为:%d", path.c_str(), static_cast<int>(data.size()));
    errno = 0;
    s.fault = engine::takeWriteFault();
    int error = 0;
    if (s.fault == engine::WriteFault::WriteFails) {
        error = EIO;
    } else if (s.fault == engine::WriteFault::DiskFull) {
        std::fwrite(data.data(), 1, data.size() / 2, s.file);  // the disk fills half-way
        error = ENOSPC;
    } else if (std::fwrite(data.data(), 1, data.size(), s.file) != data.size())
        error = errno != 0 ? errno : EIO;
    else if (std::fflush(s.file) != 0)
        error = errno;
    if (error == 0) return true;
    std::fclose(s.file);
    s.file = nullptr;
    logFailure(s, error);
    return false;
}

// Flushes the written bytes to the disk and closes the file. False, logged, on failure.
bool flushSave(PendingSave& s) {
    errno = 0;
    int error = 0;
    if (fsync(fileno(s.file)) != 0 && errno != EINVAL)  // a device may not sync
        error = errno;
    if (std::fclose(s.file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    s.file = nullptr;
    if (error == 0) return true;
    logFailure(s, error);
    return false;
}

// Puts the flushed file under the target's name. False when it is not there: the rename failed
// (logged) or a kill came first.
bool renameSave(const PendingSave& s) {
    // A temporary file left by a kill before its rename is never read, and the next save
    // replaces it.
    if (s.fault == engine::WriteFault::KilledBeforeRename) return false;
    if (s.fault == engine::WriteFault::RenameFails ? (errno = EACCES, true)
                                                   : std::rename(s.written.c_str(), s.target.c_str()) != 0) {
        logFailure(s, errno);
        return false;
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

bool QYFileManager::load_file(std::string& out, const std::string& path) {
    return engine::FileUtils::shared().readFile(path, out);
}

bool QYFileManager::save_file(const std::string& data, const std::string& path) {
    if (data.empty()) return false;
    PendingSave s;
    if (!writeSave(s, data, path) || !flushSave(s)) return false;
    if (s.special) return true;
    if (!renameSave(s)) return false;
    if (s.fault != engine::WriteFault::KilledAfterRename) engine::FileUtils::syncParentDirectory(s.target);
    return true;
}

bool QYFileManager::readCopySource(std::string& content, const std::string& source) {
    if (!load_file(content, source)) return false;
    engine::log("得到文件内容为 %d(%s)", static_cast<int>(content.size()), content.c_str());
    return content.size() > 9;
}

bool QYFileManager::copyfile(const std::string& source, const std::string& target) {
    std::string content;
    return readCopySource(content, source) && save_file(content, target);
}

int QYFileManager::copyfiles(const std::vector<FileCopy>& copies) {
    std::vector<PendingSave> pending;
    pending.reserve(copies.size());
    for (const FileCopy& copy : copies) {
        std::string content;
        PendingSave s;
        if (readCopySource(content, copy.source) && writeSave(s, content, copy.target)) pending.push_back(s);
    }
    // Every copy's bytes are written, and on Linux on the disk (write-back started for all, then
    // waited for), before the first flush: its journal commit then takes them all and the
    // flushes after it find little left to do.
#ifdef __linux__
    for (const PendingSave& s : pending) sync_file_range(fileno(s.file), 0, 0, SYNC_FILE_RANGE_WRITE);
    for (const PendingSave& s : pending)
        sync_file_range(fileno(s.file), 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
#endif
    std::vector<bool> flushed;
    for (PendingSave& s : pending) flushed.push_back(flushSave(s));

    int copied = 0;
    std::vector<std::string> folders;  // a file renamed into each folder to sync
    bool killed = false;
    for (size_t i = 0; i < pending.size() && !killed; ++i) {
        const PendingSave& s = pending[i];
        if (!flushed[i]) continue;
        killed = engine::killsTheSave(s.fault);  // the kill comes before or after this rename
        if (!s.special && !renameSave(s)) continue;
        ++copied;
        const bool seen = std::any_of(folders.begin(), folders.end(),
                                      [&s](const std::string& f) { return folderOf(f) == folderOf(s.target); });
        if (!s.special && !seen) folders.push_back(s.target);
    }
    if (!killed)
        for (const std::string& file : folders) engine::FileUtils::syncParentDirectory(file);
    return copied;
}
