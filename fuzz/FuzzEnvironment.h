#pragma once
// What every harness runs in: the app's own resources as the package root, a writable directory
// of the process's own (removed at exit), the stored settings on a file in it, and the log kept
// quiet and emptied after every input. Made at the first input, on the fuzzer's thread, which is
// also the engine's main thread.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ReleasePool.h"
#include "engine/StoredSettings.h"
#include "engine/Threads.h"
#include "support/TempDir.h"

namespace fuzzsupport {

class Environment {
public:
    static Environment& shared() {
        static Environment* environment = new Environment;  // lives as long as the process
        return *environment;
    }

    // The writable directory, ending in "/".
    const std::string& writable() const { return writable_; }
    const testsupport::TempDir& dir() const { return dir_; }
    // Writes bytes to a file in the writable directory; its full path.
    std::string writeFile(const std::string& name, const std::string& bytes) const {
        return dir_.write("writable/" + name, bytes);
    }
    // After every input: what it autoreleased is released and the lines it logged are dropped.
    void endInput() {
        engine::ReleasePool::shared().drain();
        log_.clear();
    }

private:
    Environment() : dir_("tovarine-fuzz") {
        engine::setMainThread();
        engine::FileUtils& files = engine::FileUtils::shared();
        files.setPackageRoot(TOVARINE_SOURCE_DIR "/resources");
        writable_ = dir_.mkdir("writable") + "/";
        files.setWritablePath(writable_);
        engine::StoredSettings::shared().resetForTests();
    }

    testsupport::TempDir dir_;
    std::string writable_;
    engine::LogCapture log_{/*quiet=*/true};
};

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzsupport
