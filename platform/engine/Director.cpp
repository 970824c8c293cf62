/*
 * Runs the frame loop and moves scenes on and off the stage. The stack holds the scenes that were
 * asked for and running_ the one that has entered; the two may differ between ticks, and each
 * completed tick makes one attempt to bring them together. Scene requests edit the stack at once,
 * while a request to end only sets a flag that the next tick consumes. Enter, exit and cleanup
 * calls are recorded in the trace just before they are made, apart from the exit-starting hook,
 * which precedes its exit entry.
 */
#include "engine/Director.h"

#include <algorithm>

#include "engine/ActionManager.h"
#include "engine/AudioPlayer.h"
#include "engine/BackKeyDispatcher.h"
#include "engine/Clock.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/PlatformMessageBox.h"
#include "engine/ReleasePool.h"
#include "engine/Scheduler.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/Threads.h"
#include "engine/TouchDispatcher.h"
#include "engine/View.h"

namespace engine {

Director& Director::shared() {
    static Director* director = new Director;
    return *director;
}

Director::Director() {
    setMainThread();
    tellFrames();
}

void Director::tellFrames() {
    // The count is read whenever the message box asks, not copied now. Capturing this is sound
    // because the director is never destroyed.
    PlatformMessageBox::setFrameSource([this] { return static_cast<std::int64_t>(frameCount_); });
}

// Screen

void Director::setView(View* view) { view_ = view; }

Size Director::windowSize() const { return view_ ? view_->designSize() : Size(); }

void Director::setContentScale(float scale) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(scale > 0)) {
        log("Director::setContentScale: invalid scale %g ignored", scale);
        return;
    }
    contentScale_ = scale;
    Texture::setContentScale(scale);
}

void Director::setFrameInterval(double seconds) {
    if (!(seconds > 0)) {
        log("Director::setFrameInterval: invalid interval %g ignored", seconds);
        return;
    }
    frameInterval_ = seconds;
}

// Loop

void Director::pause() { paused_ = true; }
void Director::resume() { paused_ = false; }
void Director::stopLoop() { loopRunning_ = false; }
void Director::startLoop() { loopRunning_ = true; }
// Touches nothing but the atomic flag, which is why any thread may call it; the teardown itself
// happens inside tick.
void Director::end() { endRequested_.store(true); }

// Scenes

bool Director::onStack(Scene* scene) const {
    return std::any_of(stack_.begin(), stack_.end(), [scene](const RefPtr<Scene>& s) { return s.get() == scene; });
}

void Director::note(const char* event, Scene* scene) { trace_.push_back({event, scene, scene->tag()}); }

// The test is on the stack, not on the running scene, so a second run before the first tick is
// refused too.
void Director::run(Scene* scene) {
    if (!checkMainThread("Director::run")) return;
    if (!stack_.empty()) {
        assertLog(false, "Director::run while a scene is on the stack; use replace");
        return;
    }
    push(scene);
}

void Director::push(Scene* scene) {
    if (!checkMainThread("Director::push")) return;
    if (!scene) {
        assertLog(false, "Director::push with a null scene");
        return;
    }
    // The same scene may be on the stack more than once; the onStack checks keep it from being
    // cleaned up while another entry remains.
    stack_.emplace_back(scene);
}

void Director::pop() {
    if (!checkMainThread("Director::pop")) return;
    if (stack_.empty()) {
        log("Director::pop with an empty scene stack ignored");
        return;
    }
    // The last scene stays on the stack until the next tick carries out the end, so it remains the
    // running scene for the rest of this frame.
    if (stack_.size() == 1) {
        end();
        return;
    }
    // This reference keeps the scene alive after its stack entry is gone, until leaveStack is done
    // with it.
    RefPtr<Scene> leaving = stack_.back();
    stack_.pop_back();
    leaveStack(leaving);
}

// With A and B on the stack and B running, replacing with C gives A and C, and B exits at the next
// tick. Replacing again with D in the same frame cleans up C, which never entered.
void Director::replace(Scene* scene) {
    if (!checkMainThread("Director::replace")) return;
    if (!scene) {
        assertLog(false, "Director::replace with a null scene");
        return;
    }
    if (stack_.empty()) {
        push(scene);
        return;
    }
    RefPtr<Scene> leaving = stack_.back();
    stack_.back() = RefPtr<Scene>(scene);
    leaveStack(leaving);
}

// Call it only after the stack has been changed, or onStack would still find the old entry and
// skip the cleanup.
void Director::leaveStack(const RefPtr<Scene>& scene) {
    // The running scene exits at the next tick; any other scene is not on the stage, so it is
    // cleaned up now and released with the caller's reference.
    if (scene.get() == running_.get() || onStack(scene.get())) return;
    note("cleanup", scene.get());
    scene->cleanup();
}

void Director::applySceneChange() {
    Scene* top = stack_.empty() ? nullptr : stack_.back().get();
    // Only the final top counts, so a push followed by a pop in the same frame causes no exit or
    // enter.
    if (top == running_.get()) return;
    RefPtr<Scene> old = running_;
    if (old) {
        old->onExitStarting();
        note("exit", old.get());
        old->onExit();
        // A scene that was merely covered is still on the stack and exits without cleanup, ready
        // to enter again.
        if (!onStack(old.get())) {
            note("cleanup", old.get());
            old->cleanup();
        }
    }
    // The director's reference to a scene off the stack goes before the next one enters. The
    // exit may have changed the stack; whatever is on top now enters.
    running_ = RefPtr<Scene>();
    old = RefPtr<Scene>();
    running_ = stack_.empty() ? RefPtr<Scene>() : stack_.back();
    // running_ is set before the enter hooks run, so a scene request made inside them waits for
    // the next tick.
    if (Scene* entering = running_.get()) {
        note("enter", entering);
        entering->onEnter();
        entering->onEnterFinished();
    }
}

void Director::carryOutEnd() {
    RefPtr<Scene> old = running_;
    if (old) {
        old->onExitStarting();
        note("exit", old.get());
        old->onExit();
        note("cleanup", old.get());
        old->cleanup();
    }
    running_ = RefPtr<Scene>();
    // Kept only for comparison, never dereferenced, as the scene may be destroyed on the next
    // line. The loop below uses it to avoid cleaning up the exited scene twice.
    const Scene* exited = old.get();
    old = RefPtr<Scene>();
    // Released from the top down. Covered scenes are off the stage already; their paused timers
    // and actions go too.
    std::vector<RefPtr<Scene>> stack;
    // The entries move to a local vector, so a scene request made during a cleanup cannot disturb
    // the loop.
    stack.swap(stack_);
    while (!stack.empty()) {
        RefPtr<Scene> scene = stack.back();
        stack.pop_back();
        if (scene.get() == exited) continue;
        note("cleanup", scene.get());
        scene->cleanup();
    }
    loopRunning_ = false;
    ended_ = true;
}

// Frames

bool Director::tick(float dt) {
    if (!checkMainThread("Director::tick")) return false;
    // Reading and clearing in one atomic step loses no request from another thread. The test comes
    // before the loop check so that an end is carried out even while the loop is stopped.
    if (endRequested_.exchange(false)) {
        carryOutEnd();
        return false;
    }
    if (!loopRunning_) return false;
    ++frameCount_;
    totalTime_ += dt;
    Clock::frame(dt);  // a clock linked to frames moves with engine time
    // Pausing skips only the scheduler; the frame count, total time and linked clock have already
    // moved on.
    if (!paused_) Scheduler::shared().update(dt);
    applySceneChange();
    // The sink gets null while no scene has entered.
    if (sink_) sink_(running_.get());
    // Because of the copy, a hook removed by an earlier hook still runs once in this tick, and an
    // added one starts with the next.
    const std::vector<Hook> hooks = hooks_;  // a hook may add or remove hooks
    AudioPlayer::shared().advance(dt);
    for (const Hook& h : hooks) h.hook(dt);
    // Drained last, so that objects left to the pool during the tick last through the sink and the
    // hooks. A refused tick returns before this and leaves the pool alone.
    ReleasePool::shared().drain();
    return true;
}

bool Director::tick() { return tick(static_cast<float>(frameInterval_)); }

bool Director::runFor(double seconds, float dt) {
    if (dt <= 0) {
        log("Director::runFor: invalid dt %g", dt);
        return false;
    }
    double elapsed = 0;
    // The slack absorbs rounding in the summed steps. For 1 second at 0.01f, 100 ticks add up to
    // about 0.99999998, and without it a 101st tick would run.
    while (elapsed < seconds - 1e-6) {
        if (!tick(dt)) return false;
        elapsed += dt;
    }
    return true;
}

void Director::setRenderSink(RenderSink sink) { sink_ = std::move(sink); }

// Ids start at 1 and are not reused, even after a reset, so removing with an old id does nothing.
int Director::addTickHook(TickHook hook) {
    int id = ++nextHookId_;
    hooks_.push_back({id, std::move(hook)});
    return id;
}

void Director::removeTickHook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }),
                 hooks_.end());
}

// Services

Scheduler& Director::scheduler() { return Scheduler::shared(); }
ActionManager& Director::actionManager() { return ActionManager::shared(); }
TouchDispatcher& Director::touchDispatcher() { return TouchDispatcher::shared(); }
BackKeyDispatcher& Director::backKeyDispatcher() { return BackKeyDispatcher::shared(); }
TextureCache& Director::textureCache() { return TextureCache::shared(); }

// Test controls

std::vector<Scene*> Director::sceneStack() const {
    std::vector<Scene*> out;
    for (const auto& scene : stack_) out.push_back(scene.get());
    return out;
}

bool Director::hasPendingSceneChange() const {
    Scene* top = stack_.empty() ? nullptr : stack_.back().get();
    return endRequested_.load() || top != running_.get();
}

// Scenes are torn down before the defaults are restored, because carrying out the end stops the
// loop and marks the director as ended. The trace is cleared last to drop the entries of that
// teardown. Tick hooks stay registered.
void Director::resetForTests() {
    setMainThread();
    endRequested_.store(false);
    if (running_ || !stack_.empty()) carryOutEnd();
    view_ = nullptr;
    contentScale_ = 1.0f;
    Texture::setContentScale(1.0f);
    frameInterval_ = 1.0 / 60.0;
    pvrAlphaPremultiplied_ = false;
    paused_ = false;
    loopRunning_ = true;
    ended_ = false;
    sink_ = nullptr;
    tellFrames();  // a test may have given the message box another frame source
    frameCount_ = 0;
    totalTime_ = 0;
    trace_.clear();
}

}  // namespace engine
