#pragma once
// The engine's bridge to the Java VM of the host app: the VM itself, a JNIEnv for any thread
// (attached on demand), static-method lookup, text conversion and exception clearing. The game's
// Java-host facade, its analytics and its ad bridge make every Java call through these.
//
// Every function here is safe from any thread. Lookups are never cached: the class and the
// method are looked up anew at every call.

#include <jni.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace jni {

// Called from the library's JNI_OnLoad on the thread that loads the library. Also captures that
// thread's class loader, so app classes resolve on threads the engine attached itself.
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The calling thread's JNIEnv. A thread that is not attached is attached as a daemon under its
// pthread name and detached again when it exits. Null (and a log line) without a VM or when the
// attach fails.
JNIEnv* env();
bool attachedByEngine();                         // the calling thread was attached by env()
std::vector<std::string> attachedThreadNames();  // threads attached by env() that have not exited

// The result of a lookup. classID is a local reference that the caller deletes after the call.
struct StaticMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// Looks up classPath ("com/tovarine/base/QYAndroidDevice") and its static method name + sig.
// On failure: logs, clears the pending exception, deletes the class reference, leaves out empty
// and returns false. An exception already pending when it is called is logged and cleared first.
bool findStaticMethod(StaticMethodInfo& out, const char* classPath, const char* name, const char* sig);

// Java string -> UTF-8, as Java's own String.getBytes(UTF-8): a lone surrogate becomes "?".
// Null gives "". Leaves no exception pending.
std::string toUtf8(JNIEnv* env, jstring text);
// UTF-8 -> a new local Java string, as Java's new String(bytes, UTF-8): each invalid group
// becomes U+FFFD. Null (and a log line) when the VM cannot make it.
jstring newJavaString(JNIEnv* env, const std::string& text);

// If an exception is pending: logs it with where, clears it and returns true.
bool checkAndClearException(JNIEnv* env, const char* where);

// A system property of the VM (System.getProperty); "" when it is unset or cannot be read. A Java
// exception on the way is logged under `where` and cleared.
std::string systemProperty(JNIEnv* env, const char* name, const char* where);

// Owns one local reference; deletes it when it goes out of scope.
template <class T = jobject>
class LocalRef {
public:
    LocalRef() = default;
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef() { reset(); }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    LocalRef(LocalRef&& other) noexcept : env_(other.env_), ref_(other.release()) {}
    LocalRef& operator=(LocalRef&& other) noexcept {
        if (this != &other) {
            reset();
            env_ = other.env_;
            ref_ = other.release();
        }
        return *this;
    }

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }
    T release() { return std::exchange(ref_, nullptr); }  // the caller now owns the reference
    void reset(T ref = nullptr) {
        if (ref_ && env_) env_->DeleteLocalRef(ref_);
        ref_ = ref;
    }

private:
    JNIEnv* env_ = nullptr;
    T ref_ = nullptr;
};

}  // namespace jni

#ifdef TOVARINE_TEST_SEAMS
// Test seam: makes chosen lookups fail in the real VM. The lookup is given a name that does not
// exist (the class or the method with a suffix), so the VM raises the same error it raises for a
// method that is really missing, and the production clean-up runs unchanged.
namespace jni_seam {

enum class Scope {
    All,             // every thread
    HelperAttached,  // only threads that env() attached (like app-class lookups on Android)
};

// cls is a class path or its last part ("QYAndroidDevice"); "*" matches anything. A method of
// "*" with a sig of "*" makes the whole class missing.
void markMissing(const std::string& cls, const std::string& method = "*", const std::string& sig = "*",
                 Scope scope = Scope::All);
void clearMissing();
// Reads a list such as "QYAndroidDevice.getUmengChannel,AndroidAdManager.*" (a method may carry
// its signature: "QYAndroidDevice.getAppid()Ljava/lang/String;"). Returns the rules added.
int markMissingFromList(const std::string& list);

}  // namespace jni_seam
#endif

}  // namespace engine
