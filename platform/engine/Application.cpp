/*
 * Holds process-wide application settings and launches the application once. The first Application
 * constructed becomes the shared one until it is destroyed. Platform and shared pointer are
 * atomics while the language string needs a lock, so these can be read from any thread.
 */
#include "engine/Application.h"

#include <atomic>
#include <mutex>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Threads.h"
#include "engine/View.h"

namespace engine {
namespace {

struct AppState {
    std::atomic<Application*> shared{nullptr};
    std::mutex mutex;  // guards language
    std::string language = "zh";
    std::atomic<int> platform{3};
};

AppState& state() {
    // Allocated once and never freed, so it stays usable during static destruction at exit.
    static AppState* s = new AppState;
    return *s;
}

}  // namespace

Application::Application() {
    Application* expected = nullptr;
    if (!state().shared.compare_exchange_strong(expected, this))
        log("a second application object was created; the first one stays shared");
}

Application::~Application() {
    Application* self = this;
    // Clears the pointer only if it still names this object, so destroying a second application
    // leaves the first one shared.
    state().shared.compare_exchange_strong(self, nullptr);
}

Application* Application::shared() { return state().shared.load(); }

void Application::setFrameInterval(double seconds) { Director::shared().setFrameInterval(seconds); }

std::string Application::currentLanguageCode() {
    AppState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The copy is made while the lock is held, so a concurrent setLanguageCode() cannot change it
    // midway.
    return s.language;
}

int Application::targetPlatform() { return state().platform.load(); }

void Application::setLanguageCode(const std::string& code) {
    AppState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.language = code;
}

void Application::setTargetPlatform(int platform) {
    if (platform < 3 || platform > 5) {
        log("Application::setTargetPlatform: unknown platform %d ignored", platform);
        return;
    }
    state().platform.store(platform);
}

bool Application::startApplication(Application* app, int frameWidth, int frameHeight) {
    if (!app) {
        log("Application::startApplication without an application");
        return false;
    }
    if (app->launched_) {
        log("Application::startApplication: already launched");
        return false;
    }
    // The thread that starts the application runs the frame loop (the GL thread on a phone).
    setMainThread();
    View::shared().setFrameSize(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    // Set before onLaunch(), so a nested call is refused; a launch that returns false cannot be
    // retried on this object either.
    app->launched_ = true;
    return app->onLaunch();
}

void Application::resetForTests() {
    // The shared pointer and launched_ are left alone.
    setLanguageCode("zh");
    state().platform.store(3);
}

}  // namespace engine
