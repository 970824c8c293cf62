#pragma once
// One real Java VM per test process, for the suites that talk to the Java-host stand-in.
//
// The VM runs with -Xcheck:jni; everything it prints goes through a hook into a buffer, so that a
// JNI warning fails the test that caused it (see JvmTest). The game library is loaded through the
// host's NativeLoader, so its JNI_OnLoad runs and its natives bind to the copy the test links.

#include <jni.h>

#include <functional>
#include <string>

namespace jvm {

struct JvmOptions {
    // The gtest thread becomes the engine's main thread. Suites that launch the library through
    // the surface entry points leave it to nativeSurfaceCreated.
    bool adoptMainThread = true;
    // The VM's class path; $TOVARINE_HOST_CLASSPATH wins over it, the kit and stub jars are the
    // default.
    std::string classPath;
};

// Runs every test with the VM environment installed; use it from main().
int runAllTests(int argc, char** argv, JvmOptions options = JvmOptions());

JavaVM* vm();
JNIEnv* env();                 // the calling thread's env (the engine's attach-on-demand)
std::string baseDir();         // the per-run directory given to the host, ending in "/"
std::string classPath();       // the class path the VM was started with
std::string gameLibrary();     // the absolute path of libgame.so
std::string vmLocale();        // setlocale(LC_ALL) as the VM left it at start (the VM sets it; it is not reset)

// What the VM printed since the last clear (its -Xcheck:jni warnings among it).
std::string checkLog();
void clearCheckLog();

// Native state that a test must not inherit from the one before: each hook runs before every
// JvmTest.
void addTestReset(std::function<void()> reset);
void runTestResets();
// Runs in the global tear-down, before the thread checks (stopping a native worker, say).
void addGlobalTeardown(std::function<void()> teardown);

// Destroys the VM (for the shutdown test) on the calling thread, which must be the one that made
// it. If DestroyJavaVM has not returned within ms, a watchdog lists the attached native threads
// and ends the process with status 3.
// Afterwards no JNI call may be made, and the global tear-down skips its VM checks.
bool destroyVm(int ms);

}  // namespace jvm
