#include "util/QYFileManager.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/WriteFaults.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Writes every byte, flushes it to the disk and closes the file; the first error, or 0.
int writeAll(std::FILE* f, const std::string& data, engine::WriteFault fault) {
    int error = 0;
    if (fault == engine::WriteFault::WriteFails) {
        error = EIO;
    } else if (fault == engine::WriteFault::DiskFull) {
        std::fwrite(data.data(), 1, data.size() / 2, f);  // the disk fills half-way
        error = ENOSPC;
    } else if (std::fwrite(data.data(), 1, data.size(), f) != data.size())
        error = errno != 0 ? errno : EIO;
    else if (std::fflush(f) != 0)
        error = errno;
    else if (fsync(fileno(f)) != 0 && errno != EINVAL)  // a device may not sync
        error = errno;
    if (std::fclose(f) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    return error;
}

// The file a save replaces: the target of a symbolic link, else the path itself.
std::string saveTarget(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved) != nullptr) return resolved;
    }
    return path;
}

}  // namespace

bool QYFileManager::load_file(std::string& out, const std::string& path) {
    return engine::FileUtils::shared().readFile(path, out);
}

bool QYFileManager::save_file(const std::string& data, const std::string& path) {
    if (data.empty()) return false;
    const std::string target = saveTarget(path);

    // A device or other special file has no old content to keep: write into it directly.
    struct stat st;
    bool special = stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    const std::string written = special ? target : target + ".tmp";

    std::FILE* f = std::fopen(written.c_str(), "wb+");
    if (f == nullptr) {
        engine::log(" 文件打不开 filepath=%s", path.c_str());
        return false;
    }
    engine::log(" 文件存储 filepath=%s 写入大小为:%d", path.c_str(), static_cast<int>(data.size()));
    errno = 0;
    const engine::WriteFault fault = engine::takeWriteFault();
    if (int error = writeAll(f, data, fault)) {
        engine::log(" 文件写入失败 filepath=%s (%s)", path.c_str(), std::strerror(error));
        if (!special) std::remove(written.c_str());
        return false;
    }
    if (special) return true;
    // A temporary file left by a kill before its rename is never read, and the next save
    // replaces it.
    if (fault == engine::WriteFault::KilledBeforeRename) return false;
    if (fault == engine::WriteFault::RenameFails ? (errno = EACCES, true)
                                                 : std::rename(written.c_str(), target.c_str()) != 0) {
        engine::log(" 文件写入失败 filepath=%s (%s)", path.c_str(), std::strerror(errno));
        std::remove(written.c_str());
        return false;
    }
    if (fault != engine::WriteFault::KilledAfterRename) engine::FileUtils::syncParentDirectory(target);
    return true;
}

bool QYFileManager::copyfile(const std::string& source, const std::string& target) {
    std::string content;
    if (!load_file(content, source)) return false;
    engine::log("得到文件内容为 %d(%s)", static_cast<int>(content.size()), content.c_str());
    if (content.size() > 9) return save_file(content, target);
    return false;
}
