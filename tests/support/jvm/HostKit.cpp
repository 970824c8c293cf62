/*
 * Calls static Java methods of the host kit classes through JNI and turns the results into C++
 * values. A HostKit function names class, method and signature and wraps its arguments in makers.
 * The call helpers open a StaticCall, which enters a local frame and looks up the method, then run
 * the makers, make the call and check for an exception before using the result. Java results must
 * be copied out while the StaticCall lives, because its destructor frees the references of that
 * frame.
 */
#include "support/jvm/HostKit.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/jvm/JvmEnvironment.h"

namespace jvm {
namespace {

const char* const kScript = "com/tovarine/hostkit/Script";
const char* const kThreads = "com/tovarine/hostkit/HostThreads";
const char* const kLoader = "com/tovarine/hostkit/NativeLoader";
const char* const kJvm = "com/tovarine/hostkit/Jvm";
const char* const kString = "Ljava/lang/String;";

// Widens each byte to one UTF-16 unit without decoding, so multi-byte UTF-8 would arrive as
// separate characters. The loop variable is unsigned so that a byte such as 0xE4 becomes 0x00E4
// and not 0xFFE4.
jstring ascii(JNIEnv* env, const std::string& text) {
    std::vector<jchar> units;
    for (unsigned char c : text) units.push_back(c);
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

// The string's units as text: printable ASCII as is, anything else as a \u escape.
std::string readAscii(JNIEnv* env, jstring text) {
    if (!text) return "";
    std::u16string u = HostKit::units(env, text);
    std::string out;
    for (char16_t c : u) {
        if (c >= 0x20 && c <= 0x7e) {
            out += static_cast<char>(c);
        } else {
            // Six characters and the terminator fit: 0x4E2D becomes a backslash, "u" and "4e2d". A
            // character outside the basic plane gives two escapes, one per surrogate.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

// A pending Java exception becomes a test failure (and is cleared).
bool failed(JNIEnv* env, const std::string& what) {
    // The exception is fetched and cleared before anything else, since JNI forbids calls such as
    // GetObjectClass and GetMethodID while one is pending. The local references made here are left
    // to the caller's frame.
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = "(unknown)";
    jclass cls = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    if (toString && !env->ExceptionCheck()) {
        auto described = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (!env->ExceptionCheck()) text = readAscii(env, described);
    }
    // toString or its lookup may itself have thrown; the text then stays "(unknown)", and this
    // clears the second exception.
    env->ExceptionClear();
    ADD_FAILURE() << what << " threw " << text;
    return true;
}

// A null array reads as an empty list and a null element as "". Dropping each reference at once
// keeps a long array from filling the local frame, which is opened for 32.
std::vector<std::string> readArray(JNIEnv* env, jobjectArray array) {
    std::vector<std::string> out;
    if (!array) return out;
    jsize n = env->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) {
        auto item = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        out.push_back(readAscii(env, item));
        env->DeleteLocalRef(item);
    }
    return out;
}

jobjectArray asciiArray(JNIEnv* env, const std::vector<std::string>& items) {
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(items.size()), stringClass, nullptr);
    for (size_t i = 0; i < items.size(); ++i) {
        jstring s = ascii(env, items[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), s);
        env->DeleteLocalRef(s);
    }
    return array;
}

// One call of a static method of the host kit, inside its own local frame.
class StaticCall {
public:
    StaticCall(const char* cls, const char* name, const std::string& sig) : what_(std::string(cls) + "." + name) {
        env_ = jvm::env();
        if (!env_ || env_->PushLocalFrame(32) != 0) {
            ADD_FAILURE() << "no JNIEnv for " << what_;
            // Without a frame the destructor must not pop one, and a null env_ tells it so. A
            // failed class or method lookup keeps env_, so that frame is still popped, while the
            // null id_ makes ok() false.
            env_ = nullptr;
            return;
        }
        cls_ = env_->FindClass(cls);
        if (failed(env_, what_) || !cls_) return;
        id_ = env_->GetStaticMethodID(cls_, name, sig.c_str());
        if (failed(env_, what_)) id_ = nullptr;
    }
    ~StaticCall() {
        // Passing null carries no reference to the outer frame, so a jstring or array from the
        // call is dead from here on.
        if (env_) env_->PopLocalFrame(nullptr);
    }
    StaticCall(const StaticCall&) = delete;
    StaticCall& operator=(const StaticCall&) = delete;

    bool ok() const { return id_ != nullptr; }
    JNIEnv* env() const { return env_; }
    jclass cls() const { return cls_; }
    jmethodID id() const { return id_; }
    // Must come before the result is used: after an exception the returned value means nothing. A
    // pending exception is recorded as a test failure and cleared.
    bool threw() { return failed(env_, what_); }  // after the call

private:
    std::string what_;
    JNIEnv* env_ = nullptr;
    jclass cls_ = nullptr;
    jmethodID id_ = nullptr;
};

template <class... Args>
void callVoid(const char* cls, const char* name, const std::string& sig, Args&&... args) {
    StaticCall c(cls, name, sig);
    if (!c.ok()) return;
    // The makers run here, once the frame is open, so the Java objects they create are freed with
    // it.
    c.env()->CallStaticVoidMethod(c.cls(), c.id(), args(c.env())...);
    c.threw();
}

// Argument makers: each turns a C++ value into a JNI argument in the call's frame.
auto str(const std::string& s) {
    return [s](JNIEnv* env) -> jobject { return ascii(env, s); };
}
auto strs(const std::vector<std::string>& v) {
    return [v](JNIEnv* env) -> jobject { return asciiArray(env, v); };
}
// The cast fixes the argument's width: a variadic JNI call converts nothing by signature, so a "J"
// parameter needs a 64-bit jlong even where long is shorter.
auto j(long v) {
    return [v](JNIEnv*) -> jlong { return static_cast<jlong>(v); };
}
auto i(int v) {
    return [v](JNIEnv*) -> jint { return static_cast<jint>(v); };
}

template <class... Args>
std::vector<std::string> callStrings(const char* cls, const char* name, const std::string& sig, Args&&... args) {
    StaticCall c(cls, name, sig);
    if (!c.ok()) return {};
    auto array = static_cast<jobjectArray>(c.env()->CallStaticObjectMethod(c.cls(), c.id(), args(c.env())...));
    // An exception gives the same empty list as an empty result; the recorded test failure tells
    // them apart.
    if (c.threw()) return {};
    return readArray(c.env(), array);
}

template <class... Args>
int callInt(const char* cls, const char* name, const std::string& sig, int onFailure, Args&&... args) {
    StaticCall c(cls, name, sig);
    if (!c.ok()) return onFailure;
    jint r = c.env()->CallStaticIntMethod(c.cls(), c.id(), args(c.env())...);
    return c.threw() ? onFailure : r;
}

template <class... Args>
bool callBool(const char* cls, const char* name, const std::string& sig, Args&&... args) {
    StaticCall c(cls, name, sig);
    if (!c.ok()) return false;
    jboolean r = c.env()->CallStaticBooleanMethod(c.cls(), c.id(), args(c.env())...);
    return !c.threw() && r == JNI_TRUE;
}

template <class... Args>
long callLong(const char* cls, const char* name, const std::string& sig, Args&&... args) {
    StaticCall c(cls, name, sig);
    if (!c.ok()) return -1;
    jlong r = c.env()->CallStaticLongMethod(c.cls(), c.id(), args(c.env())...);
    return c.threw() ? -1 : static_cast<long>(r);
}

// Signatures are joined from this: "(" + S + S + ")V" takes two strings and returns nothing, and
// "[" + S is an array of strings. A signature that differs from the Java declaration makes the
// lookup fail.
const std::string S = kString;

}  // namespace

void HostKit::answer(const std::string& key, const std::string& value) {
    callVoid(kScript, "answer", "(" + S + S + ")V", str(key), str(value));
}

void HostKit::answerSeq(const std::string& key, const std::vector<std::string>& values) {
    callVoid(kScript, "answerSeq", "(" + S + "[" + S + ")V", str(key), strs(values));
}

void HostKit::react(const std::string& keyPrefix, const std::string& thread, long delayMs, const std::string& callback) {
    // Signature and makers must list the parameters in the same order, here string, string, long,
    // string; the compiler can't check one against the other.
    callVoid(kScript, "react", "(" + S + S + "J" + S + ")V", str(keyPrefix), str(thread), j(delayMs), str(callback));
}

void HostKit::release(const std::string& name) { callVoid(kScript, "release", "(" + S + ")V", str(name)); }

void HostKit::reset() { callVoid(kScript, "reset", "()V"); }

void HostKit::setBaseDir(const std::string& dir) { callVoid(kScript, "setBaseDir", "(" + S + ")V", str(dir)); }

std::string HostKit::baseDir() {
    // The helpers above return no single string, so the steps are written out: test ok(), call,
    // check for an exception, then copy the text while the frame is open.
    StaticCall c(kScript, "baseDir", "()" + S);
    if (!c.ok()) return "";
    auto s = static_cast<jstring>(c.env()->CallStaticObjectMethod(c.cls(), c.id()));
    return c.threw() ? "" : readAscii(c.env(), s);
}

std::vector<std::string> HostKit::calls(const std::string& prefix) {
    return callStrings(kScript, "calls", "(" + S + ")[" + S, str(prefix));
}

std::vector<std::string> HostKit::threadsOf(const std::string& prefix) {
    return callStrings(kScript, "threadsOf", "(" + S + ")[" + S, str(prefix));
}

// A failed call gives -1, which can't be mistaken for a count of 0.
int HostKit::count(const std::string& prefix) { return callInt(kScript, "count", "(" + S + ")I", -1, str(prefix)); }

bool HostKit::awaitCount(const std::string& prefix, int n, long ms) {
    return callBool(kScript, "awaitCount", "(" + S + "IJ)Z", str(prefix), i(n), j(ms));
}

bool HostKit::awaitStarted(const std::string& prefix, int n, long ms) {
    return callBool(kScript, "awaitStarted", "(" + S + "IJ)Z", str(prefix), i(n), j(ms));
}

void HostKit::clearLog() { callVoid(kScript, "clearLog", "()V"); }

long HostKit::post(const std::string& thread, const std::string& callback) {
    return callLong(kThreads, "post", "(" + S + S + ")J", str(thread), str(callback));
}

std::vector<long> HostKit::postTogether(const std::vector<std::string>& threads, const std::string& callback,
                                        const std::string& args) {
    // Written out because the result is a long[]. The elements pass through a jlong buffer, as
    // long and jlong may be different types, and a null result gives an empty list.
    StaticCall c(kThreads, "postTogether", "([" + S + S + S + ")[J");
    if (!c.ok()) return {};
    auto tickets = static_cast<jlongArray>(c.env()->CallStaticObjectMethod(
        c.cls(), c.id(), asciiArray(c.env(), threads), ascii(c.env(), callback), ascii(c.env(), args)));
    if (c.threw() || !tickets) return {};
    std::vector<jlong> raw(static_cast<size_t>(c.env()->GetArrayLength(tickets)));
    c.env()->GetLongArrayRegion(tickets, 0, static_cast<jsize>(raw.size()), raw.data());
    return std::vector<long>(raw.begin(), raw.end());
}

int HostKit::await(long ticket, long ms) { return callInt(kThreads, "await", "(JJ)I", -1, j(ticket), j(ms)); }

bool HostKit::awaitIdle(long ms) { return callBool(kThreads, "awaitIdle", "(J)Z", j(ms)); }

void HostKit::stopHostThreads() { callVoid(kThreads, "stop", "()V"); }

bool HostKit::loadLibrary(const std::string& path) {
    // callVoid would hide the outcome, which the caller needs: true means that load was found and
    // returned without an exception.
    StaticCall c(kLoader, "load", "(" + S + ")V");
    if (!c.ok()) return false;
    c.env()->CallStaticVoidMethod(c.cls(), c.id(), ascii(c.env(), path));
    return !c.threw();
}

std::vector<std::string> HostKit::jniNames(const std::string& className) {
    return callStrings(kLoader, "jniNames", "(" + S + ")[" + S, str(className));
}

std::vector<std::string> HostKit::staticMethodKeys(const std::string& className) {
    return callStrings(kJvm, "staticMethodKeys", "(" + S + ")[" + S, str(className));
}

std::vector<std::string> HostKit::nativeMethodKeys(const std::string& className) {
    return callStrings(kJvm, "nativeMethodKeys", "(" + S + ")[" + S, str(className));
}

std::vector<std::string> HostKit::liveThreads() { return callStrings(kJvm, "liveThreads", "()[" + S); }

std::u16string HostKit::javaDecode(const std::string& bytes) {
    // The bytes travel as a byte[] and not through NewStringUTF, which expects JNI's modified
    // UTF-8, where zero bytes and four-byte sequences are written differently.
    StaticCall c(kJvm, "fromUtf8", "([B)" + S);
    if (!c.ok()) return u"";
    jbyteArray array = c.env()->NewByteArray(static_cast<jsize>(bytes.size()));
    c.env()->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<const jbyte*>(bytes.data()));
    auto s = static_cast<jstring>(c.env()->CallStaticObjectMethod(c.cls(), c.id(), array));
    if (c.threw()) return u"";
    return units(c.env(), s);
}

std::string HostKit::javaEncode(const std::u16string& text) {
    StaticCall c(kJvm, "utf8Of", "(" + S + ")[B");
    if (!c.ok()) return "";
    // NewString takes the units unconverted, so even an unpaired surrogate reaches Java's encoder
    // as it is.
    jstring s = c.env()->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    auto bytes = static_cast<jbyteArray>(c.env()->CallStaticObjectMethod(c.cls(), c.id(), s));
    if (c.threw() || !bytes) return "";
    std::string out(static_cast<size_t>(c.env()->GetArrayLength(bytes)), '\0');
    c.env()->GetByteArrayRegion(bytes, 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(&out[0]));
    return out;
}

// GetStringRegion copies the units, so no buffer has to be released. The length counts units, two
// for a character outside the basic plane. Null gives the same result as an empty Java string.
std::u16string HostKit::units(JNIEnv* env, jstring text) {
    if (!text) return u"";
    jsize n = env->GetStringLength(text);
    std::u16string out(static_cast<size_t>(n), u'\0');
    env->GetStringRegion(text, 0, n, reinterpret_cast<jchar*>(&out[0]));
    return out;
}

}  // namespace jvm
