#pragma once
// C++ side of the Java-host stand-in's scripted layer, for tests: answers, the call log,
// callbacks on named Java threads, and facts about the VM. Each call runs in its own local frame
// and passes ASCII only, so none of it relies on the engine's text conversion under test. A Java
// exception (a bad answer, a callback that failed) becomes a test failure.

#include <jni.h>

#include <string>
#include <vector>

namespace jvm {

class HostKit {
public:
    // Script: answers ("KEY", "value" as in the stand-in's answer texts).
    static void answer(const std::string& key, const std::string& value);
    static void answerSeq(const std::string& key, const std::vector<std::string>& values);
    static void react(const std::string& keyPrefix, const std::string& thread, long delayMs,
                      const std::string& callback);
    static void release(const std::string& name);
    static void reset();
    static void setBaseDir(const std::string& dir);
    static std::string baseDir();

    // Script: the call log, as "KEY ARGS -> RESULT".
    static std::vector<std::string> calls(const std::string& prefix = "");
    static std::vector<std::string> threadsOf(const std::string& prefix = "");
    static int count(const std::string& prefix = "");
    static bool awaitCount(const std::string& prefix, int n, long ms);
    static bool awaitStarted(const std::string& prefix, int n, long ms);
    static void clearLog();

    // HostThreads: "callback args" on a named Java thread ("new" = a fresh one).
    static long post(const std::string& thread, const std::string& callback);
    static std::vector<long> postTogether(const std::vector<std::string>& threads, const std::string& callback,
                                          const std::string& args);
    // The callback's result; a failure (timeout, exception left pending) fails the test and gives -1.
    static int await(long ticket, long ms = 5000);
    static bool awaitIdle(long ms);
    static void stopHostThreads();

    // NativeLoader and Jvm.
    static bool loadLibrary(const std::string& path);
    static std::vector<std::string> jniNames(const std::string& className);
    static std::vector<std::string> staticMethodKeys(const std::string& className);  // public static, not native
    static std::vector<std::string> nativeMethodKeys(const std::string& className);
    static std::vector<std::string> liveThreads();
    // Java's own UTF-8: the UTF-16 units of new String(bytes, UTF_8), and units.getBytes(UTF_8).
    static std::u16string javaDecode(const std::string& bytes);
    static std::string javaEncode(const std::u16string& units);

    // The UTF-16 units of a Java string (read without any conversion).
    static std::u16string units(JNIEnv* env, jstring text);
};

}  // namespace jvm
