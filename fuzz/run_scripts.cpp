// The desktop host's run scripts, as the host reads them before a launch (RunScript.read, in a
// Java VM this harness starts): any text must give a script or the reader's own refusal, an
// IllegalArgumentException naming the file and line, or an IOException for bytes that are not
// UTF-8. Anything else the reader throws stops the host without saying where, and aborts here.
//
// The reader is Java, so the fuzzer's coverage cannot see into it: each refusal's kind (its
// message without the line number and the word refused) and the shape of each script read are
// counted in libFuzzer's extra counters instead, so inputs that reach a new check are kept.

#include <jni.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/TempDir.h"

// libFuzzer reads this section as features beside its own coverage.
__attribute__((section("__libfuzzer_extra_counters"))) static uint8_t g_kinds[4096];

namespace {

struct Vm {
    JNIEnv* env = nullptr;
    jclass runScript = nullptr;
    jclass paths = nullptr;
    jclass string = nullptr;
    jclass argumentError = nullptr;
    jclass ioError = nullptr;
    jmethodID read = nullptr;
    jmethodID pathOf = nullptr;
    jmethodID message = nullptr;
    jfieldID events = nullptr, answers = nullptr, reactions = nullptr, sequence = nullptr;
    jmethodID listSize = nullptr;
    std::string file;
};

jclass globalClass(JNIEnv* env, const char* name) {
    jclass local = env->FindClass(name);
    if (!local) {
        env->ExceptionDescribe();
        std::fprintf(stderr, "run_scripts: no class %s on the class path\n", name);
        std::abort();
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

Vm& vm() {
    static Vm* made = [] {
        auto* v = new Vm;
        static testsupport::TempDir dir("tovarine-fuzz-scripts");
        v->file = dir.path() + "run.script";
        std::string classPath = std::string("-Djava.class.path=") + DESKTOP_HOST_JAR + ":" + HOST_KIT_JAR;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xmx256m"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},  // the fuzzer keeps its own signal handling
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_10;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        JavaVM* java = nullptr;
        if (JNI_CreateJavaVM(&java, reinterpret_cast<void**>(&v->env), &args) != JNI_OK) {
            std::fprintf(stderr, "run_scripts: the Java VM did not start\n");
            std::abort();
        }
        JNIEnv* env = v->env;
        v->runScript = globalClass(env, "com/tovarine/desktop/RunScript");
        v->paths = globalClass(env, "java/nio/file/Paths");
        v->string = globalClass(env, "java/lang/String");
        v->argumentError = globalClass(env, "java/lang/IllegalArgumentException");
        v->ioError = globalClass(env, "java/io/IOException");
        v->read = env->GetStaticMethodID(v->runScript, "read", "(Ljava/nio/file/Path;)Lcom/tovarine/desktop/RunScript;");
        v->pathOf = env->GetStaticMethodID(v->paths, "get", "(Ljava/lang/String;[Ljava/lang/String;)Ljava/nio/file/Path;");
        jclass throwable = env->FindClass("java/lang/Throwable");
        v->message = env->GetMethodID(throwable, "getMessage", "()Ljava/lang/String;");
        v->events = env->GetFieldID(v->runScript, "events", "Ljava/util/List;");
        v->answers = env->GetFieldID(v->runScript, "answers", "Ljava/util/List;");
        v->reactions = env->GetFieldID(v->runScript, "reactions", "Ljava/util/List;");
        v->sequence = env->GetFieldID(v->runScript, "sequence", "Ljava/util/List;");
        jclass list = env->FindClass("java/util/List");
        v->listSize = env->GetMethodID(list, "size", "()I");
        if (!v->read || !v->pathOf || !v->message || !v->events || !v->answers || !v->reactions || !v->sequence ||
            !v->listSize) {
            env->ExceptionDescribe();
            std::fprintf(stderr, "run_scripts: the reader's methods or fields are missing\n");
            std::abort();
        }
        return v;
    }();
    return *made;
}

void count(const std::string& kind) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : kind) hash = (hash ^ c) * 16777619u;
    uint8_t& counter = g_kinds[hash % sizeof g_kinds];
    if (counter < 255) ++counter;
}

// "FILE:LINE: the frame must be at most 2147483647: 9999999999" gives "the frame must be at most 2147483647".
std::string refusalKind(const std::string& message, const std::string& file) {
    std::string kind = message;
    if (kind.compare(0, file.size(), file) == 0) {
        size_t afterLine = kind.find(": ", file.size());
        kind = afterLine == std::string::npos ? kind : kind.substr(afterLine + 2);
    }
    size_t last = kind.rfind(": ");
    if (last != std::string::npos) return kind.substr(0, last);
    if (kind.compare(0, 8, "unknown ") == 0) return kind.substr(0, kind.find(' ', 8));  // without the word
    return kind;
}

std::string text(JNIEnv* env, jstring value) {
    if (!value) return "(no message)";
    const char* chars = env->GetStringUTFChars(value, nullptr);
    std::string copy = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(value, chars);
    return copy;
}

int size(JNIEnv* env, jobject script, jfieldID field) {
    jobject list = env->GetObjectField(script, field);
    return list ? env->CallIntMethod(list, vm().listSize) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t length) {
    Vm& v = vm();
    JNIEnv* env = v.env;
    FILE* out = std::fopen(v.file.c_str(), "wb");
    if (!out || std::fwrite(data, 1, length, out) != length || std::fclose(out) != 0) {
        std::perror("run_scripts: the script file");
        std::abort();
    }

    env->PushLocalFrame(32);
    jobject path = env->CallStaticObjectMethod(v.paths, v.pathOf, env->NewStringUTF(v.file.c_str()),
                                               env->NewObjectArray(0, v.string, nullptr));
    jobject script = path ? env->CallStaticObjectMethod(v.runScript, v.read, path) : nullptr;
    if (jthrowable thrown = env->ExceptionOccurred()) {
        env->ExceptionClear();
        const bool refusal = env->IsInstanceOf(thrown, v.argumentError) || env->IsInstanceOf(thrown, v.ioError);
        std::string message = text(env, static_cast<jstring>(env->CallObjectMethod(thrown, v.message)));
        env->ExceptionClear();
        if (!refusal) {
            env->Throw(thrown);
            env->ExceptionDescribe();
            std::fprintf(stderr, "run_scripts: the reader threw something other than its refusal\n");
            std::abort();
        }
        if (env->IsInstanceOf(thrown, v.argumentError) && message.compare(0, v.file.size(), v.file) != 0) {
            std::fprintf(stderr, "run_scripts: a refusal that does not name the file and line: %s\n", message.c_str());
            std::abort();
        }
        count("refused " + refusalKind(message, v.file));
    } else if (script) {
        // The shape of what was read: how many of each kind of line, by powers of two.
        const jfieldID fields[] = {v.events, v.answers, v.reactions, v.sequence};
        std::string shape = "read";
        for (jfieldID field : fields) {
            int n = size(env, script, field);
            int bucket = 0;
            while (n > 0) n >>= 1, ++bucket;
            shape += " " + std::to_string(bucket);
        }
        count(shape);
    }
    env->PopLocalFrame(nullptr);
    return 0;
}
