/*
 * Gives native threads a JNIEnv, finds static Java methods and converts text between Java and
 * UTF-8. setJavaVM comes first: it stores the VM and captures the calling thread's context class
 * loader. env() attaches a detached thread and ties a record to a pthread key, whose destructor
 * detaches the thread at its exit. Class lookups on such threads go through the captured loader.
 * Lookups and conversions clear the Java exceptions they meet, so callers see only false, null or
 * an empty text. With the test seams built in, rules can make chosen classes or methods look
 * missing.
 */
#include "engine/jni/JniSupport.h"

#include <pthread.h>

#include <atomic>
#include <climits>
#include <mutex>
#include <new>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace jni {
namespace {

// Atomic because env() may read it on one thread while setJavaVM changes it on another.
std::atomic<JavaVM*> g_vm{nullptr};
// Set by env() when it attaches the current thread and never reset, since the detach happens only
// at thread exit. findClass and the seam rules depend on it.
thread_local bool t_attachedByEngine = false;

// A thread that env() attached: the value of its detach key.
struct AttachedThread {
    // Kept per thread, so the exit detaches from the VM that was attached to, even after setJavaVM
    // has changed or cleared the global one.
    JavaVM* vm;
    std::string name;
};

// Lists the live records for attachedThreadNames. The records belong to their threads:
// detachAtExit takes each out of the list and deletes it.
struct AttachedState {
    std::mutex mutex;
    std::vector<AttachedThread*> threads;
};

AttachedState& attachedState() {
    static AttachedState* s = new AttachedState;  // never destroyed: threads exit after statics
    return *s;
}

// The class loader of the thread that loaded the library, for lookups on attached threads
// (which otherwise only see the system class loader).
struct LoaderState {
    std::mutex mutex;
    jobject loader = nullptr;  // global reference
    jmethodID loadClass = nullptr;
};

LoaderState& loaderState() {
    static LoaderState* s = new LoaderState;  // never destroyed
    return *s;
}

pthread_key_t g_detachKey;
// Makes sure that one key is created, however many threads reach their first attach together.
pthread_once_t g_detachKeyOnce = PTHREAD_ONCE_INIT;

// Runs at the exit of a thread that env() attached.
void detachAtExit(void* value) {
    auto* thread = static_cast<AttachedThread*>(value);
    thread->vm->DetachCurrentThread();
    {
        AttachedState& s = attachedState();
        // The record leaves the list under the lock before it is deleted, so attachedThreadNames
        // cannot read a freed one.
        std::lock_guard<std::mutex> lock(s.mutex);
        for (size_t i = 0; i < s.threads.size(); ++i)
            if (s.threads[i] == thread) {
                s.threads.erase(s.threads.begin() + static_cast<long>(i));
                break;
            }
    }
    delete thread;
}

void makeDetachKey() { pthread_key_create(&g_detachKey, detachAtExit); }

// Java's UTF-8 encoder: a surrogate that is not part of a pair becomes '?'.
std::string encodeUtf8(const jchar* units, size_t count) {
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        unsigned c = units[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Five bits go into the lead byte and six into the next: U+00E9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
                   units[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600,
            // written as F0 9F 98 80.
            unsigned cp = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            // Steps over the low half, which would otherwise be taken for a lone surrogate in the
            // next round.
            ++i;
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            out += '?';
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool isContinuation(unsigned b) { return (b & 0xC0) == 0x80; }

// Java's UTF-8 decoder: one U+FFFD for each invalid group, grouped the way Java groups them
// (a surrogate encoded in three bytes is one group; a sequence cut off by the end is one group).
std::u16string decodeUtf8(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    const char16_t kReplacement = 0xFFFD;
    std::u16string out;
    // Enough for every input: no group yields more units than it has bytes, and four bytes give at
    // most two units.
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        unsigned b1 = s[i];
        size_t left = n - i;
        if (b1 < 0x80) {
            out += static_cast<char16_t>(b1);
            i += 1;
        } else if (b1 >= 0xC2 && b1 <= 0xDF) {
            if (left < 2) {
                out += kReplacement;
                i = n;
            } else if (!isContinuation(s[i + 1])) {
                out += kReplacement;
                // Only the lead byte is consumed, so the byte that broke the sequence is decoded
                // afresh: C3 41 gives U+FFFD and then 'A'.
                i += 1;
            } else {
                out += static_cast<char16_t>(((b1 & 0x1F) << 6) | (s[i + 1] & 0x3F));
                i += 2;
            }
        } else if (b1 >= 0xE0 && b1 <= 0xEF) {
            // E0 needs A0..BF next (shorter forms are overlong).
            auto badSecond = [b1](unsigned b2) {
                // The mask test matches 80..9F, the second bytes that would make an E0 sequence
                // overlong.
                return (b1 == 0xE0 && (b2 & 0xE0) == 0x80) || !isContinuation(b2);
            };
            if (left < 3) {
                out += kReplacement;
                // At the end of the text, E2 82 is one cut-off group and gives a single U+FFFD,
                // while E2 41 gives U+FFFD and then 'A'.
                i = (left > 1 && badSecond(s[i + 1])) ? i + 1 : n;
                continue;
            }
            unsigned b2 = s[i + 1], b3 = s[i + 2];
            if (badSecond(b2)) {
                out += kReplacement;
                i += 1;
            } else if (!isContinuation(b3)) {
                out += kReplacement;
                i += 2;
            } else {
                // Joins 4, 6 and 6 bits: E2 82 AC gives 0x2000 | 0x80 | 0x2C = U+20AC.
                unsigned c = ((b1 & 0x0F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F);
                // A surrogate pair written as two three-byte forms therefore gives two U+FFFD, not
                // one character.
                out += (c >= 0xD800 && c <= 0xDFFF) ? kReplacement : static_cast<char16_t>(c);
                i += 3;
            }
        } else if (b1 >= 0xF0 && b1 <= 0xF7) {
            // F0 needs 90..BF next, F4 80..8F; F5..F7 start nothing valid.
            auto badSecond = [b1](unsigned b2) {
                return b1 > 0xF4 || (b1 == 0xF0 && (b2 < 0x90 || b2 > 0xBF)) ||
                       (b1 == 0xF4 && (b2 & 0xF0) != 0x80) || !isContinuation(b2);
            };
            if (left < 4) {
                out += kReplacement;
                // Skips only the bytes that could still belong together: F0 9F 98 at the end is
                // one group, but F0 9F 41 gives U+FFFD and then 'A'.
                if (b1 > 0xF4 || (left > 1 && badSecond(s[i + 1])))
                    i += 1;
                else if (left > 2 && !isContinuation(s[i + 2]))
                    i += 2;
                else
                    i = n;
                continue;
            }
            unsigned b2 = s[i + 1], b3 = s[i + 2], b4 = s[i + 3];
            if (badSecond(b2)) {
                out += kReplacement;
                i += 1;
            } else if (!isContinuation(b3)) {
                out += kReplacement;
                i += 2;
            } else if (!isContinuation(b4)) {
                out += kReplacement;
                i += 3;
            } else {
                unsigned cp = ((b1 & 0x07) << 18) | ((b2 & 0x3F) << 12) | ((b3 & 0x3F) << 6) | (b4 & 0x3F);
                // badSecond has limited the value to U+10000..U+10FFFF, so 20 bits remain, ten for
                // each half: 1F600 becomes F600, then D83D DE00.
                cp -= 0x10000;
                out += static_cast<char16_t>(0xD800 + (cp >> 10));
                out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
                i += 4;
            }
        } else {
            // Takes stray continuation bytes, C0 and C1 (which could only start overlong forms)
            // and F8..FF, with one replacement for each byte.
            out += kReplacement;
            i += 1;
        }
    }
    return out;
}

std::string threadName() {
    // Linux limits a thread name to 16 bytes with its NUL, so the buffer is large enough.
    char name[32] = {0};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return "";
    return name;
}

// Clears a pending exception without asking the VM anything else about it.
void clearPending(JNIEnv* env) {
    if (env->ExceptionCheck()) env->ExceptionClear();
}

// Asks Thread.currentThread().getContextClassLoader() through JNI. Each step is checked before its
// result is used, and a failure returns early with the previously stored loader unchanged.
void captureClassLoader(JNIEnv* env) {
    LocalRef<jclass> threadClass(env, env->FindClass("java/lang/Thread"));
    if (checkAndClearException(env, "setJavaVM FindClass Thread") || !threadClass) return;
    jmethodID current = env->GetStaticMethodID(threadClass.get(), "currentThread", "()Ljava/lang/Thread;");
    if (checkAndClearException(env, "setJavaVM currentThread") || !current) return;
    LocalRef<jobject> thread(env, env->CallStaticObjectMethod(threadClass.get(), current));
    if (checkAndClearException(env, "setJavaVM currentThread()") || !thread) return;
    jmethodID getLoader = env->GetMethodID(threadClass.get(), "getContextClassLoader", "()Ljava/lang/ClassLoader;");
    if (checkAndClearException(env, "setJavaVM getContextClassLoader") || !getLoader) return;
    LocalRef<jobject> loader(env, env->CallObjectMethod(thread.get(), getLoader));
    if (checkAndClearException(env, "setJavaVM getContextClassLoader()") || !loader) return;
    LocalRef<jclass> loaderClass(env, env->FindClass("java/lang/ClassLoader"));
    if (checkAndClearException(env, "setJavaVM FindClass ClassLoader") || !loaderClass) return;
    jmethodID loadClass = env->GetMethodID(loaderClass.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (checkAndClearException(env, "setJavaVM loadClass") || !loadClass) return;

    LoaderState& s = loaderState();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A repeated setJavaVM replaces the loader, so the earlier global reference is deleted first
    // or it would leak.
    if (s.loader) env->DeleteGlobalRef(s.loader);
    // The local reference ends with this function, while other threads need the loader later,
    // hence a global one.
    s.loader = env->NewGlobalRef(loader.get());
    s.loadClass = loadClass;
}

void releaseClassLoader(JNIEnv* env) {
    LoaderState& s = loaderState();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.loader && env) env->DeleteGlobalRef(s.loader);
    s.loader = nullptr;
    s.loadClass = nullptr;
}

// FindClass, except on threads the engine attached, which go through the captured loader. Leaves
// the VM's exception pending on failure, as FindClass does.
jclass findClass(JNIEnv* env, const std::string& classPath) {
    if (t_attachedByEngine) {
        jobject loader = nullptr;
        jmethodID loadClass = nullptr;
        {
            LoaderState& s = loaderState();
            std::lock_guard<std::mutex> lock(s.mutex);
            // A local reference taken under the lock keeps the loader alive for this call even if
            // another thread replaces or releases the global one meanwhile.
            if (s.loader) loader = env->NewLocalRef(s.loader);
            loadClass = s.loadClass;
        }
        if (loader) {
            LocalRef<jobject> loaderRef(env, loader);
            // loadClass expects dots where FindClass expects slashes: java/lang/Thread becomes
            // java.lang.Thread.
            std::string dotted = classPath;
            for (char& c : dotted)
                if (c == '/') c = '.';
            LocalRef<jstring> name(env, newJavaString(env, dotted));
            // newJavaString has already cleared its exception, so here null comes back with
            // nothing pending. Callers must test the result as well as the exception.
            if (!name) return nullptr;
            return static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name.get()));
        }
    }
    // Attached threads also end up here when no loader was captured.
    return env->FindClass(classPath.c_str());
}

}  // namespace
}  // namespace jni

#ifdef TOVARINE_TEST_SEAMS
namespace jni_seam {
namespace {

// A "*" in method or sig matches any; when both are "*", the rule hides the whole class.
struct Rule {
    std::string cls, method, sig;
    Scope scope;
};

struct SeamState {
    std::mutex mutex;
    std::vector<Rule> rules;
};

SeamState& seamState() {
    static SeamState* s = new SeamState;  // never destroyed
    return *s;
}

bool classMatches(const std::string& rule, const std::string& classPath) {
    // A rule names a class by its full path or by its last part alone: "Thread" matches
    // java/lang/Thread.
    if (rule == "*" || rule == classPath) return true;
    size_t slash = classPath.rfind('/');
    return slash != std::string::npos && rule == classPath.substr(slash + 1);
}

}  // namespace

void markMissing(const std::string& cls, const std::string& method, const std::string& sig, Scope scope) {
    std::lock_guard<std::mutex> lock(seamState().mutex);
    seamState().rules.push_back({cls, method.empty() ? "*" : method, sig.empty() ? "*" : sig, scope});
}

void clearMissing() {
    std::lock_guard<std::mutex> lock(seamState().mutex);
    seamState().rules.clear();
}

// Reads comma-separated items of the form Class, Class.method or Class.method(signature), and
// returns how many became rules. "B.run(I)V, C" adds two: one for that single overload and one
// that hides class C.
int markMissingFromList(const std::string& list) {
    int added = 0;
    size_t start = 0;
    // After the last item start is set to size + 1, which ends the loop; a start equal to the size
    // is still an item, though an empty one.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? list.size() + 1 : comma + 1;
        size_t first = item.find_first_not_of(" \t");
        size_t last = item.find_last_not_of(" \t");
        if (first == std::string::npos) continue;
        item = item.substr(first, last - first + 1);
        // The first dot ends the class name, so packages in a rule must be written with slashes.
        size_t dot = item.find('.');
        std::string cls = item.substr(0, dot);
        std::string method = "*", sig = "*";
        if (dot != std::string::npos) {
            std::string rest = item.substr(dot + 1);
            size_t paren = rest.find('(');
            method = rest.substr(0, paren);
            if (paren != std::string::npos) sig = rest.substr(paren);
        }
        if (cls.empty() || method.empty()) {
            log("jni seam: ignoring missing rule \"%s\"", item.c_str());
            continue;
        }
        markMissing(cls, method, sig, Scope::All);
        ++added;
    }
    return added;
}

}  // namespace jni_seam
#endif

namespace jni {
namespace {

enum class SeamVerdict { None, ClassMissing, MethodMissing };

SeamVerdict seamVerdict(const std::string& classPath, const char* name, const char* sig) {
#ifdef TOVARINE_TEST_SEAMS
    // A method match is only remembered, because a later rule may hide the whole class, and that
    // verdict wins at once.
    SeamVerdict verdict = SeamVerdict::None;
    jni_seam::SeamState& s = jni_seam::seamState();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const jni_seam::Rule& rule : s.rules) {
        if (!jni_seam::classMatches(rule.cls, classPath)) continue;
        // Such a rule leaves threads that Java itself attached untouched.
        if (rule.scope == jni_seam::Scope::HelperAttached && !t_attachedByEngine) continue;
        if (rule.method == "*" && rule.sig == "*") return SeamVerdict::ClassMissing;
        if ((rule.method == "*" || rule.method == name) && (rule.sig == "*" || rule.sig == sig))
            verdict = SeamVerdict::MethodMissing;
    }
    return verdict;
#else
    (void)classPath;
    (void)name;
    (void)sig;
    return SeamVerdict::None;
#endif
}

}  // namespace

void setJavaVM(JavaVM* vm) {
    if (!vm) {
        JavaVM* old = g_vm.load();
        JNIEnv* e = nullptr;
        // Deleting the global reference needs a JNIEnv. GetEnv is used instead of env(), so that
        // clearing the VM does not attach a detached thread.
        if (old && old->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) == JNI_OK)
            releaseClassLoader(e);
        g_vm.store(nullptr);
        return;
    }
    g_vm.store(vm);
    // env() reads g_vm, so the VM has to be stored before this call.
    if (JNIEnv* e = env()) captureClassLoader(e);
}

JavaVM* javaVM() { return g_vm.load(); }

JNIEnv* env() {
    JavaVM* vm = g_vm.load();
    if (!vm) {
        log("jni: no Java VM");
        return nullptr;
    }
    JNIEnv* e = nullptr;
    jint got = vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (got == JNI_OK) return e;
    // Only a detached thread may go on to the attach; other results, such as an unsupported
    // version, are failures.
    if (got != JNI_EDETACHED) {
        log("jni: GetEnv failed (%d)", static_cast<int>(got));
        return nullptr;
    }
    pthread_once(&g_detachKeyOnce, makeDetachKey);
    std::string name = threadName();
    JavaVMAttachArgs args;
    args.version = JNI_VERSION_1_6;
    // Passes the native name on, so that the Java thread carries it too. The attach arguments take
    // a non-const pointer, hence the cast.
    args.name = name.empty() ? nullptr : const_cast<char*>(name.c_str());
    args.group = nullptr;
    // A daemon, so that a thread still running never keeps the VM from shutting down.
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&e), &args) != JNI_OK || !e) {
        log("jni: attaching thread \"%s\" failed", name.c_str());
        return nullptr;
    }
    t_attachedByEngine = true;
    auto* thread = new AttachedThread{vm, name};
    {
        AttachedState& s = attachedState();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.threads.push_back(thread);
    }
    // pthread runs a key's destructor only for a non-null value, so storing the record is what
    // arranges the detach for this thread.
    pthread_setspecific(g_detachKey, thread);
    return e;
}

bool attachedByEngine() { return t_attachedByEngine; }

std::vector<std::string> attachedThreadNames() {
    AttachedState& s = attachedState();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<std::string> names;
    // The names are copied under the lock, so the result stays valid when the threads exit.
    for (const AttachedThread* t : s.threads) names.push_back(t->name);
    return names;
}

bool findStaticMethod(StaticMethodInfo& out, const char* classPath, const char* name, const char* sig) {
    // Reset first, so a failed lookup leaves nothing from an earlier one in out.
    out = StaticMethodInfo();
    const char* cls = classPath ? classPath : "";
    const char* method = name ? name : "";
    const char* signature = sig ? sig : "";
    JNIEnv* e = env();
    if (!e) {
        log("jni: %s.%s%s missing: no JNIEnv", cls, method, signature);
        return false;
    }
    // An exception someone left pending would make this lookup fail for the wrong reason.
    checkAndClearException(e, "a call before this lookup");
    std::string lookupClass = cls;
    std::string lookupMethod = method;
    // A hidden class or method is looked up under a changed name, so the VM itself fails and the
    // code takes the same path as for a truly absent one. The log lines keep the requested names.
    switch (seamVerdict(lookupClass, method, signature)) {
    case SeamVerdict::ClassMissing: lookupClass += "__Absent"; break;
    case SeamVerdict::MethodMissing: lookupMethod += "__absent"; break;
    case SeamVerdict::None: break;
    }
    jclass found = findClass(e, lookupClass);
    if (e->ExceptionCheck() || !found) {
        clearPending(e);
        if (found) e->DeleteLocalRef(found);
        log("jni: %s.%s%s missing: class not found", cls, method, signature);
        return false;
    }
    jmethodID id = e->GetStaticMethodID(found, lookupMethod.c_str(), signature);
    if (e->ExceptionCheck() || !id) {
        clearPending(e);
        e->DeleteLocalRef(found);
        log("jni: %s.%s%s missing: method not found", cls, method, signature);
        return false;
    }
    out.env = e;
    // A local reference that passes to the caller on success; the failure paths delete it
    // themselves.
    out.classID = found;
    out.methodID = id;
    return true;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!env || !text) return "";
    jsize length = env->GetStringLength(text);
    if (checkAndClearException(env, "toUtf8 GetStringLength") || length <= 0) return "";
    try {
        std::vector<jchar> units(static_cast<size_t>(length));
        // Copies the UTF-16 units, so there is nothing to release afterwards. GetStringUTFChars
        // would give modified UTF-8, which writes U+0000 and characters beyond U+FFFF differently.
        env->GetStringRegion(text, 0, length, units.data());
        if (checkAndClearException(env, "toUtf8 GetStringRegion")) return "";
        return encodeUtf8(units.data(), units.size());
    } catch (const std::bad_alloc&) {
        log("jni: toUtf8: a text of %d units is too long for memory", static_cast<int>(length));
        return "";
    }
}

jstring newJavaString(JNIEnv* env, const std::string& text) {
    if (!env) return nullptr;
    std::u16string units;
    try {
        units = decodeUtf8(text);
    } catch (const std::bad_alloc&) {
        log("jni: newJavaString: text of %zu bytes is too long for memory", text.size());
        return nullptr;
    }
    // NewString takes a 32-bit signed length, so the size is checked before the cast.
    if (units.size() > static_cast<size_t>(INT_MAX)) {
        log("jni: newJavaString: text of %zu bytes is too long", text.size());
        return nullptr;
    }
    // Takes units and a length, so embedded NULs survive; NewStringUTF would expect modified UTF-8
    // ending at a NUL.
    jstring made = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (checkAndClearException(env, "newJavaString") || !made) {
        if (made) env->DeleteLocalRef(made);
        return nullptr;
    }
    return made;
}

bool checkAndClearException(JNIEnv* env, const char* where) {
    if (!env || !env->ExceptionCheck()) return false;
    LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
    // The throwable is fetched first and the exception cleared next, because JNI forbids most
    // calls, toString among them, while one is pending.
    env->ExceptionClear();
    std::string text;
    if (thrown) {
        LocalRef<jclass> cls(env, env->GetObjectClass(thrown.get()));
        jmethodID toString = cls ? env->GetMethodID(cls.get(), "toString", "()Ljava/lang/String;") : nullptr;
        if (toString && !env->ExceptionCheck()) {
            LocalRef<jstring> described(env, static_cast<jstring>(env->CallObjectMethod(thrown.get(), toString)));
            if (!env->ExceptionCheck()) text = toUtf8(env, described.get());
        }
        // toString or its lookup may throw as well. That second exception is dropped, so nothing
        // is pending on return.
        clearPending(env);
    }
    log("jni: exception in %s: %s", where ? where : "", text.c_str());
    return true;
}

std::string systemProperty(JNIEnv* env, const char* name, const char* where) {
    const std::string prefix = std::string(where) + " ";
    LocalRef<jclass> system(env, env->FindClass("java/lang/System"));
    if (checkAndClearException(env, (prefix + "FindClass System").c_str()) || !system) return "";
    jmethodID get = env->GetStaticMethodID(system.get(), "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
    if (checkAndClearException(env, (prefix + "getProperty").c_str()) || !get) return "";
    LocalRef<jstring> key(env, newJavaString(env, name));
    if (!key) return "";
    LocalRef<jstring> value(env, static_cast<jstring>(env->CallStaticObjectMethod(system.get(), get, key.get())));
    if (checkAndClearException(env, (prefix + "getProperty()").c_str())) return "";
    // An unset property comes back as null and gives an empty text, the same result as a failure.
    return toUtf8(env, value.get());
}

}  // namespace jni
}  // namespace engine
