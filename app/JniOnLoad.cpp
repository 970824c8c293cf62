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
void readMissingRules() {
    std::string rules;
    if (const char* fromEnv = std::getenv("TOVARINE_JNI_MISSING")) {
        rules = fromEnv;
    } else if (JNIEnv* env = engine::jni::env()) {
        rules = engine::jni::systemProperty(env, "tovarine.jni.missing", "JNI_OnLoad");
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
