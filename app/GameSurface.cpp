// The engine's entry points, the natives of com.tovarine.engine.GameSurface: the host's renderer
// configures the library, creates the surface (the first creation launches the application
// object), steps frames, and passes on touches, the back key, background and foreground.
//
// The thread of the first surface creation is the GL thread, which is also the engine's main
// thread. Every entry but nativeConfigure must come from it; a call from any other thread is
// ignored and logged. No C++ exception from the game's code crosses into the VM: it is logged
// and the entry gives its neutral answer.
//
// The application object is the host's: one made before the surface exists is launched. A host
// may instead name one in the system property "tovarine.app" (read at configure time); it is
// then made on the GL thread just before the launch, if no application exists by then.
#include <cxxabi.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "NamedApplication.h"
#include "NodeFinder.h"
#include "com_tovarine_engine_GameSurface.h"
#include "engine/Application.h"
#include "engine/BackKeyDispatcher.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Threads.h"
#include "engine/TouchDispatcher.h"
#include "engine/View.h"
#include "engine/jni/JniSupport.h"

namespace {

using engine::log;

constexpr double kFirstFrameSeconds = 1.0 / 60.0;

struct SurfaceState {
    std::atomic<bool> surfaceCreated{false};
    std::atomic<std::thread::id> glThread{};
    std::string appName;  // the application the host named; set at configure time, before the GL thread
    // GL thread only.
    engine::Application* app = nullptr;  // the launched application
    bool launched = false;
    bool background = false;
    bool ended = false;
    bool haveFrameTime = false;  // false right after creation and foreground: the next dt is 1/60 s
    jlong lastFrameTime = 0;
    size_t traceSeen = 0;        // director trace entries already reported
};

SurfaceState& state() {
    static SurfaceState* s = new SurfaceState;  // never destroyed
    return *s;
}

bool onGlThread(const char* entry) {
    SurfaceState& s = state();
    if (!s.surfaceCreated.load()) {
        log("GameSurface.%s before the surface exists: ignored", entry);
        return false;
    }
    if (s.glThread.load() == std::this_thread::get_id()) return true;
    log("GameSurface.%s off the GL thread", entry);
    return false;
}

std::string typeName(const engine::Scene* scene) {
    const char* mangled = typeid(*scene).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? plain.get() : mangled;
}

// One log line for each scene that entered during the last frame.
void reportScenesEntered() {
    SurfaceState& s = state();
    engine::Director& director = engine::Director::shared();
    const auto& trace = director.trace();
    if (s.traceSeen > trace.size()) s.traceSeen = 0;  // the trace was cleared
    for (size_t i = s.traceSeen; i < trace.size(); ++i) {
        if (trace[i].event != "enter") continue;
        const engine::Scene* running = director.runningScene();
        if (trace[i].scene == running)
            log("GameSurface: scene entered: %s (tag %d)", typeName(running).c_str(), trace[i].tag);
        else
            log("GameSurface: scene entered and left within one frame (tag %d)", trace[i].tag);
    }
    s.traceSeen = trace.size();
}

// Runs an entry's work, keeping any exception on this side of the VM; `neutral` is the answer then.
template <class R, class Work>
R guarded(const char* entry, R neutral, Work work) {
    try {
        return work();
    } catch (const std::exception& e) {
        log("GameSurface.%s: exception from the game: %s", entry, e.what());
    } catch (...) {
        log("GameSurface.%s: exception from the game", entry);
    }
    return neutral;
}

template <class Work>
void guarded(const char* entry, Work work) {
    guarded(entry, true, [&] {
        work();
        return true;
    });
}

// The pointers of a move or cancel, converted to design coordinates; false on malformed arrays.
bool readPointers(JNIEnv* env, const char* entry, jintArray ids, jfloatArray xs, jfloatArray ys,
                  std::vector<engine::TouchDispatcher::TouchPoint>& out) {
    if (!ids || !xs || !ys) {
        log("GameSurface.%s: null pointer arrays ignored", entry);
        return false;
    }
    jsize n = env->GetArrayLength(ids);
    jsize nx = env->GetArrayLength(xs);
    jsize ny = env->GetArrayLength(ys);
    if (n != nx || n != ny) {
        log("GameSurface.%s: %d ids, %d xs and %d ys ignored", entry, static_cast<int>(n), static_cast<int>(nx),
            static_cast<int>(ny));
        return false;
    }
    std::vector<jint> idv(static_cast<size_t>(n));
    std::vector<jfloat> xv(static_cast<size_t>(n)), yv(static_cast<size_t>(n));
    env->GetIntArrayRegion(ids, 0, n, idv.data());
    env->GetFloatArrayRegion(xs, 0, n, xv.data());
    env->GetFloatArrayRegion(ys, 0, n, yv.data());
    if (engine::jni::checkAndClearException(env, entry)) return false;
    const engine::View& view = engine::View::shared();
    for (jsize i = 0; i < n; ++i) out.push_back({idv[i], view.screenToDesign(xv[i], yv[i])});
    return true;
}

// The pointers of a move or a cancel, handed to the dispatcher's phase.
void injectPointers(JNIEnv* env, const char* entry, jintArray ids, jfloatArray xs, jfloatArray ys,
                    void (engine::TouchDispatcher::*phase)(const std::vector<engine::TouchDispatcher::TouchPoint>&)) {
    guarded(entry, [&] {
        std::vector<engine::TouchDispatcher::TouchPoint> points;
        if (readPointers(env, entry, ids, xs, ys, points) && !points.empty())
            (engine::TouchDispatcher::shared().*phase)(points);
    });
}

// Leaves an IllegalArgumentException with the text pending for the caller in Java. The text goes
// through a Java string, so characters beyond the basic plane arrive intact.
void throwIllegalArgument(JNIEnv* env, const std::string& text) {
    using engine::jni::LocalRef;
    LocalRef<jclass> type(env, env->FindClass("java/lang/IllegalArgumentException"));
    if (engine::jni::checkAndClearException(env, "GameSurface FindClass IllegalArgumentException") || !type) return;
    jmethodID make = env->GetMethodID(type.get(), "<init>", "(Ljava/lang/String;)V");
    if (engine::jni::checkAndClearException(env, "GameSurface IllegalArgumentException.<init>") || !make) return;
    LocalRef<jstring> message(env, engine::jni::newJavaString(env, text));
    if (!message) return;
    LocalRef<jthrowable> error(env, static_cast<jthrowable>(env->NewObject(type.get(), make, message.get())));
    if (engine::jni::checkAndClearException(env, "GameSurface new IllegalArgumentException") || !error) return;
    env->Throw(error.get());
}

// A touch is passed on only once the application has launched and while it is in front.
bool takesInput(const char* entry) {
    if (!onGlThread(entry)) return false;
    SurfaceState& s = state();
    if (!s.launched || s.background || s.ended) {
        log("GameSurface.%s ignored: %s", entry, !s.launched ? "not launched" : s.ended ? "the game has ended" : "in the background");
        return false;
    }
    return true;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_tovarine_engine_GameSurface_nativeConfigure(JNIEnv* env, jclass, jstring resourceRoot,
                                                                              jstring writableDir, jstring languageCode) {
    if (state().surfaceCreated.load()) {
        log("GameSurface.nativeConfigure after the surface exists: ignored");
        return;
    }
    std::string root = engine::jni::toUtf8(env, resourceRoot);
    std::string writable = engine::jni::toUtf8(env, writableDir);
    std::string language = engine::jni::toUtf8(env, languageCode);
    engine::FileUtils& files = engine::FileUtils::shared();
    if (root.empty())
        log("GameSurface.nativeConfigure: no resource root; keeping %s", files.packageRoot().c_str());
    else
        files.setPackageRoot(root);
    if (writable.empty())
        log("GameSurface.nativeConfigure: no writable directory; keeping %s", files.writablePath().c_str());
    else
        files.setWritablePath(writable);
    if (!language.empty()) engine::Application::setLanguageCode(language);
    log("GameSurface.nativeConfigure: resources %s, writable %s, language %s", files.packageRoot().c_str(),
        files.writablePath().c_str(), engine::Application::currentLanguageCode().c_str());
    state().appName = engine::jni::systemProperty(env, "tovarine.app", "GameSurface");
    if (!state().appName.empty())
        log("GameSurface.nativeConfigure: application \"%s\" asked for", state().appName.c_str());
}

JNIEXPORT void JNICALL Java_com_tovarine_engine_GameSurface_nativeSurfaceCreated(JNIEnv*, jclass, jint width,
                                                                                   jint height) {
    SurfaceState& s = state();
    if (s.surfaceCreated.load()) {
        if (!onGlThread("nativeSurfaceCreated")) return;
        // A new GL context: the headless engine keeps no GL state, so only the frame clock restarts.
        log("GameSurface.nativeSurfaceCreated: new GL context %dx%d; no second launch", static_cast<int>(width),
            static_cast<int>(height));
        s.haveFrameTime = false;
        return;
    }
    s.glThread.store(std::this_thread::get_id());
    s.surfaceCreated.store(true);
    engine::setMainThread();
    engine::Director::shared();  // made on the GL thread
    if (!engine::Application::shared() && !s.appName.empty())
        guarded("nativeSurfaceCreated", [&] { createNamedApplication(s.appName); });
    s.app = engine::Application::shared();
    if (!s.app) {
        log("GameSurface.nativeSurfaceCreated %dx%d: no application object to launch", static_cast<int>(width),
            static_cast<int>(height));
        engine::View::shared().setFrameSize(static_cast<float>(width), static_cast<float>(height));
        return;
    }
    log("GameSurface.nativeSurfaceCreated %dx%d: launching the application", static_cast<int>(width),
        static_cast<int>(height));
    s.launched = true;
    bool ok = guarded("nativeSurfaceCreated", false,
                      [&] { return engine::Application::startApplication(s.app, width, height); });
    log("GameSurface: launch %s", ok ? "finished" : "failed");
}

JNIEXPORT jboolean JNICALL Java_com_tovarine_engine_GameSurface_nativeStepFrame(JNIEnv*, jclass, jlong frameTimeNanos) {
    if (!onGlThread("nativeStepFrame")) return JNI_TRUE;
    SurfaceState& s = state();
    if (s.ended) return JNI_FALSE;
    if (s.background) return JNI_TRUE;
    double dt = kFirstFrameSeconds;
    if (s.haveFrameTime) {
        // The host's clock (System.nanoTime) may wrap around: the difference is taken as Java
        // takes it, modulo 2^64.
        jlong elapsed = static_cast<jlong>(static_cast<uint64_t>(frameTimeNanos) - static_cast<uint64_t>(s.lastFrameTime));
        if (elapsed > 0)
            dt = static_cast<double>(elapsed) / 1e9;
        else
            log("GameSurface.nativeStepFrame: frame time %lld not after %lld; stepping 1/60 s",
                static_cast<long long>(frameTimeNanos), static_cast<long long>(s.lastFrameTime));
    }
    s.haveFrameTime = true;
    s.lastFrameTime = frameTimeNanos;
    engine::Director& director = engine::Director::shared();
    guarded("nativeStepFrame", [&] { director.tick(static_cast<float>(dt)); });
    reportScenesEntered();
    if (director.hasEnded()) {
        s.ended = true;
        log("GameSurface: the frame loop has ended");
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_com_tovarine_engine_GameSurface_nativeTouchDown(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    if (!takesInput("nativeTouchDown")) return;
    guarded("nativeTouchDown", [&] {
        engine::TouchDispatcher::shared().injectBegan({{id, engine::View::shared().screenToDesign(x, y)}});
    });
}

JNIEXPORT void JNICALL Java_com_tovarine_engine_GameSurface_nativeTouchUp(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    if (!takesInput("nativeTouchUp")) return;
    guarded("nativeTouchUp", [&] {
        engine::TouchDispatcher::shared().injectEnded({{id, engine::View::shared().screenToDesign(x, y)}});
    });
}

JNIEXPORT void JNICALL Java_com_tovarine_engine_GameSurface_nativeTouchMove(JNIEnv* env, jclass, jintArray ids,
                                                                              jfloatArray xs, jfloatArray ys) {
    if (!takesInput("nativeTouchMove")) return;
    injectPointers(env, "nativeTouchMove", ids, xs, ys, &engine::TouchDispatcher::injectMoved);
}

JNIEXPORT void JNICALL Java_com_tovarine_engine_GameSurface_nativeTouchCancel(JNIEnv* env, jclass, jintArray ids,
                                                                                jfloatArray xs, jfloatArray ys) {
    if (!takesInput("nativeTouchCancel")) return;
    injectPointers(env, "nativeTouchCancel", ids, xs, ys, &engine::TouchDispatcher::injectCancelled);
}

JNIEXPORT jboolean JNICALL Java_com_tovarine_engine_GameSurface_nativeBackPressed(JNIEnv*, jclass) {
    if (!takesInput("nativeBackPressed")) return JNI_FALSE;
    bool taken = guarded("nativeBackPressed", false, [] { return engine::BackKeyDispatcher::shared().injectBack(); });
    return taken ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_tovarine_engine_GameSurface_nativeEnterBackground(JNIEnv*, jclass) {
    if (!onGlThread("nativeEnterBackground")) return;
    SurfaceState& s = state();
    if (!s.launched || s.background || s.ended) {
        log("GameSurface.nativeEnterBackground ignored: %s",
            !s.launched ? "not launched" : s.ended ? "the game has ended" : "already in the background");
        return;
    }
    s.background = true;
    guarded("nativeEnterBackground", [&] { s.app->onEnterBackground(); });
}

JNIEXPORT void JNICALL Java_com_tovarine_engine_GameSurface_nativeEnterForeground(JNIEnv*, jclass) {
    if (!onGlThread("nativeEnterForeground")) return;
    SurfaceState& s = state();
    if (!s.background) {
        // Android resumes the app before its surface exists; that first resume is not a return.
        log("GameSurface.nativeEnterForeground ignored: not in the background");
        return;
    }
    s.background = false;
    s.haveFrameTime = false;
    guarded("nativeEnterForeground", [&] { s.app->onEnterForeground(); });
}

JNIEXPORT jboolean JNICALL Java_com_tovarine_engine_GameSurface_nativeWritePicture(JNIEnv* env, jclass, jstring path) {
    if (!onGlThread("nativeWritePicture")) return JNI_FALSE;
    std::string file = engine::jni::toUtf8(env, path);
    if (file.empty()) {
        log("GameSurface.nativeWritePicture: no path");
        return JNI_FALSE;
    }
    bool written = guarded("nativeWritePicture", false, [&] { return engine::renderFrameTo(file); });
    if (written) log("GameSurface: picture of the screen written to %s", file.c_str());
    return written ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jfloatArray JNICALL Java_com_tovarine_engine_GameSurface_nativeFindNode(JNIEnv* env, jclass,
                                                                                   jstring query, jint index) {
    if (!onGlThread("nativeFindNode")) return nullptr;
    const std::string text = engine::jni::toUtf8(env, query);
    std::vector<NodeMatch> matches;
    guarded("nativeFindNode", [&] { matches = NodeFinder::findOnScreen(text); });
    const bool one = index > 0 ? matches.size() >= static_cast<size_t>(index) : matches.size() == 1;
    if (!one) {
        const std::string failure = NodeFinder::describeFailure(text, matches.size(), index);
        log("GameSurface.nativeFindNode: %s", failure.c_str());
        throwIllegalArgument(env, failure);  // the pending exception is the answer
        return nullptr;
    }
    const NodeMatch& match = matches[index > 0 ? static_cast<size_t>(index) - 1 : 0];
    const engine::Point pixel = engine::View::shared().designToScreen(match.centre);
    const jfloat found[2] = {pixel.x, pixel.y};
    jfloatArray out = env->NewFloatArray(2);
    if (engine::jni::checkAndClearException(env, "GameSurface.nativeFindNode NewFloatArray") || !out) return nullptr;
    env->SetFloatArrayRegion(out, 0, 2, found);
    return out;
}

}  // extern "C"
