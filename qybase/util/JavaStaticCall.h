#pragma once
// One call of a static method of the host app's Java classes, from lookup to clean-up. The class
// and the method are looked up anew through the engine's JNI support; text arguments become Java
// strings that the call owns; after the call a pending Java exception is logged and cleared, so
// the caller only sees "answered" or "not answered". Every local reference the call made is
// released when the object goes out of scope. The Java-host facade and its analytics use it.
//
// A call object lives on one thread, for one call.

#include <jni.h>

#include <string>
#include <vector>

#include "engine/jni/JniSupport.h"
#include "util/JavaHost.h"

class JavaStaticCall {
public:
    explicit JavaStaticCall(const javahost::HostMethod& method);
    JavaStaticCall(const JavaStaticCall&) = delete;
    JavaStaticCall& operator=(const JavaStaticCall&) = delete;

    bool found() const { return m_info.methodID != nullptr; }  // class and method were found
    JNIEnv* env() const { return m_info.env; }

    // A Java string of value, released with the call. Null when it cannot be made; the call
    // then fails without reaching Java.
    jstring text(const std::string& value);
    // Takes over a local reference made for this call (null marks the call as failed).
    jobject keep(jobject ref);

    // Each runs the method with the given JNI arguments. False when the method was not found,
    // an argument could not be made or the method threw; the outputs are then left alone.
    template <class... A>
    bool callVoid(A... args) {
        if (!ready()) return false;
        env()->CallStaticVoidMethod(m_info.classID, m_info.methodID, args...);
        return answered();
    }
    template <class... A>
    bool callInt(jint& out, A... args) {
        if (!ready()) return false;
        jint value = env()->CallStaticIntMethod(m_info.classID, m_info.methodID, args...);
        if (!answered()) return false;
        out = value;
        return true;
    }
    template <class... A>
    bool callBoolean(bool& out, A... args) {
        if (!ready()) return false;
        jboolean value = env()->CallStaticBooleanMethod(m_info.classID, m_info.methodID, args...);
        if (!answered()) return false;
        out = value != JNI_FALSE;
        return true;
    }
    template <class... A>
    bool callDouble(double& out, A... args) {
        if (!ready()) return false;
        jdouble value = env()->CallStaticDoubleMethod(m_info.classID, m_info.methodID, args...);
        if (!answered()) return false;
        out = value;
        return true;
    }
    // A null Java string reads as "".
    template <class... A>
    bool callString(std::string& out, A... args) {
        if (!ready()) return false;
        jobject value = env()->CallStaticObjectMethod(m_info.classID, m_info.methodID, args...);
        engine::jni::LocalRef<jstring> answer(env(), static_cast<jstring>(value));
        if (!answered()) return false;
        out = engine::jni::toUtf8(env(), answer.get());
        return true;
    }

private:
    bool ready() const { return found() && !m_argument_failed; }
    bool answered();  // no exception pending after the call (one is logged and cleared)

    std::string m_where;  // "Class.method" for the log
    engine::jni::StaticMethodInfo m_info;
    engine::jni::LocalRef<jclass> m_class;
    std::vector<engine::jni::LocalRef<jobject>> m_refs;
    bool m_argument_failed = false;
};
