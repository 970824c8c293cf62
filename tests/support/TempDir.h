/*
 * Makes a uniquely named directory and keeps its path with a trailing slash, so the other methods
 * form full paths by plain concatenation. An empty path means that the directory could not be
 * made, and the destructor then removes nothing. The free functions at the end help tests look at
 * the files they wrote.
 */
#pragma once
// A fresh directory under $TMPDIR (or /tmp) for one test, removed with everything in it: the one
// temporary-directory helper of the tests and benchmarks.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include <filesystem>

namespace testsupport {

class TempDir {
public:
    explicit TempDir(const std::string& name = "tovarine-test") {
        const char* base = std::getenv("TMPDIR");
        // With TMPDIR unset or empty the pattern is "/tmp/tovarine-test-XXXXXX". mkdtemp
        // overwrites the X's in place, so afterwards the string holds the real name.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + name + "-XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed for " << pattern;
            return;
        }
        path_ = pattern + "/";
    }
    ~TempDir() {
        std::error_code ec;
        // The error code overload keeps a failed removal from throwing out of the destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }  // ends in "/"
    std::string operator/(const std::string& rel) const { return path_ + rel; }

    // Writes bytes to dir/rel, creating the parent directories.
    std::string write(const std::string& rel, const std::string& bytes) const {
        std::string full = path_ + rel;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return full;
    }
    std::string mkdir(const std::string& rel) const {
        std::filesystem::create_directories(path_ + rel);
        return path_ + rel;
    }

private:
    std::string path_;
};

// A file that can't be opened reads as "", just like an empty one; fileExists tells them apart.
inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace testsupport
