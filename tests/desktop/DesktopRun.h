#pragma once
// One desktop run as a child process: java -Xcheck:jni with the desktop host, the library, the
// package root, the game's application object and a fresh data directory, plus the test's own
// options and environment. Its standard output (the host's lines, the Java-host call log) and
// standard error (the library's log) are kept apart, so that the order within each is exact.

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace desktoptest {

struct DesktopRun {
    std::vector<std::string> args;              // after the fixed options
    std::map<std::string, std::string> env;     // added to (or replacing in) this process's environment
    std::chrono::seconds timeout{90};           // then the child is killed
    std::string library = GAME_LIBRARY;         // the library the host loads
    bool oneStream = false;                     // standard error into standard output, in write order
};

struct DesktopResult {
    bool started = false;
    bool timedOut = false;
    int exitStatus = -1;  // the child's exit status; -1 when it did not exit normally
    int signal = 0;       // the signal that ended the child, 0 when none did
    std::string out;      // standard output
    std::string err;      // standard error

    // The lines of a stream that contain fragment.
    static std::vector<std::string> linesWith(const std::string& stream, const std::string& fragment);
    // Whether the fragments appear in the stream in this order (each after the previous one).
    static bool inOrder(const std::string& stream, const std::vector<std::string>& fragments);
};

// Runs the desktop host with --lib (the run's library), --res (the package root), --data dataDir,
// --app game and the run's args; returns when the child has exited or was killed at its timeout.
DesktopResult runDesktop(const std::string& dataDir, const DesktopRun& run);

}  // namespace desktoptest
