// The engine's JNI support on a real VM under -Xcheck:jni: bad input from and to the host, text
// conversion against Java's own UTF-8, local references on attached threads, attaching and
// detaching, class lookups off the main thread, and the missing-method seam.
#include <pthread.h>

#include <functional>
#include <random>
#include <thread>

#include "engine/jni/JniSupport.h"
#include "app/HostCall.h"
#include "util/JavaHost.h"
#include "support/jvm/JvmTest.h"

using javahost::kBridgeClass;
using javahost::kDeviceClass;

namespace jvm {
namespace {

using engine::jni::LocalRef;
namespace jni = engine::jni;
namespace seam = engine::jni_seam;

// The JNI descriptor for a static method with no parameters that returns a String. One constant
// serves both the lookups and the seam rule that hides a method by signature, so the two texts
// cannot drift apart.
const char* const kStringSig = "()Ljava/lang/String;";

// A host text fact asked the way the game's facade asks it: "" when missing or when Java threw.
std::string askText(const char* method) {
    // The lookup fills in env, classID and methodID. On success classID is a local reference that
    // belongs to the caller, so callers in these tests wrap or delete it.
    jni::StaticMethodInfo info;
    if (!jni::findStaticMethod(info, kDeviceClass, method, kStringSig)) return "";
    // Owns the class reference from here on, so each return below releases it. Without this, the
    // repeated calls on an attached thread further down would pile up references.
    LocalRef<jclass> cls(info.env, info.classID);
    LocalRef<jstring> answer(info.env, static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID)));
    // This check has to come before the conversion: toUtf8 would otherwise make JNI calls with an
    // exception pending, which -Xcheck:jni reports.
    if (jni::checkAndClearException(info.env, method)) return "";
    // A null answer also ends as "", since toUtf8 maps null to empty text. A caller cannot tell
    // Java null, empty text, a missing method and a throw apart by the result; the rows use the
    // logs for that.
    return jni::toUtf8(info.env, answer.get());
}

// The host's haveExistApp(text) as the facade calls it: "false" when missing or on an exception.
std::string askHaveApp(const std::string& appId) {
    jni::StaticMethodInfo info;
    if (!jni::findStaticMethod(info, kDeviceClass, "haveExistApp", "(Ljava/lang/String;)Z")) return "false";
    LocalRef<jclass> cls(info.env, info.classID);
    // The text may hold four-byte sequences, NUL or broken bytes. NewStringUTF expects modified
    // UTF-8 ending at the first NUL, so it could not carry them.
    LocalRef<jstring> id(info.env, jni::newJavaString(info.env, appId));
    jboolean answer = info.env->CallStaticBooleanMethod(info.classID, info.methodID, id.get());
    // After a throw the boolean from the call means nothing, so the exception is checked before
    // answer is read.
    if (jni::checkAndClearException(info.env, "haveExistApp")) return "false";
    return answer ? "true" : "false";
}

// Runs body on a fresh native thread with the given pthread name and waits for it.
void onNativeThread(const char* name, const std::function<void()>& body) {
    // Capturing by reference is sound only because the join below keeps body and name alive until
    // the thread has finished.
    std::thread t([&] {
        // The name is set before body runs because the engine attaches the thread on its first
        // request for an env, under the pthread name of that moment. Linux allows 15 characters
        // plus the terminator; a longer name is refused, and the result is not looked at here.
        pthread_setname_np(pthread_self(), name);
        body();
    });
    // The join also waits for what runs at thread exit, so a detach done there is complete when
    // the caller goes on to inspect thread lists or logs.
    t.join();
}

class JniSupportTest : public JvmTest {};

// Each row: what the host does wrong, what the library gets, and what must follow: no exception
// left pending, the next call working.
TEST_F(JniSupportTest, BadInputFromTheHostGivesTheNeutralValue) {
    struct Row {
        const char* name;
        std::function<void()> arrange;
        std::function<std::string()> op;
        std::string expected;
        const char* logged;  // a fragment of the engine log, or ""
        const char* javaCall;  // the call log line the host recorded, or "" for none
    };
    // Double backslashes are escapes in the host's script and call log, not C++ characters. In the
    // invalid UTF-8 row, C3 wants a continuation byte but meets '(', so C3 alone becomes U+FFFD
    // and '(' survives; the cut-off F0 9F at the end becomes one more. Java therefore receives a,
    // U+FFFD, (, U+FFFD.
    const Row rows[] = {
        {"missing class", [] { seam::markMissing("QYAndroidDevice"); }, [] { return askText("getAppid"); }, "",
         "QYAndroidDevice.getAppid()Ljava/lang/String; missing: class not found", ""},
        {"missing method", [] { seam::markMissing("QYAndroidDevice", "getAppid"); }, [] { return askText("getAppid"); }, "",
         "QYAndroidDevice.getAppid()Ljava/lang/String; missing: method not found", ""},
        {"method missing for its signature", [] { seam::markMissing("QYAndroidDevice", "getAppid", kStringSig); },
         [] { return askText("getAppid"); }, "", "missing: method not found", ""},
        {"Java method throws", [] { HostKit::answer("QYAndroidDevice.getAppid()Ljava/lang/String;", "@throw"); },
         [] { return askText("getAppid"); }, "", "exception in getAppid: java.lang.IllegalStateException",
         "QYAndroidDevice.getAppid()Ljava/lang/String; [] -> throw java.lang.IllegalStateException"},
        {"Java method throws an error",
         [] { HostKit::answer("QYAndroidDevice.getAppid()Ljava/lang/String;", "@throw:java.lang.OutOfMemoryError"); },
         [] { return askText("getAppid"); }, "", "java.lang.OutOfMemoryError",
         "QYAndroidDevice.getAppid()Ljava/lang/String; [] -> throw java.lang.OutOfMemoryError"},
        {"null string", [] { HostKit::answer("QYAndroidDevice.getAppid()Ljava/lang/String;", "@null"); },
         [] { return askText("getAppid"); }, "", "", "QYAndroidDevice.getAppid()Ljava/lang/String; [] -> null"},
        {"text outside the BMP from Java",
         [] { HostKit::answer("QYAndroidDevice.getDeviceName()Ljava/lang/String;", "A\\ud83d\\ude00Z"); },
         [] { return askText("getDeviceName"); }, "A\xF0\x9F\x98\x80Z", "",
         "QYAndroidDevice.getDeviceName()Ljava/lang/String; [] -> \"A\\ud83d\\ude00Z\""},
        {"lone surrogate from Java", [] { HostKit::answer("QYAndroidDevice.getDeviceName()Ljava/lang/String;", "\\ud800x"); },
         [] { return askText("getDeviceName"); }, "?x", "", ""},
        {"text outside the BMP to Java", [] {}, [] { return askHaveApp("\xF0\x9F\x98\x80"); }, "false", "",
         "QYAndroidDevice.haveExistApp(Ljava/lang/String;)Z [\"\\ud83d\\ude00\"] -> false"},
        {"invalid UTF-8 to Java", [] {}, [] { return askHaveApp("a\xC3(\xF0\x9F"); }, "false", "",
         "QYAndroidDevice.haveExistApp(Ljava/lang/String;)Z [\"a\\ufffd(\\ufffd\"] -> false"},
        {"embedded NUL to Java", [] { HostKit::answer("QYAndroidDevice.haveExistApp(Ljava/lang/String;)Z", "true"); },
         [] { return askHaveApp(std::string("a\0b", 3)); }, "true", "",
         "QYAndroidDevice.haveExistApp(Ljava/lang/String;)Z [\"a\\u0000b\"] -> true"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The host's script, the seam's rules and the log are all emptied before arrange runs.
        // Done later, this would wipe what the row has just set up; left out, a log line from an
        // earlier row could satisfy this one.
        HostKit::reset();
        seam::clearMissing();
        log_.clear();
        row.arrange();
        EXPECT_EQ(row.op(), row.expected);
        EXPECT_FALSE(env()->ExceptionCheck());
        if (*row.logged) {
            EXPECT_TRUE(log_.contains(row.logged)) << "no log line with: " << row.logged;
        }
        // With a javaCall given, the whole list must equal that one line, so a second call or a
        // retry fails too. With none given, the list must be empty for the missing rows; the lone
        // surrogate row leaves it unchecked.
        std::vector<std::string> calls = HostKit::calls("QYAndroidDevice.");
        if (*row.javaCall) {
            EXPECT_EQ(calls, std::vector<std::string>{row.javaCall});
        } else if (std::string(row.logged).find("missing") != std::string::npos) {
            // calls.front() is evaluated only when the expectation fails, which means the list has
            // an element.
            EXPECT_TRUE(calls.empty()) << "a missing method was called: " << calls.front();
        }
        // The next call works: nothing is left over from the bad one.
        seam::clearMissing();
        // Drops the row's scripted answer as well; otherwise an "@throw" or "@null" for getAppid
        // would answer the follow-up call.
        HostKit::reset();
        EXPECT_EQ(askText("getAppid"), "test.appid");
        EXPECT_EQ(checkLog(), "");
    }
}

// What Java's new String(bytes, UTF_8) makes of each byte string, and what the engine sends.
TEST_F(JniSupportTest, TextToJavaIsDecodedAsJavaDecodesIt) {
    struct Row {
        const char* name;
        std::string bytes;
        std::u16string units;
    };
    // The number of U+FFFD follows Java's decoder and is not one per byte throughout. F0 9F 98
    // before Z gives a single one for three bytes, ED A0 BD gives one for its group of three, yet
    // F4 90 80 80 gives four.
    const Row rows[] = {
        {"ascii", "abc", u"abc"},
        {"CJK", "\xE6\x88\x90\xE8\xAF\xAD", u"\u6210\u8bed"},
        {"outside the BMP", "A\xF0\x9F\x98\x80Z", u"A\U0001F600Z"},
        {"empty", "", u""},
        {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"cut-off two-byte sequence", "\xC3", u"\uFFFD"},
        {"overlong NUL", "\xC0\x80", u"\uFFFD\uFFFD"},
        {"surrogate pair as two three-byte groups", "\xED\xA0\xBD\xED\xB8\x80", u"\uFFFD\uFFFD"},
        {"cut-off four-byte sequence", "\xF0\x9F", u"\uFFFD"},
        {"cut-off sequence before ASCII", "\xF0\x9F\x98Z", u"\uFFFDZ"},
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead bytes", "\xF8\xFF", u"\uFFFD\uFFFD"},
    };
    JNIEnv* e = env();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LocalRef<jstring> made(e, jni::newJavaString(e, row.bytes));
        ASSERT_TRUE(made);
        // Compares the UTF-16 units themselves, so an error in converting back to UTF-8 cannot
        // hide one made here.
        EXPECT_EQ(HostKit::units(e, made.get()), row.units);
        // Holds the table itself against Java: if only this line fails, the expected units are
        // wrong and not the engine.
        EXPECT_EQ(HostKit::javaDecode(row.bytes), row.units);
    }
}

TEST_F(JniSupportTest, TextFromJavaIsEncodedAsJavaEncodesIt) {
    struct Row {
        const char* name;
        std::u16string units;
        std::string bytes;
    };
    // An unpaired surrogate becomes '?' in this direction, not U+FFFD. In the wrong-order row DE00
    // has no high half before it and D83D no low half after it, so each gives its own '?'.
    const Row rows[] = {
        {"ascii", u"abc", "abc"},
        {"CJK", u"\u6210\u8bed", "\xE6\x88\x90\xE8\xAF\xAD"},
        {"outside the BMP", u"A\U0001F600Z", "A\xF0\x9F\x98\x80Z"},
        {"empty", u"", ""},
        {"embedded NUL", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {"lone high surrogate", std::u16string(1, char16_t(0xD800)) + u"x", "?x"},
        {"lone low surrogate", std::u16string(1, char16_t(0xDC00)), "?"},
        {"pair in the wrong order", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "??"},
    };
    JNIEnv* e = env();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // NewString takes units and a count, so embedded NULs and lone surrogates reach Java
        // unchanged.
        LocalRef<jstring> text(e, e->NewString(reinterpret_cast<const jchar*>(row.units.data()),
                                               static_cast<jsize>(row.units.size())));
        EXPECT_EQ(jni::toUtf8(e, text.get()), row.bytes);
        EXPECT_EQ(HostKit::javaEncode(row.units), row.bytes);
    }
    // askText relies on this when the host answers null.
    EXPECT_EQ(jni::toUtf8(e, nullptr), "");
}

// Random byte strings, biased towards the bytes that start and continue sequences, converted by
// the engine and by Java: the same UTF-16 every time. Then random UTF-16 the other way.
TEST_F(JniSupportTest, ConversionMatchesJavaOnRandomInput) {
    // The fixed seed makes each run produce the same inputs, so the round number in a failure
    // message is enough to reproduce it.
    std::mt19937 random(20240611);
    const unsigned char interesting[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                         0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5,
                                         0xF7, 0xF8, 0xFF};
    JNIEnv* e = env();
    for (int round = 0; round < 1500; ++round) {
        std::string bytes;
        // Lengths run from 0 to 9, so empty input is covered too.
        int length = static_cast<int>(random() % 10);
        for (int i = 0; i < length; ++i) {
            // One third each: any byte, a continuation byte (0x80 + 0..0x3F, that is 0x80..0xBF),
            // or a byte from the table. Uniform bytes alone would seldom form long or nearly valid
            // sequences.
            unsigned pick = random() % 3;
            bytes += static_cast<char>(pick == 0 ? random() % 256
                                     : pick == 1 ? 0x80 + random() % 0x40
                                                 : interesting[random() % sizeof interesting]);
        }
        // Scoped to the round, so 1500 rounds do not leave 1500 local references behind.
        LocalRef<jstring> made(e, jni::newJavaString(e, bytes));
        ASSERT_TRUE(made);
        std::u16string expected = HostKit::javaDecode(bytes);
        ASSERT_EQ(HostKit::units(e, made.get()), expected) << "bytes of round " << round;
    }
    // Units on both sides of the change from two to three UTF-8 bytes (0x7FF, 0x800) and at the
    // ends of the surrogate ranges. D83D followed by DE00 makes a valid pair, the reverse order
    // two lone halves.
    const char16_t units[] = {u'a', 0x7FF, 0x800, 0xFFFF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xD83D, 0xDE00, 0};
    for (int round = 0; round < 1500; ++round) {
        std::u16string text;
        int length = static_cast<int>(random() % 8);
        for (int i = 0; i < length; ++i)
            text += random() % 2 ? units[random() % (sizeof units / sizeof units[0])] : char16_t(random() % 0x10000);
        LocalRef<jstring> s(e, e->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size())));
        ASSERT_EQ(jni::toUtf8(e, s.get()), HostKit::javaEncode(text)) << "units of round " << round;
    }
}

// A natively attached thread has no Java frame to pop, so a leaked reference stays for the
// thread's life; -Xcheck:jni reports more than 32. Each operation runs 40 times on one thread.
TEST_F(JniSupportTest, NoLocalReferenceIsLeftOnAnAttachedThread) {
    // The failures are set up on the test's own thread, before the worker starts; the rows then
    // meet them on the attached thread.
    HostKit::answer("QYAndroidDevice.getVersionName()Ljava/lang/String;", "@throw");
    seam::markMissing("QYAndroidDevice", "getAppName");
    seam::markMissing("AndroidAdManager");
    struct Row {
        const char* name;
        std::function<void()> op;
    };
    const Row rows[] = {
        {"text fact", [] { EXPECT_EQ(askText("getDeviceId"), "desktop-0001"); }},
        {"text argument", [] { EXPECT_EQ(askHaveApp("\xE6\x88\x90"), "false"); }},
        {"missing method", [] { EXPECT_EQ(askText("getAppName"), ""); }},
        {"missing class",
         [] {
             // After a failed lookup the caller releases nothing, so whatever the lookup created
             // on the way must already be gone.
             jni::StaticMethodInfo info;
             EXPECT_FALSE(jni::findStaticMethod(info, kBridgeClass, "Notify_OpenUrl", "(Ljava/lang/String;)I"));
         }},
        {"method that throws", [] { EXPECT_EQ(askText("getVersionName"), ""); }},
        {"string round trip",
         [] {
             // A JNIEnv is valid only on its own thread, so this asks for the current thread's env
             // and not the fixture's.
             JNIEnv* e = jni::env();
             LocalRef<jstring> s(e, jni::newJavaString(e, "\xF0\x9F\x98\x80"));
             EXPECT_EQ(jni::toUtf8(e, s.get()), "\xF0\x9F\x98\x80");
         }},
    };
    onNativeThread("jni-refs", [&] {
        // The first request for an env attaches the thread. A failed ASSERT leaves only this
        // lambda, not the test function.
        ASSERT_NE(jni::env(), nullptr);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            // One reference leaked per call would make 40, past the limit of 32 within a single
            // row.
            for (int i = 0; i < 40; ++i) row.op();
            // Read after each row, so the trace names the operation that leaked.
            EXPECT_EQ(checkLog(), "");
        }
    });
}

// The harness itself: a leak and an unchecked exception on an attached thread are reported.
TEST_F(JniSupportTest, CheckedJniReportsLeaksAndUncheckedExceptions) {
    onNativeThread("jni-leak", [] {
        JNIEnv* e = jni::env();
        // The returned references are dropped on purpose: 40 of them stay alive on this thread and
        // cross the limit.
        for (int i = 0; i < 40; ++i) e->NewStringUTF("leak");
    });
    EXPECT_NE(checkLog().find("exceeds capacity"), std::string::npos) << checkLog();
    // Removes the expected report, so the second half is judged on its own warning alone.
    clearCheckLog();

    HostKit::answer("QYAndroidDevice.getAppid()Ljava/lang/String;", "@throw");
    onNativeThread("jni-unchecked", [] {
        JNIEnv* e = jni::env();
        jclass cls = e->FindClass(kDeviceClass);
        jmethodID id = e->GetStaticMethodID(cls, "getAppid", kStringSig);
        // Leaves the scripted exception pending, which the two calls that follow depend on.
        e->CallStaticObjectMethod(cls, id);
        e->DeleteLocalRef(cls);  // allowed while an exception is pending
        jclass again = e->FindClass(kDeviceClass);  // not allowed
        // Cleared before the thread ends, so the second FindClass is the one misuse this thread
        // commits.
        e->ExceptionClear();
        if (again) e->DeleteLocalRef(again);
    });
    EXPECT_NE(checkLog().find("WARNING in native method"), std::string::npos) << checkLog();
    clearCheckLog();
}

TEST_F(JniSupportTest, ThreadsAttachedOnDemandDetachWhenTheyEnd) {
    const std::string name = "jni-attach";
    // Counts exact matches of the name, so other threads living in the VM do not disturb the
    // checks.
    auto count = [&](const std::vector<std::string>& names) { return std::count(names.begin(), names.end(), name); };
    bool attachedHere = true;
    EXPECT_FALSE(jni::attachedByEngine()) << "the thread that made the VM is not the engine's to detach";
    onNativeThread(name.c_str(), [&] {
        EXPECT_FALSE(jni::attachedByEngine());
        ASSERT_NE(jni::env(), nullptr);
        attachedHere = jni::attachedByEngine();
        // Two views must agree: the engine's own list of attached threads here, and the VM's live
        // threads on the next line.
        EXPECT_EQ(count(jni::attachedThreadNames()), 1);
        EXPECT_EQ(count(HostKit::liveThreads()), 1) << "attached under its pthread name";
        EXPECT_EQ(jni::env(), jni::env()) << "attached once";
    });
    EXPECT_TRUE(attachedHere);
    // The join has finished by now, so a thread that is still listed was really left attached.
    EXPECT_EQ(count(jni::attachedThreadNames()), 0);
    EXPECT_EQ(count(HostKit::liveThreads()), 0) << "the ended thread was not detached";
}

// App classes resolve on threads the engine attached (through the loader captured at load).
// With the HelperAttached scope the seam makes them fail there only, as on Android.
TEST_F(JniSupportTest, AppClassesResolveOnAttachedThreadsUnlessTheSeamSaysOtherwise) {
    std::string answer;
    onNativeThread("jni-loader", [&] { answer = askText("getAppid"); });
    EXPECT_EQ(answer, "test.appid");
    // Shows that the Java method ran on the named worker and was not passed to another thread.
    EXPECT_EQ(HostKit::threadsOf("QYAndroidDevice.getAppid"), std::vector<std::string>{"jni-loader"});

    // The wildcards cover each method and signature of the class, while the scope limits the rule
    // to threads the engine attached. The same lookup thus fails on jni-android and still works on
    // the test's thread.
    seam::markMissing("QYAndroidDevice", "*", "*", seam::Scope::HelperAttached);
    onNativeThread("jni-android", [&] { answer = askText("getAppid"); });
    EXPECT_EQ(answer, "");
    EXPECT_TRUE(log_.contains("QYAndroidDevice.getAppid()Ljava/lang/String; missing: class not found"));
    EXPECT_EQ(askText("getAppid"), "test.appid") << "the main thread still finds it";
}

TEST_F(JniSupportTest, MissingRulesReadFromAList) {
    // The commas split this into five pieces; the two empty ones at the end do not count, which
    // leaves 3. The space before AndroidAdManager is ignored, and the semicolon belongs to the
    // signature and separates nothing.
    EXPECT_EQ(seam::markMissingFromList(
                  "QYAndroidDevice.getUmengChannel, AndroidAdManager.*,QYAndroidDevice.getAppid()Ljava/lang/String;,,"),
              3);
    // The last field says whether the lookup must succeed. The two true rows show that rules for
    // single methods leave the rest of the class reachable; the two bridge rows show ".*" hiding
    // methods of different signatures.
    expectLookups(env(), {
                             {kDeviceClass, "getUmengChannel", kStringSig, false},
                             {kDeviceClass, "getAppid", kStringSig, false},
                             {kDeviceClass, "getDeviceName", kStringSig, true},
                             {kDeviceClass, "onEvent", "(Ljava/lang/String;)V", true},
                             {kBridgeClass, "Notify_OpenUrl", "(Ljava/lang/String;)I", false},
                             {kBridgeClass, "Notify_CloseAd", "(I)V", false},
                         });
    // The lookup below failed a moment ago, so finding it now shows that a miss is not remembered
    // once its rule is gone.
    seam::clearMissing();
    jni::StaticMethodInfo info;
    EXPECT_TRUE(jni::findStaticMethod(info, kBridgeClass, "Notify_OpenUrl", "(Ljava/lang/String;)I"));
    // No LocalRef took over the class here, so it is deleted by hand.
    env()->DeleteLocalRef(info.classID);
}

TEST_F(JniSupportTest, PendingExceptionIsLoggedAndCleared) {
    HostKit::answer("QYAndroidDevice.getAppid()Ljava/lang/String;", "@throw:java.lang.IllegalArgumentException");
    jni::StaticMethodInfo info;
    ASSERT_TRUE(jni::findStaticMethod(info, kDeviceClass, "getAppid", kStringSig));
    LocalRef<jclass> cls(info.env, info.classID);
    LocalRef<jobject> answer(info.env, info.env->CallStaticObjectMethod(info.classID, info.methodID));
    EXPECT_TRUE(jni::checkAndClearException(info.env, "the call"));
    EXPECT_FALSE(info.env->ExceptionCheck());
    // The second check returns false, and the count of 1 below shows it logged nothing more.
    EXPECT_FALSE(jni::checkAndClearException(info.env, "again"));
    EXPECT_EQ(log_.count("exception in the call: java.lang.IllegalArgumentException: scripted throw in "
                         "QYAndroidDevice.getAppid()Ljava/lang/String;"),
              1);
    EXPECT_FALSE(answer);
}

TEST_F(JniSupportTest, ExceptionLeftPendingBeforeALookupIsClearedFirst) {
    JNIEnv* e = env();
    LocalRef<jclass> error(e, e->FindClass("java/lang/IllegalStateException"));
    // Leaves an exception pending on this thread, as a careless earlier call would.
    e->ThrowNew(error.get(), "left over");
    // The lookup has to clear the old exception before its own JNI calls; the leftover is then
    // logged and not mistaken for a failure of getAppid.
    EXPECT_EQ(askText("getAppid"), "test.appid");
    EXPECT_FALSE(e->ExceptionCheck());
    EXPECT_TRUE(log_.contains("exception in a call before this lookup: java.lang.IllegalStateException: left over"));
}

TEST_F(JniSupportTest, LocalRefOwnsOneReference) {
    JNIEnv* e = env();
    LocalRef<jstring> a(e, e->NewStringUTF("a"));
    // A plain copy of the handle that owns nothing, kept to prove that the moves pass on the same
    // reference.
    jstring raw = a.get();
    // The move must empty a; if both kept the handle, it would be deleted twice.
    LocalRef<jstring> b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), raw);
    LocalRef<jstring> c;
    c = std::move(b);
    EXPECT_EQ(c.get(), raw);
    // release gives up ownership without deleting, so the reference has to be deleted by hand
    // below.
    jstring released = c.release();
    EXPECT_FALSE(c);
    e->DeleteLocalRef(released);
    c.reset(e->NewStringUTF("c"));
    EXPECT_TRUE(c);
}

}  // namespace
}  // namespace jvm
