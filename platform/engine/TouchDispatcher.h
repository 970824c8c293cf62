#pragma once
// Delivers touches to registered handlers. Targeted handlers claim single touches in their
// touchBegan and then hear only those; group handlers hear every touch that no swallowing owner
// took (a touch swallowed at its begin never reaches them, to its end). Lower priorities are
// asked first and, among equal priorities, the newest registration first, so a dialog stacked
// on another dialog is the modal one.
//
// Handlers are reference-counted objects that also implement one of the handler interfaces; the
// dispatcher retains them while they are registered and during each call. A handler removed
// during a dispatch hears nothing more in it; one added during a dispatch hears the next event.
// Touches are injected between ticks, in design coordinates (the host converts pixels through
// View::screenToDesign). Main thread only.

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/RefCounted.h"
#include "engine/Touch.h"

namespace engine {

using TouchSet = std::vector<Touch*>;

class TargetedTouchHandler {
public:
    virtual ~TargetedTouchHandler() = default;
    virtual bool touchBegan(Touch* touch) = 0;  // true claims the touch
    virtual void touchMoved(Touch* touch) { (void)touch; }
    virtual void touchEnded(Touch* touch) { (void)touch; }
    virtual void touchCancelled(Touch* touch) { (void)touch; }
};

class GroupTouchHandler {
public:
    virtual ~GroupTouchHandler() = default;
    virtual void touchesBegan(const TouchSet& touches) { (void)touches; }
    virtual void touchesMoved(const TouchSet& touches) { (void)touches; }
    virtual void touchesEnded(const TouchSet& touches) { (void)touches; }
    virtual void touchesCancelled(const TouchSet& touches) { (void)touches; }
};

class TouchDispatcher {
public:
    static TouchDispatcher& shared();  // never destroyed

    // T derives from RefCounted and from the handler interface. A repeat registration of the
    // same object in the same kind is ignored.
    template <class T>
    void addTargeted(T* handler, int priority, bool swallows) {
        addTargetedHandler(handler, handler, priority, swallows);
    }
    template <class T>
    void addGroup(T* handler, int priority) {
        addGroupHandler(handler, handler, priority);
    }
    void addTargetedHandler(RefCounted* owner, TargetedTouchHandler* handler, int priority, bool swallows);
    void addGroupHandler(RefCounted* owner, GroupTouchHandler* handler, int priority);
    void remove(RefCounted* owner);  // both kinds
    void removeAll();
    void setPriority(RefCounted* owner, int priority);  // keeps its place among equals by age
    // Removes the owner, then calls addAgain (which registers it anew, perhaps at another
    // priority or swallowing); the touches its targeted handler owned stay its own to their end.
    void reregister(RefCounted* owner, const std::function<void()>& addAgain);

    bool isRegistered(RefCounted* owner) const;
    int priorityOf(RefCounted* owner) const;  // 0 when not registered

    // Phase injection, one event per call, the touches in the order given.
    struct TouchPoint {
        int id;
        Point location;
    };
    void injectBegan(const std::vector<TouchPoint>& touches);
    void injectMoved(const std::vector<TouchPoint>& touches);
    void injectEnded(const std::vector<TouchPoint>& touches);
    void injectCancelled(const std::vector<TouchPoint>& touches);
    void tap(const Point& location, int id = 0);                            // began, ended
    void drag(const Point& from, const Point& to, int steps = 4, int id = 0);  // began, steps moves, ended
    void systemCancel();  // cancels every active touch, as when the system takes the screen

    // Test controls.
    int activeTouchCount() const { return static_cast<int>(active_.size()); }
    struct Delivery {
        std::string phase;  // "began", "moved", "ended", "cancelled"
        bool group;
        RefCounted* handler;
        std::vector<int> touchIds;
        bool claimed;  // for a targeted began: what touchBegan answered
    };
    // The most recent deliveries, oldest first: at least the last kDeliveriesKept.
    static constexpr size_t kDeliveriesKept = 4096;
    const std::vector<Delivery>& deliveryLog() const { return log_; }
    void clearDeliveryLog() { log_.clear(); }
    void resetForTests();  // drops every handler, touch and log entry

private:
    TouchDispatcher() = default;

    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Entry {
        RefPtr<RefCounted> owner;
        TargetedTouchHandler* targeted = nullptr;
        GroupTouchHandler* group = nullptr;
        int priority = 0;
        long order = 0;  // registration number; newer first among equal priorities
        bool swallows = false;
        bool removed = false;
        std::vector<int> claimed;  // ids of the touches this targeted handler owns
    };
    using EntryList = std::vector<std::shared_ptr<Entry>>;

    void addEntry(EntryList& list, RefCounted* owner, bool hasHandler, int priority, std::shared_ptr<Entry> entry,
                  const char* operation);
    void insertSorted(EntryList& list, std::shared_ptr<Entry> entry);
    void resort(EntryList& list);
    void dispatch(Phase phase, const std::vector<TouchPoint>& points);
    Entry* find(const EntryList& list, RefCounted* owner) const;

    EntryList targeted_;
    EntryList groups_;
    std::map<int, RefPtr<Touch>> active_;
    std::set<int> swallowed_;  // active touches that a swallowing handler claimed at their begin
    long nextOrder_ = 0;
    std::vector<Delivery> log_;
    int dispatchDepth_ = 0;  // dispatches under way on the main thread
};

}  // namespace engine
