#pragma once
// Calls one host method by key from C++, the way the library does (engine lookup, engine text
// conversion), with arguments given as text, and gives the result as text. For tests of the
// stand-in's answers and call log. Also a table check of lookups.

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "engine/jni/JniSupport.h"

namespace jvm {

// cls is the class path; args are parsed by the signature: I as an int, D as a double, Z as
// "true"/"false", a String as UTF-8 text, a String[] as texts separated by '|'. The result is the
// answer as text ("null" for a null string, "void", "missing" when the lookup failed, "threw").
inline std::string callHost(const char* cls, const char* name, const std::string& sig,
                            const std::vector<std::string>& args = {}) {
    namespace jni = engine::jni;
    jni::StaticMethodInfo info;
    if (!jni::findStaticMethod(info, cls, name, sig.c_str())) return "missing";
    JNIEnv* e = info.env;
    jni::LocalRef<jclass> clsRef(e, info.classID);
    std::vector<jvalue> values;
    std::vector<jni::LocalRef<jobject>> refs;
    size_t arg = 0;
    size_t i = 1;
    auto next = [&]() -> std::string { return arg < args.size() ? args[arg++] : std::string(); };
    while (i < sig.size() && sig[i] != ')') {
        jvalue v{};
        char c = sig[i];
        if (c == 'I') {
            v.i = std::stoi(next());
            ++i;
        } else if (c == 'D') {
            std::string text = next();
            std::from_chars(text.data(), text.data() + text.size(), v.d);
            ++i;
        } else if (c == 'Z') {
            v.z = next() == "true" ? JNI_TRUE : JNI_FALSE;
            ++i;
        } else if (sig.compare(i, 18, "Ljava/lang/String;") == 0) {
            refs.emplace_back(e, jni::newJavaString(e, next()));
            v.l = refs.back().get();
            i += 18;
        } else if (sig.compare(i, 19, "[Ljava/lang/String;") == 0) {
            std::vector<std::string> items;
            std::string all = next();
            size_t start = 0;
            while (!all.empty() && start <= all.size()) {
                size_t bar = all.find('|', start);
                items.push_back(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
                start = bar == std::string::npos ? all.size() + 1 : bar + 1;
            }
            jni::LocalRef<jclass> stringClass(e, e->FindClass("java/lang/String"));
            jobjectArray array = e->NewObjectArray(static_cast<jsize>(items.size()), stringClass.get(), nullptr);
            for (size_t k = 0; k < items.size(); ++k) {
                jni::LocalRef<jstring> item(e, jni::newJavaString(e, items[k]));
                e->SetObjectArrayElement(array, static_cast<jsize>(k), item.get());
            }
            refs.emplace_back(e, array);
            v.l = array;
            i += 19;
        } else {
            return "unsupported signature";
        }
        values.push_back(v);
    }
    const jvalue* a = values.empty() ? nullptr : values.data();
    std::string result;
    switch (sig.back()) {
    case 'V':
        e->CallStaticVoidMethodA(info.classID, info.methodID, a);
        result = "void";
        break;
    case 'I':
        result = std::to_string(e->CallStaticIntMethodA(info.classID, info.methodID, a));
        break;
    case 'Z':
        result = e->CallStaticBooleanMethodA(info.classID, info.methodID, a) ? "true" : "false";
        break;
    case 'D': {
        char buf[32];
        double d = e->CallStaticDoubleMethodA(info.classID, info.methodID, a);
        result.assign(buf, std::to_chars(buf, buf + sizeof buf, d).ptr);
        break;
    }
    default: {
        jni::LocalRef<jstring> s(e, static_cast<jstring>(e->CallStaticObjectMethodA(info.classID, info.methodID, a)));
        if (e->ExceptionCheck()) break;
        result = s ? jni::toUtf8(e, s.get()) : "null";
        break;
    }
    }
    if (jni::checkAndClearException(e, name)) return "threw";
    return result;
}

// One static-method lookup and whether it must find the method.
struct LookupRow {
    const char* cls;  // class path
    const char* method;
    const char* sig;
    bool found;
};

// Each row looked up through the engine: found as the row says, a class reference only when
// found, and no exception left pending.
inline void expectLookups(JNIEnv* e, const std::vector<LookupRow>& rows) {
    for (const LookupRow& row : rows) {
        SCOPED_TRACE(row.method);
        engine::jni::StaticMethodInfo info;
        EXPECT_EQ(engine::jni::findStaticMethod(info, row.cls, row.method, row.sig), row.found);
        EXPECT_EQ(info.classID != nullptr, row.found);
        if (info.classID) e->DeleteLocalRef(info.classID);
        EXPECT_FALSE(e->ExceptionCheck());
    }
}

}  // namespace jvm
