#pragma once
// Calls of the entry class's natives through the VM, from the calling thread, as the host's
// renderer makes them. A call that leaves an exception pending fails the test.

#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

#include "util/JavaHost.h"
#include "support/jvm/JvmEnvironment.h"


namespace jvm {

class Surface {
public:
    static void configure(const std::string& res, const std::string& writable, const std::string& lang) {
        JNIEnv* e = jvm::env();
        jstring a = e->NewStringUTF(res.c_str());
        jstring b = e->NewStringUTF(writable.c_str());
        jstring c = e->NewStringUTF(lang.c_str());
        call("nativeConfigure", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             [&](jclass cls, jmethodID id) { e->CallStaticVoidMethod(cls, id, a, b, c); });
        e->DeleteLocalRef(a);
        e->DeleteLocalRef(b);
        e->DeleteLocalRef(c);
    }
    static void created(int w, int h) {
        call("nativeSurfaceCreated", "(II)V", [&](jclass cls, jmethodID id) { jvm::env()->CallStaticVoidMethod(cls, id, w, h); });
    }
    static bool step(long long nanos) {
        bool result = false;
        call("nativeStepFrame", "(J)Z", [&](jclass cls, jmethodID id) {
            result = jvm::env()->CallStaticBooleanMethod(cls, id, static_cast<jlong>(nanos)) == JNI_TRUE;
        });
        return result;
    }
    static void down(int id, float x, float y) { touch("nativeTouchDown", id, x, y); }
    static void up(int id, float x, float y) { touch("nativeTouchUp", id, x, y); }
    static void move(const std::vector<int>& ids, const std::vector<float>& xs, const std::vector<float>& ys) {
        pointers("nativeTouchMove", ids, xs, ys);
    }
    static void cancel(const std::vector<int>& ids, const std::vector<float>& xs, const std::vector<float>& ys) {
        pointers("nativeTouchCancel", ids, xs, ys);
    }
    static bool back() {
        bool result = false;
        call("nativeBackPressed", "()Z",
             [&](jclass cls, jmethodID id) { result = jvm::env()->CallStaticBooleanMethod(cls, id) == JNI_TRUE; });
        return result;
    }
    static bool picture(const std::string& path) {
        bool result = false;
        JNIEnv* e = jvm::env();
        jstring p = e->NewStringUTF(path.c_str());
        call("nativeWritePicture", "(Ljava/lang/String;)Z",
             [&](jclass cls, jmethodID id) { result = e->CallStaticBooleanMethod(cls, id, p) == JNI_TRUE; });
        e->DeleteLocalRef(p);
        return result;
    }
    static void background() { plain("nativeEnterBackground"); }
    static void foreground() { plain("nativeEnterForeground"); }

private:
    template <class F>
    static void call(const char* name, const char* sig, F invoke) {
        JNIEnv* e = jvm::env();
        jclass cls = e->FindClass(javahost::kSurfaceClass);
        ASSERT_NE(cls, nullptr);
        jmethodID id = e->GetStaticMethodID(cls, name, sig);
        ASSERT_NE(id, nullptr) << name;
        invoke(cls, id);
        EXPECT_FALSE(e->ExceptionCheck()) << name << " left an exception pending";
        e->ExceptionClear();
        e->DeleteLocalRef(cls);
    }
    static void plain(const char* name) {
        call(name, "()V", [&](jclass cls, jmethodID id) { jvm::env()->CallStaticVoidMethod(cls, id); });
    }
    static void touch(const char* name, int pointer, float x, float y) {
        call(name, "(IFF)V", [&](jclass cls, jmethodID id) { jvm::env()->CallStaticVoidMethod(cls, id, pointer, x, y); });
    }
    static void pointers(const char* name, const std::vector<int>& ids, const std::vector<float>& xs,
                         const std::vector<float>& ys) {
        JNIEnv* e = jvm::env();
        jintArray a = e->NewIntArray(static_cast<jsize>(ids.size()));
        e->SetIntArrayRegion(a, 0, static_cast<jsize>(ids.size()), ids.data());
        jfloatArray b = e->NewFloatArray(static_cast<jsize>(xs.size()));
        e->SetFloatArrayRegion(b, 0, static_cast<jsize>(xs.size()), xs.data());
        jfloatArray c = e->NewFloatArray(static_cast<jsize>(ys.size()));
        e->SetFloatArrayRegion(c, 0, static_cast<jsize>(ys.size()), ys.data());
        call(name, "([I[F[F)V", [&](jclass cls, jmethodID id) { e->CallStaticVoidMethod(cls, id, a, b, c); });
        e->DeleteLocalRef(a);
        e->DeleteLocalRef(b);
        e->DeleteLocalRef(c);
    }
};

}  // namespace jvm
