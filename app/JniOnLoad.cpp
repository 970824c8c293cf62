// The library's load hook: the host's VM for every later Java call, and in test builds the
// lookups to fail, from TOVARINE_JNI_MISSING or else the system property "tovarine.jni.missing"
// (which the desktop host's --missing sets).
#include <jni.h>

#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "engine/jni/JniSupport.h"

namespace {

#ifdef TOVARINE_TEST_SEAMS
std::string systemProperty(JNIEnv* env, const char* name) {
    using engine::jni::LocalRef;
    LocalRef<jclass> system(env, env->FindClass("java/lang/System"));
    if (engine::jni::checkAndClearException(env, "JNI_OnLoad FindClass System") || !system) return "";
    jmethodID get = env->GetStaticMethodID(system.get(), "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
    if (engine::jni::checkAndClearException(env, "JNI_OnLoad getProperty") || !get) return "";
    LocalRef<jstring> key(env, engine::jni::newJavaString(env, name));
    if (!key) return "";
    LocalRef<jstring> value(env, static_cast<jstring>(env->CallStaticObjectMethod(system.get(), get, key.get())));
    if (engine::jni::checkAndClearException(env, "JNI_OnLoad getProperty()")) return "";
    return engine::jni::toUtf8(env, value.get());
}

void readMissingRules() {
    std::string rules;
    if (const char* fromEnv = std::getenv("TOVARINE_JNI_MISSING")) {
        rules = fromEnv;
    } else if (JNIEnv* env = engine::jni::env()) {
        rules = systemProperty(env, "tovarine.jni.missing");
    }
    if (rules.empty()) return;
    int added = engine::jni_seam::markMissingFromList(rules);
    engine::log("JNI_OnLoad: %d missing rules: %s", added, rules.c_str());
}
#endif

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::jni::setJavaVM(vm);
#ifdef TOVARINE_TEST_SEAMS
    readMissingRules();
#endif
    return JNI_VERSION_1_6;
}
