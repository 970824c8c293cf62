// The desktop launch as a user sees it: from process start to the end of the first frame (the
// desktop host started on the package root, the library loaded, the game launched and one frame
// stepped), beside a bare JVM start with a one-class program as its floor. Each run is a whole
// process, timed in wall time; the ratio is printed as a counter.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

// Runs argv with its output thrown away; the wall time in seconds, or -1 when it did not exit 0.
double runOnce(const std::vector<std::string>& argv) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

std::vector<std::string> bareJvm() { return {JAVA_EXECUTABLE, "-cp", HELLO_JAR, "Hello"}; }

std::vector<std::string> desktopFirstFrame(const std::string& data, const std::vector<std::string>& jvmOptions) {
    std::vector<std::string> argv = {JAVA_EXECUTABLE};
    argv.insert(argv.end(), jvmOptions.begin(), jvmOptions.end());
    std::vector<std::string> rest = {"-cp", DESKTOP_CLASSPATH, "com.tovarine.desktop.DesktopHost", "--lib",
                                     GAME_LIBRARY, "--res", PACKAGE_ROOT "/", "--data", data, "--size", "720x1280",
                                     "--lang", "zh", "--frames", "1"};
    argv.insert(argv.end(), rest.begin(), rest.end());
    return argv;
}

// Times `command` against the bare JVM start, interleaved run by run.
void timeAgainstFloor(benchmark::State& state, const std::vector<std::string>& command) {
    double ours = 0, floor = 0;
    int runs = 0;
    for (auto _ : state) {
        double f = runOnce(bareJvm());
        double o = runOnce(command);
        if (f < 0 || o < 0) {
            state.SkipWithError("a launch did not exit 0");
            return;
        }
        floor += f;
        ours += o;
        ++runs;
        state.SetIterationTime(o);
    }
    state.counters["ours_ms"] = ours / runs * 1e3;
    state.counters["floor_ms"] = floor / runs * 1e3;
    state.counters["ratio"] = ours / floor;
}

void BM_DesktopLaunchToFirstFrame(benchmark::State& state) {
    testsupport::TempDir data("bench-launch");
    timeAgainstFloor(state, desktopFirstFrame(data.path(), {}));
}

// The same with a class-data sharing archive of the desktop host's classes, made by one run first.
void BM_DesktopLaunchToFirstFrameWithClassArchive(benchmark::State& state) {
    testsupport::TempDir data("bench-launch-cds");
    std::string archive = data.path() + "desktop-host.jsa";
    if (runOnce(desktopFirstFrame(data.path() + "first/", {"-XX:ArchiveClassesAtExit=" + archive})) < 0) {
        state.SkipWithError("the archive run did not exit 0");
        return;
    }
    timeAgainstFloor(state, desktopFirstFrame(data.path(), {"-XX:SharedArchiveFile=" + archive}));
}

}  // namespace

BENCHMARK(BM_DesktopLaunchToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopLaunchToFirstFrameWithClassArchive)->UseManualTime()->Unit(benchmark::kMillisecond);
