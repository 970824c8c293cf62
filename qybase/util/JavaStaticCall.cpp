#include "util/JavaStaticCall.h"

#include "engine/Log.h"

JavaStaticCall::JavaStaticCall(const javahost::HostMethod& method) {
    const char* slash = method.cls;
    for (const char* p = method.cls; *p; ++p)
        if (*p == '/') slash = p + 1;
    m_where = std::string(slash) + "." + method.name;
    if (engine::jni::findStaticMethod(m_info, method.cls, method.name, method.sig))
        m_class = engine::jni::LocalRef<jclass>(m_info.env, m_info.classID);
}

jstring JavaStaticCall::text(const std::string& value) {
    // Without a method there is nothing to call, so no string is made and no argument failure is
    // recorded.
    if (!found()) return nullptr;
    jstring made = engine::jni::newJavaString(env(), value);
    if (made == nullptr) {
        engine::log("%s: argument text not made", m_where.c_str());
        m_argument_failed = true;
        return nullptr;
    }
    m_refs.emplace_back(env(), made);
    return made;
}

jobject JavaStaticCall::keep(jobject ref) {
    if (ref == nullptr) {
        m_argument_failed = true;
        return nullptr;
    }
    m_refs.emplace_back(env(), ref);
    return ref;
}

// The exception must be cleared here, since most JNI functions may not be called while one is
// pending.
bool JavaStaticCall::answered() { return !engine::jni::checkAndClearException(env(), m_where.c_str()); }
