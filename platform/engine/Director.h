#pragma once
// The director: owns the scene stack and runs the frame loop, one tick(dt) per frame. The main
// thread is the one that created it.
//
// Scene requests (run, push, pop, replace) change the stack at once, in call order, but the
// running scene switches only in the next tick, after the timers and actions have run; a
// handler that pops its own scene therefore finishes on live objects. Order of one tick:
//   a pending end() is carried out and the tick returns false;
//   a stopped loop returns false;
//   unless paused, the scheduler runs (actions first, then frame updates, then timers);
//   the pending scene change is applied;
//   the render sink, if one is attached, gets the running scene;
//   the audio position moves on by dt, then the tick hooks get dt;
//   the release pool is drained.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/RefCounted.h"

namespace engine {

class ActionManager;
class BackKeyDispatcher;
class Scene;
class Scheduler;
class TextureCache;
class TouchDispatcher;
class View;

class Director {
public:
    static Director& shared();  // never destroyed; the first caller's thread becomes main

    // Screen
    void setView(View* view);
    View* view() const { return view_; }
    Size windowSize() const;  // the design size, (0, 0) without a view
    void setContentScale(float scale);  // also the textures' scale factor
    float contentScale() const { return contentScale_; }
    void setFrameInterval(double seconds);
    double frameInterval() const { return frameInterval_; }
    void setPVRAlphaPremultiplied(bool premultiplied) { pvrAlphaPremultiplied_ = premultiplied; }  // recorded only
    bool isPVRAlphaPremultiplied() const { return pvrAlphaPremultiplied_; }

    // Loop
    void pause();      // timers and actions stop; scene changes and the pool drain go on
    void resume();
    bool isPaused() const { return paused_; }
    void stopLoop();   // ticks do nothing, as while the app is in the background
    void startLoop();
    bool isLoopRunning() const { return loopRunning_; }
    // Safe from any thread: the next tick exits the running scene with cleanup, releases the
    // stack and stops the loop for good.
    void end();
    bool hasEnded() const { return ended_; }

    // Scenes
    void run(Scene* scene);      // the first scene; it enters at the next tick
    void push(Scene* scene);     // covers the running scene, which exits without cleanup
    void pop();                  // popping the last scene is end()
    void replace(Scene* scene);  // swaps the top entry, even one pushed in this frame
    Scene* runningScene() const { return running_.get(); }

    // Frames
    bool tick(float dt);  // false when the loop does not run
    bool tick();          // one frame interval
    bool runFor(double seconds, float dt);  // ticks until `seconds` have passed; false if a tick was refused

    using RenderSink = std::function<void(Scene* running)>;
    void setRenderSink(RenderSink sink);  // an empty sink detaches
    using TickHook = std::function<void(float dt)>;
    int addTickHook(TickHook hook);  // kept across resets; returns an id for removeTickHook
    void removeTickHook(int id);

    // The engine's services
    Scheduler& scheduler();
    ActionManager& actionManager();
    TouchDispatcher& touchDispatcher();
    BackKeyDispatcher& backKeyDispatcher();
    TextureCache& textureCache();

    // Test controls
    std::vector<Scene*> sceneStack() const;  // bottom first
    bool hasPendingSceneChange() const;
    uint64_t frameCount() const { return frameCount_; }  // ticks that ran
    double totalTime() const { return totalTime_; }      // the sum of their dts
    struct TraceEntry {
        std::string event;  // "enter", "exit" or "cleanup"
        const Scene* scene; // for identity only: the scene may be gone
        int tag;            // the scene's tag at the time
    };
    const std::vector<TraceEntry>& trace() const { return trace_; }
    void clearTrace() { trace_.clear(); }
    // Exits and releases every scene, detaches the view and the sink, restores the defaults
    // (the message box's frame source among them) and makes the calling thread the main thread.
    void resetForTests();

private:
    Director();
    void tellFrames();  // the message box records the frame count of this director
    void leaveStack(const RefPtr<Scene>& scene);  // a scene just taken off the stack
    bool onStack(Scene* scene) const;
    void applySceneChange();
    void carryOutEnd();
    void note(const char* event, Scene* scene);

    View* view_ = nullptr;
    float contentScale_ = 1.0f;
    double frameInterval_ = 1.0 / 60.0;
    bool pvrAlphaPremultiplied_ = false;
    bool paused_ = false;
    bool loopRunning_ = true;
    bool ended_ = false;
    std::atomic<bool> endRequested_{false};

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;

    RenderSink sink_;
    struct Hook {
        int id;
        TickHook hook;
    };
    std::vector<Hook> hooks_;
    int nextHookId_ = 0;

    uint64_t frameCount_ = 0;
    double totalTime_ = 0;
    std::vector<TraceEntry> trace_;
};

}  // namespace engine
