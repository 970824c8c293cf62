/*
 * Routes injected touch events through two sorted lists of handlers, targeted ones first and then
 * groups. The inject calls and their tap, drag and systemCancel wrappers end in dispatch(), which
 * updates the active touches, copies both lists and walks the copies. The copies share their
 * entries with the live lists, so a removal made inside a callback shows at once through the
 * entry's removed flag, while additions and new priorities wait for the next event. Which handler
 * owns a touch is kept as ids in its entry, and those ids are cleared when the touch ends or is
 * cancelled.
 */
#include "engine/TouchDispatcher.h"

#include <algorithm>
#include <cstddef>

#include "engine/Log.h"
#include "engine/Threads.h"

namespace engine {
namespace {


// Indexed by the numeric value of Phase, so the names must stay in the order of that enum.
const char* phaseName(int phase) {
    static const char* names[] = {"began", "moved", "ended", "cancelled"};
    return names[phase];
}

}  // namespace

TouchDispatcher& TouchDispatcher::shared() {
    static TouchDispatcher* dispatcher = new TouchDispatcher;
    return *dispatcher;
}

// The result points into an entry owned by the list, so it is good only while some list or
// snapshot still holds that entry.
TouchDispatcher::Entry* TouchDispatcher::find(const EntryList& list, RefCounted* owner) const {
    for (const auto& entry : list)
        if (entry->owner.get() == owner) return entry.get();
    return nullptr;
}

void TouchDispatcher::insertSorted(EntryList& list, std::shared_ptr<Entry> entry) {
    list.push_back(std::move(entry));
    resort(list);
}

// Entries (priority 0, order 1), (0, 2) and (-1, 3) sort to orders 3, 2, 1: the lower priority
// leads, then the newer registration.
void TouchDispatcher::resort(EntryList& list) {
    std::stable_sort(list.begin(), list.end(), [](const std::shared_ptr<Entry>& a, const std::shared_ptr<Entry>& b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->order > b->order;
    });
}

// Owner and handler are normally one object seen through two types: the first is what gets
// retained and compared, the second is what gets called.
void TouchDispatcher::addTargetedHandler(RefCounted* owner, TargetedTouchHandler* handler, int priority,
                                         bool swallows) {
    auto entry = std::make_shared<Entry>();
    entry->targeted = handler;
    entry->swallows = swallows;
    addEntry(targeted_, owner, handler != nullptr, priority, std::move(entry), "TouchDispatcher::addTargeted");
}

void TouchDispatcher::addGroupHandler(RefCounted* owner, GroupTouchHandler* handler, int priority) {
    auto entry = std::make_shared<Entry>();
    entry->group = handler;
    addEntry(groups_, owner, handler != nullptr, priority, std::move(entry), "TouchDispatcher::addGroup");
}

void TouchDispatcher::addEntry(EntryList& list, RefCounted* owner, bool hasHandler, int priority,
                               std::shared_ptr<Entry> entry, const char* operation) {
    if (!checkMainThread(operation)) return;
    if (!owner || !hasHandler) {
        assertLog(false, format("%s with a null handler", operation).c_str());
        return;
    }
    // A repeat leaves the first registration as it was, so its priority and swallowing do not
    // change; reregister() is the way to replace them.
    if (find(list, owner)) return;
    entry->owner = RefPtr<RefCounted>(owner);
    entry->priority = priority;
    entry->order = ++nextOrder_;
    insertSorted(list, std::move(entry));
}

void TouchDispatcher::remove(RefCounted* owner) {
    if (!checkMainThread("TouchDispatcher::remove") || !owner) return;
    // The list's reference goes now; a dispatch in progress keeps its own until it ends.
    EntryList dropped;
    for (EntryList* list : {&targeted_, &groups_}) {
        auto it = std::stable_partition(list->begin(), list->end(),
                                        [owner](const std::shared_ptr<Entry>& e) { return e->owner.get() != owner; });
        for (auto d = it; d != list->end(); ++d) {
            (*d)->removed = true;
            dropped.push_back(*d);
        }
        list->erase(it, list->end());
    }
}

void TouchDispatcher::removeAll() {
    if (!checkMainThread("TouchDispatcher::removeAll")) return;
    EntryList dropped;
    for (EntryList* list : {&targeted_, &groups_}) {
        for (auto& entry : *list) {
            entry->removed = true;
            dropped.push_back(entry);
        }
        list->clear();
    }
}

// The order number is untouched, so among its new equals the handler still ranks by when it
// registered.
void TouchDispatcher::setPriority(RefCounted* owner, int priority) {
    if (!checkMainThread("TouchDispatcher::setPriority")) return;
    for (EntryList* list : {&targeted_, &groups_}) {
        if (Entry* entry = find(*list, owner)) {
            entry->priority = priority;
            resort(*list);
        }
    }
}

void TouchDispatcher::reregister(RefCounted* owner, const std::function<void()>& addAgain) {
    if (!checkMainThread("TouchDispatcher::reregister") || !owner) return;
    // The list may hold the last reference; without this one, remove() could destroy the owner
    // before addAgain runs.
    RefPtr<RefCounted> keep(owner);
    std::vector<int> claimed;
    if (Entry* entry = find(targeted_, owner)) claimed = entry->claimed;
    remove(owner);
    addAgain();
    // The new entry starts with no claims, so the saved ids are put back. If addAgain registers no
    // targeted handler, they are dropped.
    if (Entry* entry = find(targeted_, owner)) entry->claimed = claimed;
}

bool TouchDispatcher::isRegistered(RefCounted* owner) const {
    return find(targeted_, owner) || find(groups_, owner);
}

// An owner in both lists reports its targeted priority. A result of 0 can also be a real priority,
// so isRegistered() is what tells the two apart.
int TouchDispatcher::priorityOf(RefCounted* owner) const {
    if (Entry* entry = find(targeted_, owner)) return entry->priority;
    if (Entry* entry = find(groups_, owner)) return entry->priority;
    return 0;
}

void TouchDispatcher::injectBegan(const std::vector<TouchPoint>& touches) { dispatch(Phase::Began, touches); }
void TouchDispatcher::injectMoved(const std::vector<TouchPoint>& touches) { dispatch(Phase::Moved, touches); }
void TouchDispatcher::injectEnded(const std::vector<TouchPoint>& touches) { dispatch(Phase::Ended, touches); }
void TouchDispatcher::injectCancelled(const std::vector<TouchPoint>& touches) {
    dispatch(Phase::Cancelled, touches);
}

void TouchDispatcher::tap(const Point& location, int id) {
    injectBegan({{id, location}});
    injectEnded({{id, location}});
}

// From x 0 to 100 in 4 steps the moves land on 25, 50, 75 and 100, and the end repeats 100 with a
// zero delta. With steps at 0 or below there are no moves and the end jumps straight to the
// target.
void TouchDispatcher::drag(const Point& from, const Point& to, int steps, int id) {
    injectBegan({{id, from}});
    for (int i = 1; i <= steps; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(steps);
        injectMoved({{id, Point(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f)}});
    }
    injectEnded({{id, to}});
}

void TouchDispatcher::systemCancel() {
    // Collected first because dispatch() erases from active_.
    std::vector<TouchPoint> all;
    for (const auto& [id, touch] : active_) all.push_back({id, touch->location()});
    if (!all.empty()) dispatch(Phase::Cancelled, all);
}

void TouchDispatcher::dispatch(Phase phase, const std::vector<TouchPoint>& points) {
    if (!checkMainThread("TouchDispatcher touch injection")) return;
    // The log keeps the most recent deliveries. It is trimmed only between dispatches: one under
    // way (a handler may inject touches itself) completes its records by index.
    if (dispatchDepth_ == 0 && log_.size() > 2 * kDeliveriesKept)
        log_.erase(log_.begin(), log_.end() - static_cast<std::ptrdiff_t>(kDeliveriesKept));
    ++dispatchDepth_;
    // Restores the depth on every way out, including the early return when no touch is accepted.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{dispatchDepth_};
    const int phaseIndex = static_cast<int>(phase);
    std::vector<RefPtr<Touch>> touches;
    for (const TouchPoint& point : points) {
        auto it = active_.find(point.id);
        if (phase == Phase::Began) {
            if (it != active_.end()) {
                log("touch %d began while it is down; ignored", point.id);
                continue;
            }
            auto touch = RefPtr<Touch>::adopt(new Touch(point.id, point.location));
            // Active before any handler runs, so a second begin with this id, in the same event or
            // injected by a handler, is ignored.
            active_[point.id] = touch;
            touches.push_back(touch);
        } else {
            if (it == active_.end()) {
                log("touch %d %s without a begin; ignored", point.id, phaseName(phaseIndex));
                continue;
            }
            // Every touch of the event is moved before the first callback, so handlers see all
            // fingers at their new places.
            it->second->moveTo(point.location);
            touches.push_back(it->second);
        }
    }
    if (touches.empty()) return;

    // Snapshots: they keep every handler of this event alive until the event is over.
    const EntryList targeted = targeted_;
    const EntryList groups = groups_;
    TouchSet remaining;
    for (const RefPtr<Touch>& touch : touches) {
        const int id = touch->id();
        bool swallowed = false;
        for (const auto& entry : targeted) {
            if (entry->removed) continue;
            const bool swallows = entry->swallows;
            if (phase == Phase::Began) {
                size_t record = log_.size();
                log_.push_back({phaseName(phaseIndex), false, entry->owner.get(), {id}, false});
                bool claim = entry->targeted->touchBegan(touch.get());
                // The callback may have grown the log, which invalidates references, or cleared
                // it, hence an index and a bounds check.
                if (record < log_.size()) log_[record].claimed = claim;
                if (!claim) continue;
                // A handler that registered anew inside its touchBegan owns the touch under its
                // new registration.
                Entry* owner = entry->removed ? find(targeted_, entry->owner.get()) : entry.get();
                // Null when the handler unregistered itself in touchBegan: nobody owns the touch
                // then, but it still counts as swallowed below.
                if (owner) owner->claimed.push_back(id);
                swallowed = swallows;
            } else {
                auto& claimed = entry->claimed;
                auto owned = std::find(claimed.begin(), claimed.end(), id);
                if (owned == claimed.end()) continue;
                // Released before the callback, so a handler that reregisters while ending does
                // not carry the finished id along.
                if (phase == Phase::Ended || phase == Phase::Cancelled) claimed.erase(owned);
                log_.push_back({phaseName(phaseIndex), false, entry->owner.get(), {id}, true});
                if (phase == Phase::Moved) entry->targeted->touchMoved(touch.get());
                else if (phase == Phase::Ended) entry->targeted->touchEnded(touch.get());
                else entry->targeted->touchCancelled(touch.get());
                swallowed = swallows;
            }
            // A claim without swallowing lets the touch go on to later targeted handlers and to
            // the groups.
            if (swallowed) break;
        }
        // A touch swallowed at its begin stays away from the group handlers to its end, even
        // when its owner has gone meanwhile.
        if (phase == Phase::Began && swallowed) swallowed_.insert(id);
        if (!swallowed && !swallowed_.count(id)) remaining.push_back(touch.get());
    }

    if (!remaining.empty()) {
        std::vector<int> ids;
        for (Touch* touch : remaining) ids.push_back(touch->id());
        for (const auto& entry : groups) {
            if (entry->removed) continue;
            log_.push_back({phaseName(phaseIndex), true, entry->owner.get(), ids, false});
            switch (phase) {
                case Phase::Began: entry->group->touchesBegan(remaining); break;
                case Phase::Moved: entry->group->touchesMoved(remaining); break;
                case Phase::Ended: entry->group->touchesEnded(remaining); break;
                case Phase::Cancelled: entry->group->touchesCancelled(remaining); break;
            }
        }
    }

    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        for (const RefPtr<Touch>& touch : touches) {
            active_.erase(touch->id());
            swallowed_.erase(touch->id());
            // Catches claims the loop above never reached, for example when a swallowing owner was
            // moved ahead of another claimant. A leftover id would hand that handler a later
            // finger it never claimed.
            for (const auto& entry : targeted_) {
                auto& claimed = entry->claimed;
                claimed.erase(std::remove(claimed.begin(), claimed.end(), touch->id()), claimed.end());
            }
        }
    }
}

// dispatchDepth_ is left alone, since a dispatch under way still decrements it when it leaves.
void TouchDispatcher::resetForTests() {
    removeAll();
    active_.clear();
    swallowed_.clear();
    log_.clear();
    nextOrder_ = 0;
}

}  // namespace engine
