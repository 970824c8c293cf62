#pragma once
// A scratch package root for the content benchmarks: root/package/ with audio/ and a dummy
// question picture per stage under data/imags/, and root/writable/. Removed by its destructor.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <stdlib.h>

struct ScratchPackage {
    std::string root, package, writable;
    bool made = false;

    ScratchPackage(const char* name, int stages) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + name + "-XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) return;
        root = pattern + "/";
        package = root + "package/";
        writable = root + "writable/";
        std::filesystem::create_directories(package + "audio");
        std::filesystem::create_directories(package + "data/imags");
        std::filesystem::create_directories(writable);
        for (int id = 1; id <= stages; ++id)
            std::ofstream(package + "data/imags/question" + std::to_string(id) + ".png") << "png";
        made = true;
    }
    ~ScratchPackage() {
        std::error_code ec;
        if (!root.empty()) std::filesystem::remove_all(root, ec);
    }
    ScratchPackage(const ScratchPackage&) = delete;
    ScratchPackage& operator=(const ScratchPackage&) = delete;
};
