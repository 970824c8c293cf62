#include "app/ProbeNatives.h"

#include <mutex>

#include "engine/Director.h"
#include "engine/Threads.h"

namespace jvm {
namespace probe {
namespace {

struct Mailbox {
    std::mutex mutex;
    std::vector<int> queue;
    std::vector<std::string> threads;
    std::vector<Delivery> delivered;  // main thread only
    int hook = 0;
};

Mailbox& mailbox() {
    static Mailbox* m = new Mailbox;
    return *m;
}

// The Java name of the calling thread.
std::string javaThreadName(JNIEnv* env) {
    std::string name;
    jclass threadClass = env->FindClass("java/lang/Thread");
    jmethodID current = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
    jmethodID getName = env->GetMethodID(threadClass, "getName", "()Ljava/lang/String;");
    jobject thread = env->CallStaticObjectMethod(threadClass, current);
    if (!env->ExceptionCheck()) {
        auto text = static_cast<jstring>(env->CallObjectMethod(thread, getName));
        if (!env->ExceptionCheck() && text) {
            const char* chars = env->GetStringUTFChars(text, nullptr);
            name = chars;
            env->ReleaseStringUTFChars(text, chars);
            env->DeleteLocalRef(text);
        }
    }
    env->ExceptionClear();
    env->DeleteLocalRef(thread);
    env->DeleteLocalRef(threadClass);
    return name;
}

jint JNICALL deliver(JNIEnv* env, jclass, jint value) {
    std::string name = javaThreadName(env);
    if (value < 0) {
        jclass error = env->FindClass("java/lang/IllegalStateException");
        env->ThrowNew(error, "the probe was given a negative value");
        env->DeleteLocalRef(error);
        return -1;
    }
    std::lock_guard<std::mutex> lock(mailbox().mutex);
    mailbox().threads.push_back(name);
    mailbox().queue.push_back(value);
    return 0;
}

jint JNICALL requestEnd(JNIEnv*, jclass) {
    engine::Director::shared().end();
    return 0;
}

void handOver(float) {
    std::vector<int> values;
    {
        std::lock_guard<std::mutex> lock(mailbox().mutex);
        values.swap(mailbox().queue);
    }
    for (int v : values) mailbox().delivered.push_back({v, engine::isMainThread()});
}

}  // namespace

bool registerNatives(JNIEnv* env) {
    static bool registered = false;
    if (registered) return true;
    jclass cls = env->FindClass("com/tovarine/testhost/Probe");
    if (!cls || env->ExceptionCheck()) {
        env->ExceptionClear();
        return false;
    }
    JNINativeMethod methods[] = {
        {const_cast<char*>("deliver"), const_cast<char*>("(I)I"), reinterpret_cast<void*>(&deliver)},
        {const_cast<char*>("requestEnd"), const_cast<char*>("()I"), reinterpret_cast<void*>(&requestEnd)},
    };
    registered = env->RegisterNatives(cls, methods, 2) == JNI_OK;
    env->DeleteLocalRef(cls);
    return registered;
}

void startDeliveringOnTicks() {
    if (mailbox().hook == 0) mailbox().hook = engine::Director::shared().addTickHook(handOver);
}

void stopDelivering() {
    if (mailbox().hook != 0) engine::Director::shared().removeTickHook(mailbox().hook);
    mailbox().hook = 0;
    std::lock_guard<std::mutex> lock(mailbox().mutex);
    mailbox().queue.clear();
    mailbox().threads.clear();
    mailbox().delivered.clear();
}

std::vector<Delivery> delivered() { return mailbox().delivered; }

std::vector<std::string> callbackThreads() {
    std::lock_guard<std::mutex> lock(mailbox().mutex);
    return mailbox().threads;
}

int queued() {
    std::lock_guard<std::mutex> lock(mailbox().mutex);
    return static_cast<int>(mailbox().queue.size());
}

}  // namespace probe
}  // namespace jvm
