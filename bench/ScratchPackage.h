#pragma once
// A scratch package root for the content benchmarks: root/package/ with audio/ and a dummy
// question picture per stage under data/imags/, and root/writable/. Removed by its destructor.

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

struct ScratchPackage {
    testsupport::TempDir dir;
    std::string root, package, writable;
    bool made = false;

    ScratchPackage(const char* name, int stages) : dir(name) {
        if (!dir.made()) return;
        root = dir.path();
        package = root + "package/";
        writable = root + "writable/";
        std::filesystem::create_directories(package + "audio");
        std::filesystem::create_directories(package + "data/imags");
        std::filesystem::create_directories(writable);
        for (int id = 1; id <= stages; ++id)
            std::ofstream(package + "data/imags/question" + std::to_string(id) + ".png") << "png";
        made = true;
    }
    ScratchPackage(const ScratchPackage&) = delete;
    ScratchPackage& operator=(const ScratchPackage&) = delete;
};
