#pragma once
// The engine's application: the one object the host creates before the engine runs. The engine
// calls its launch hook once, when the surface exists, and its background and foreground hooks
// whenever the host moves the app. Game code reaches it through shared().
//
// The language code and the target platform are process-wide answers that the worker reads too;
// they are safe from any thread. Everything else is main-only.

#include <string>

namespace engine {

class Application {
public:
    Application();           // becomes the shared application
    virtual ~Application();  // the shared application is cleared when it is destroyed
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* shared();  // null when no application exists

    virtual bool onLaunch() { return true; }
    virtual void onEnterBackground() {}
    virtual void onEnterForeground() {}

    virtual void setFrameInterval(double seconds);  // the director's frame interval

    static std::string currentLanguageCode();  // "zh" unless set
    static int targetPlatform();               // 3 (Android) unless set

    // Test controls.
    static void setLanguageCode(const std::string& code);
    static void setTargetPlatform(int platform);  // 3, 4 or 5
    void sendToBackground() { onEnterBackground(); }
    void sendToForeground() { onEnterForeground(); }
    // Makes the calling thread the main thread, sets the view's frame and calls the launch
    // hook, once per application; returns its answer (false for a null application or a second
    // start).
    static bool startApplication(Application* app, int frameWidth, int frameHeight);
    bool hasLaunched() const { return launched_; }
    static void resetForTests();  // language "zh", platform 3; the shared application stays

private:
    bool launched_ = false;
};

}  // namespace engine
