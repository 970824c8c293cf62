#include "util/OSUtilsUmeng.h"

#include <climits>

#include "engine/Log.h"
#include "util/JavaHost.h"
#include "util/JavaStaticCall.h"

namespace {

// One event to a void method of the device class; a missing method drops it.
template <class... A>
void send(const javahost::HostMethod& method, const std::string& eventId, A... rest) {
    JavaStaticCall call(method);
    if (!call.found()) return;
    call.callVoid(call.text(eventId), rest(call)...);
}

// Argument makers for send: each becomes a JNI argument of the call.
auto text(const std::string& value) {
    // The lambda holds a reference, not a copy, so it must be used while the caller's string is
    // alive. Passing it straight into send, as below, satisfies that.
    return [&value](JavaStaticCall& call) -> jobject { return call.text(value); };
}
auto number(int value) {
    return [value](JavaStaticCall&) -> jint { return static_cast<jint>(value); };
}

}  // namespace

void OSUtilsUmeng::event(const std::string& eventId) {
    engine::log("begin event eventId=%s", eventId.c_str());
    send(javahost::onEvent, eventId);
}

void OSUtilsUmeng::event(const std::string& eventId, const std::string& label) {
    engine::log("begin event eventId=%s label=%s ", eventId.c_str(), label.c_str());
    send(javahost::onEventWithLabel, eventId, text(label));
}

void OSUtilsUmeng::event(const std::string& eventId, int accumulation) {
    engine::log("begin event eventId=%s  accumulation=%d", eventId.c_str(), accumulation);
    send(javahost::onEventWithCount, eventId, number(accumulation));
}

void OSUtilsUmeng::event(const std::string& eventId, const std::string& label, int accumulation) {
    engine::log("begin event eventId=%s label=%s accumulation=%d", eventId.c_str(), label.c_str(), accumulation);
    send(javahost::onEventDurationWithLabel, eventId, text(label), number(accumulation));
}

void OSUtilsUmeng::event(const std::string& eventId, const std::map<std::string, std::string>& attributes) {
    const int size = attributes.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(attributes.size());
    JavaStaticCall call(javahost::onEventArray);
    engine::log("begin event array eventId=%s size=%d", eventId.c_str(), size);
    if (!call.found()) {
        engine::log("event array = %s %d cant find function", eventId.c_str(), size);
        return;
    }
    engine::log("succ find event array");
    JNIEnv* env = call.env();
    engine::jni::LocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
    if (engine::jni::checkAndClearException(env, "event array FindClass") || !stringClass) {
        engine::log("event array = %s %d no string class", eventId.c_str(), size);
        return;
    }
    engine::log("succ find event array FindClass");
    auto newArray = [&]() -> jobjectArray {
        jobjectArray array = env->NewObjectArray(size, stringClass.get(), nullptr);
        if (engine::jni::checkAndClearException(env, "event array NewObjectArray")) {
            if (array) env->DeleteLocalRef(array);
            return nullptr;
        }
        return static_cast<jobjectArray>(call.keep(array));
    };
    jobjectArray keys = newArray();
    jobjectArray values = keys ? newArray() : nullptr;
    if (!keys || !values) {
        engine::log("event array = %s %d arrays not made", eventId.c_str(), size);
        return;
    }
    jsize index = 0;
    for (const auto& pair : attributes) {
        for (auto [array, item] : {std::make_pair(keys, &pair.first), std::make_pair(values, &pair.second)}) {
            engine::jni::LocalRef<jstring> element(env, engine::jni::newJavaString(env, *item));
            if (!element) {
                engine::log("event array = %s %d element %d not made", eventId.c_str(), size, static_cast<int>(index));
                return;
            }
            env->SetObjectArrayElement(array, index, element.get());
            if (engine::jni::checkAndClearException(env, "event array SetObjectArrayElement")) return;
        }
        ++index;
    }
    if (!call.callVoid(call.text(eventId), keys, values)) return;
    engine::log("event array = %s %d succ", eventId.c_str(), size);
}

void OSUtilsUmeng::beginEvent(const std::string& eventId) {
    engine::log("begin beginEvent eventId=%s", eventId.c_str());
    send(javahost::onEventBegin, eventId);
}

void OSUtilsUmeng::beginEvent(const std::string& eventId, const std::string& label) {
    engine::log("begin beginEvent eventId=%s label=%s", eventId.c_str(), label.c_str());
    send(javahost::onEventBeginWithLabel, eventId, text(label));
}

void OSUtilsUmeng::endEvent(const std::string& eventId) {
    engine::log("begin endEvent eventId=%s", eventId.c_str());
    send(javahost::onEventEnd, eventId);
}

void OSUtilsUmeng::endEvent(const std::string& eventId, const std::string& label) {
    engine::log("begin endEvent eventId=%s label=%s", eventId.c_str(), label.c_str());
    send(javahost::onEventEndWithLabel, eventId, text(label));
}

void OSUtilsUmeng::eventtime(const std::string& eventId, int duration) {
    engine::log("begin eventtime eventId=%s microseconds=%d", eventId.c_str(), duration);
    send(javahost::onEventDuration, eventId, number(duration));
}

void OSUtilsUmeng::eventtime(const std::string& eventId, const std::string& label, int duration) {
    engine::log("begin eventtime eventId=%s label=%s microseconds=%d", eventId.c_str(), label.c_str(), duration);
    send(javahost::onEventDurationWithLabel, eventId, text(label), number(duration));
}

void OSUtilsUmeng::startFeedbackWithAppKey(const std::string& /*appKey*/) {
    JavaStaticCall call(javahost::startFeedback);
    call.callVoid();
}

void OSUtilsUmeng::updateOnlineConfig() {
    JavaStaticCall call(javahost::updateOnlineConfig);
    call.callVoid();
}
