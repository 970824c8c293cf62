/*
 * Runs one Java VM for the whole test process and exposes it, with its printed output, to the
 * fixtures. runAllTests registers a global environment whose SetUp creates the VM, loads the game
 * library through the host and hands over the base directory; its TearDown then checks that the
 * engine's native threads have detached. The VM's output passes through a hook into a buffer
 * shared under one mutex, which checkLog reads and the abort hook prints. destroyVm can end the VM
 * early, after which env() gives null and TearDown returns at once.
 */
#include "support/jvm/JvmEnvironment.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Threads.h"
#include "engine/jni/JniSupport.h"
#include "support/jvm/HostKit.h"

namespace jvm {
namespace {

// The one mutex guards all three members, since the print hook can run on whichever thread makes
// the VM print. Hooks are only ever appended, so one registered twice runs twice.
struct State {
    std::mutex mutex;
    std::string checkLog;
    std::vector<std::function<void()>> resets;
    std::vector<std::function<void()>> teardowns;
};

State& state() {
    static State* s = new State;  // never destroyed: the VM may print during exit
    return *s;
}

// Plain globals without a lock: SetUp fills them before the first test runs. g_vm keeps its value
// after destroyVm, so a null check alone does not show that the VM is usable; g_destroyed must be
// tested as well.
JavaVM* g_vm = nullptr;
bool g_destroyed = false;
std::string g_baseDir;
std::string g_classPath;
std::string g_locale;

// Everything the VM prints: kept for the checks and still shown.
jint JNICALL vmVfprintf(FILE* stream, const char* format, va_list args) {
    // vsnprintf uses up the va_list it is given, so each of the two passes formats from its own
    // copy.
    va_list copy;
    va_copy(copy, args);
    char small[1024];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string text;
    // n does not count the terminating zero: 1023 characters still fit in the buffer, while 1024
    // take the second pass, which formats into 1025 bytes and then trims the string to 1024. A
    // negative n leaves the text empty and is returned as it is.
    if (n >= static_cast<int>(sizeof small)) {
        text.resize(static_cast<size_t>(n) + 1);
        va_list again;
        va_copy(again, args);
        std::vsnprintf(&text[0], text.size(), format, again);
        va_end(again);
        text.resize(static_cast<size_t>(n));
    } else if (n > 0) {
        text.assign(small, static_cast<size_t>(n));
    }
    {
        // The lock covers only the append, so a slow stream does not hold up threads that read or
        // clear the log.
        std::lock_guard<std::mutex> lock(state().mutex);
        state().checkLog += text;
    }
    std::fputs(text.c_str(), stream ? stream : stderr);
    return n;
}

// A fatal JNI error: show what the VM said and which test was running, then end the process.
void JNICALL vmAbort() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string log;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        log = state().checkLog;
    }
    std::fprintf(stderr, "\nJVM aborted during %s.%s; the VM printed:\n%s\n", test ? test->test_suite_name() : "(no test)",
                 test ? test->name() : "", log.c_str());
    std::fflush(stderr);
    // Ends the process without static destructors or exit handlers, which might call into the
    // broken VM; stderr is therefore flushed first.
    _exit(134);
}

// Kept for the whole process: the host may still write there while the VM shuts down.
std::string makeBaseDir() {
    static testsupport::TempDir* dir = new testsupport::TempDir("tovarine-jvm");
    return dir->made() ? dir->path() : "/tmp/";
}

class JvmEnvironment : public ::testing::Environment {
public:
    explicit JvmEnvironment(JvmOptions options) : options_(options) {}

    void SetUp() override {
        const char* fromEnv = std::getenv("TOVARINE_HOST_CLASSPATH");
        // A variable that is set but empty counts as unset, so the choice falls to the options and
        // then to the built-in default.
        g_classPath = fromEnv && *fromEnv ? fromEnv
                      : !options_.classPath.empty() ? options_.classPath
                                                    : HOST_CLASSPATH_DEFAULT;
        g_baseDir = makeBaseDir();

        // These strings are named locals because vmOptions stores bare pointers into them, which
        // must stay valid until JNI_CreateJavaVM returns.
        std::string classPathOption = "-Djava.class.path=" + g_classPath;
        std::string baseOption = "-Dtovarine.host.base=" + g_baseDir;
        JavaVMOption vmOptions[] = {
            {const_cast<char*>(classPathOption.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>(baseOption.c_str()), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&vmVfprintf)},
            {const_cast<char*>("abort"), reinterpret_cast<void*>(&vmAbort)},
        };
        JavaVMInitArgs args;
        args.version = JNI_VERSION_10;
        args.nOptions = sizeof vmOptions / sizeof vmOptions[0];
        args.options = vmOptions;
        // An option the VM does not know makes creation fail instead of being dropped silently.
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args), JNI_OK) << "the JVM did not start";
        // The VM has set the process locale from the environment; tests see it as the app would.
        g_locale = std::setlocale(LC_ALL, nullptr) ? std::setlocale(LC_ALL, nullptr) : "";

        ASSERT_TRUE(HostKit::loadLibrary(gameLibrary())) << "libgame.so did not load through NativeLoader";
        // Both sides must be the same copy of the engine: had the host loaded a second one,
        // JNI_OnLoad would have stored the VM there and this copy would not have it.
        ASSERT_EQ(engine::jni::javaVM(), g_vm) << "JNI_OnLoad did not hand the VM to the engine";
        HostKit::setBaseDir(g_baseDir);
        if (options_.adoptMainThread) engine::setMainThread();
        // Output from the VM's start and the library load is dropped, so that it is not charged to
        // the first test.
        clearCheckLog();
    }

    void TearDown() override {
        if (g_destroyed || !g_vm) return;
        std::vector<std::function<void()>> teardowns;
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            // The list is copied and the lock released before the hooks run. The mutex is not
            // recursive, so a hook that calls checkLog or registers another hook would otherwise
            // deadlock. Hooks added meanwhile are not part of this pass.
            teardowns = state().teardowns;
        }
        for (auto& t : teardowns) t();
        HostKit::stopHostThreads();
        // Threads that the engine attached must have detached as they ended.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        std::vector<std::string> attached = engine::jni::attachedThreadNames();
        while (!attached.empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            attached = engine::jni::attachedThreadNames();
        }
        // The message is built only when the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(attached.empty()) << "native threads still attached, first: " << attached.front();
        for (const std::string& name : attached) {
            std::vector<std::string> live = HostKit::liveThreads();
            EXPECT_EQ(std::count(live.begin(), live.end(), name), 0) << "still live in the VM: " << name;
        }
    }

private:
    JvmOptions options_;
};

}  // namespace

// GoogleTest takes ownership of the environment object, so it must not be deleted here.
int runAllTests(int argc, char** argv, JvmOptions options) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment(options));
    return RUN_ALL_TESTS();
}

JavaVM* vm() { return g_vm; }

JNIEnv* env() {
    if (g_destroyed || !g_vm) return nullptr;
    if (engine::jni::javaVM()) return engine::jni::env();
    // Before the library is loaded: only the thread that made the VM has an env.
    JNIEnv* e = nullptr;
    // GetEnv does not attach: a thread unknown to the VM gets null here.
    return g_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) == JNI_OK ? e : nullptr;
}

std::string baseDir() { return g_baseDir; }

std::string classPath() { return g_classPath; }

std::string gameLibrary() { return GAME_LIBRARY; }

std::string vmLocale() { return g_locale; }

std::string checkLog() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().checkLog;
}

void clearCheckLog() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().checkLog.clear();
}

void addTestReset(std::function<void()> reset) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().resets.push_back(std::move(reset));
}

// Works on a copy, as the tear-down does, so a reset hook may use the functions that take the
// lock. The hooks stay registered for the next test.
void runTestResets() {
    std::vector<std::function<void()>> resets;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        resets = state().resets;
    }
    for (auto& r : resets) r();
}

void addGlobalTeardown(std::function<void()> teardown) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().teardowns.push_back(std::move(teardown));
}

bool destroyVm(int ms) {
    if (!g_vm || g_destroyed) return true;
    // Host threads are stopped first, while env() still returns an env; once the flag below is set
    // it gives null.
    HostKit::stopHostThreads();
    engine::jni::setJavaVM(nullptr);
    g_destroyed = true;

    // DestroyJavaVM waits for every other non-daemon thread, so it runs here, on the thread that
    // created the VM; a watchdog ends the process if it hangs.
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        // The predicate is tested before waiting too, so a VM that ends before the watchdog gets
        // here is not missed, and a spurious wake-up does not count as done.
        if (cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done; })) return;
        std::fprintf(stderr, "DestroyJavaVM did not return within %d ms; attached native threads:", ms);
        for (const std::string& name : engine::jni::attachedThreadNames()) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        std::fflush(stderr);
        _exit(3);
    });
    jint result = g_vm->DestroyJavaVM();
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
    // The watchdog's lambda refers to m, cv and done on this stack frame, so it must have ended
    // before the function returns.
    watchdog.join();
    return result == JNI_OK;
}

}  // namespace jvm
