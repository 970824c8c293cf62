#include "engine/ActionManager.h"

#include <algorithm>
#include <cstdint>

#include "engine/Action.h"
#include "engine/ActionKind.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

struct ActionManager::Record {
    static constexpr size_t kNoSlot = SIZE_MAX;

    RefPtr<Action> action;
    TargetEntry* entry = nullptr;
    size_t slot = kNoSlot;   // its step in the snapshot
    bool removed = false;
    ActionKind kind = ActionKind::Virtual;
    bool repeats = false;      // a RepeatForever around a leaf of that kind
    Action* inner = nullptr;   // that leaf
};

struct ActionManager::TargetEntry {
    RefPtr<Node> target;
    bool paused = false;
    bool removed = false;
    std::vector<std::unique_ptr<Record>> records;
};

// A record and what its step needs, copied when the snapshot is built and kept current.
struct ActionManager::Step {
    static constexpr uint8_t kRemoved = 1;    // the record may be gone
    static constexpr uint8_t kPaused = 2;
    static constexpr uint8_t kReclassed = 4;  // its kind changed: stepped alone until the rebuild

    Record* record;
    Action* leaf;   // the action whose time advances: the action, or the repeated inner leaf
    ActionKind kind;
    bool repeats;
    uint8_t off;    // kRemoved, kPaused, kReclassed
    uint32_t run;   // for a leaf: how many steps from this one hold the same kind and repeats
};

ActionManager& ActionManager::shared() {
    static ActionManager* manager = new ActionManager;
    return *manager;
}

// A RepeatForever is stepped directly only around a leaf, which cannot stop it.
void ActionManager::classify(Record& record) {
    Action* action = record.action.get();
    record.kind = actionKindOf(*action);
    record.repeats = false;
    record.inner = nullptr;
    if (record.kind != ActionKind::RepeatForever) return;
    Action* inner = static_cast<RepeatForever*>(action)->inner_;
    ActionKind innerKind = actionKindOf(*inner);
    if (!isLeafKind(innerKind)) {
        record.kind = ActionKind::Virtual;
        return;
    }
    record.kind = innerKind;
    record.repeats = true;
    record.inner = inner;
}

// Steps the run of steps from `s` that hold leaves of type T (alone or repeated), which call no
// outside code; returns the first step after the run. What each does is what step() and
// isDone() do, or RepeatForever::step around the leaf, with the update called directly.
template <class T>
ActionManager::Step* ActionManager::stepRun(Step* s, float dt) {
    const bool repeats = s->repeats;
    const double time = Action::stepTime(dt);
    for (Step* const end = s + s->run; s != end; ++s) {
        if (s->off) {
            if (s->off == Step::kReclassed) stepOne(*s, dt);
            continue;
        }
        Action* leaf = s->leaf;
        bool reachedEnd = false;
        const float t = leaf->advance(time, reachedEnd);
        static_cast<T*>(leaf)->T::update(t);
        if (!reachedEnd) continue;
        if (repeats)
            static_cast<RepeatForever*>(s->record->action.get())->restartInner();
        else
            dropRecord(s->record->entry, s->record, true);
    }
    return s;
}

// One step of any kind. A virtual step or a sequence's may call outside code, which may drop
// the record during it.
void ActionManager::stepOne(const Step& s, float dt) {
    Action* leaf = s.leaf;
    bool done = false;
    if (s.kind == ActionKind::Virtual || s.kind == ActionKind::RepeatForever) {
        leaf->step(dt);
        done = !(s.off & Step::kRemoved) && leaf->isDone();
    } else {
        const float t = leaf->advance(Action::stepTime(dt), done);
        updateAs(leaf, s.kind, t);
        if (s.off & Step::kRemoved) return;
        if (s.kind == ActionKind::Sequence) done = leaf->reachedEnd();
        if (s.repeats) {
            if (done) static_cast<RepeatForever*>(s.record->action.get())->restartInner();
            return;
        }
    }
    if (done) dropRecord(s.record->entry, s.record, true);
}

ActionManager::TargetEntry* ActionManager::entryFor(Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::add(Action* action, Node* target, bool paused) {
    if (!assertLog(action && target, "ActionManager::add: null action or target")) return;
    if (!assertLog(!action->managed_, "ActionManager::add: the action is already running")) return;
    TargetEntry* entry = entryFor(target);
    if (!entry) {
        entries_.push_back(std::make_unique<TargetEntry>());
        entry = entries_.back().get();
        entry->target = target;
        entry->paused = paused;
        byTarget_[target] = entry;
    }
    auto record = std::make_unique<Record>();
    record->action = action;
    record->entry = entry;
    classify(*record);
    action->managed_ = true;
    entry->records.push_back(std::move(record));
    snapshotStale_ = true;
    action->start(target);
}

void ActionManager::dropRecord(TargetEntry* entry, Record* record, bool stop) {
    if (record->removed) return;
    record->removed = true;
    if (record->slot != Record::kNoSlot) snapshot_[record->slot].off |= Step::kRemoved;
    RefPtr<Action> action = record->action;   // alive through its stop()
    auto it = std::find_if(entry->records.begin(), entry->records.end(),
                           [&](const std::unique_ptr<Record>& r) { return r.get() == record; });
    if (it != entry->records.end()) {
        std::unique_ptr<Record> owned = std::move(*it);
        entry->records.erase(it);
        if (inUpdate_) deadRecords_.push_back(std::move(owned));
    }
    action->managed_ = false;
    if (stop) action->stop();
    forgetIfEmpty(entry);
}

void ActionManager::forgetIfEmpty(TargetEntry* entry) {
    if (!entry->records.empty() || entry->removed) return;
    // The mark makes update() skip the entry and a second call return early. Once the map forgets
    // the target, a later add() builds a fresh entry.
    entry->removed = true;
    byTarget_.erase(entry->target.get());
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const std::unique_ptr<TargetEntry>& e) { return e.get() == entry; });
    if (it == entries_.end()) return;
    std::unique_ptr<TargetEntry> owned = std::move(*it);
    entries_.erase(it);
    // Outside an update the target may be released now; inside, at the end of the update.
    if (inUpdate_) deadEntries_.push_back(std::move(owned));
}

void ActionManager::removeAllFrom(Node* target) {
    TargetEntry* first = entryFor(target);
    if (!first) return;
    // The entry may hold the last reference to the target, which the loop below still needs as its
    // lookup key.
    RefPtr<Node> keep(target);
    // A copy, because dropRecord() erases from the entry's own list. A new action added by some
    // stop() is not in the copy and stays.
    std::vector<RefPtr<Action>> actions;
    for (auto& r : first->records) actions.push_back(r->action);
    // The entry goes away with its last record, so it is looked up again each time.
    for (const RefPtr<Action>& action : actions) {
        TargetEntry* entry = entryFor(target);
        if (!entry) break;
        for (auto& r : entry->records)
            if (r->action.get() == action.get()) {
                dropRecord(entry, r.get(), true);
                // dropRecord() has changed the vector being iterated, so the loop must end here.
                break;
            }
    }
}

void ActionManager::remove(Action* action) {
    if (!action || !action->managed_) return;
    for (auto& e : entries_)
        for (auto& r : e->records)
            if (r->action.get() == action) {
                dropRecord(e.get(), r.get(), true);
                return;
            }
}

// Takes only the first match in order of adding; others with the same tag keep running. Untagged
// actions share kInvalidTag, so passing -1 removes the first of those.
void ActionManager::removeByTag(int tag, Node* target) {
    TargetEntry* entry = entryFor(target);
    if (!entry) return;
    for (auto& r : entry->records)
        if (r->action->tag() == tag) {
            dropRecord(entry, r.get(), true);
            return;
        }
}

// The pointer is borrowed: the caller must retain it to keep it past the action's removal.
Action* ActionManager::actionByTag(int tag, Node* target) const {
    TargetEntry* entry = entryFor(target);
    if (!entry) return nullptr;
    for (auto& r : entry->records)
        if (r->action->tag() == tag) return r->action.get();
    return nullptr;
}

int ActionManager::actionCount(Node* target) const {
    TargetEntry* entry = entryFor(target);
    return entry ? static_cast<int>(entry->records.size()) : 0;
}

void ActionManager::pauseTarget(Node* target) {
    TargetEntry* entry = entryFor(target);
    if (!entry || entry->paused) return;
    entry->paused = true;
    markPaused(entry);
}

void ActionManager::resumeTarget(Node* target) {
    TargetEntry* entry = entryFor(target);
    if (!entry || !entry->paused) return;
    entry->paused = false;
    markPaused(entry);
}

void ActionManager::markPaused(TargetEntry* entry) {
    for (auto& r : entry->records)
        if (r->slot != Record::kNoSlot) {
            Step& step = snapshot_[r->slot];
            step.off = entry->paused ? (step.off | Step::kPaused) : (step.off & ~Step::kPaused);
        }
}

void ActionManager::innerReplaced(Action* repeat) {
    if (!repeat || !repeat->managed_) return;
    for (auto& e : entries_)
        for (auto& r : e->records)
            if (r->action.get() == repeat) {
                classify(*r);
                if (r->slot == Record::kNoSlot) return;
                // Its step leaves its run, if any; the next update sorts the runs again.
                Step& step = snapshot_[r->slot];
                step.kind = r->kind;
                step.repeats = r->repeats;
                step.leaf = r->repeats ? r->inner : r->action.get();
                step.off |= Step::kReclassed;
                snapshotStale_ = true;
                return;
            }
}

bool ActionManager::isTargetPaused(Node* target) const {
    TargetEntry* entry = entryFor(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    if (inUpdate_) {
        assertLog(false, "ActionManager::update called inside its own update");
        return;
    }
    inUpdate_ = true;
    // The snapshot is rebuilt only after a change: an action added during this update waits for
    // the next one.
    if (snapshotStale_) rebuildSnapshot();

    // Records and entries dropped during this update stay allocated, with their references to
    // the action and the target, until its end: a target removed in its own step outlives it.
    // The snapshot itself does not change size before the next update.
    Step* s = snapshot_.data();
    Step* const end = s + snapshot_.size();
    while (s != end) {
        if (s->off) {
            if (s->off == Step::kReclassed) stepOne(*s, dt);
            ++s;
            continue;
        }
        switch (s->kind) {
            case ActionKind::Sequence: {
                // What step() and isDone() do; its children may drop it.
                auto* sequence = static_cast<Sequence*>(s->leaf);
                sequence->Sequence::update(sequence->advance(dt));
                if (!(s->off & Step::kRemoved) && sequence->reachedEnd()) dropRecord(s->record->entry, s->record, true);
                ++s;
                break;
            }
            case ActionKind::Virtual:
            case ActionKind::RepeatForever: stepOne(*s, dt); ++s; break;
            case ActionKind::Delay: s = stepRun<Delay>(s, dt); break;
            case ActionKind::MoveBy: s = stepRun<MoveBy>(s, dt); break;
            case ActionKind::JumpBy: s = stepRun<JumpBy>(s, dt); break;
            case ActionKind::JumpTo: s = stepRun<JumpTo>(s, dt); break;
            case ActionKind::ScaleTo: s = stepRun<ScaleTo>(s, dt); break;
            case ActionKind::RotateBy: s = stepRun<RotateBy>(s, dt); break;
            case ActionKind::RotateTo: s = stepRun<RotateTo>(s, dt); break;
            case ActionKind::FadeIn: s = stepRun<FadeIn>(s, dt); break;
            case ActionKind::FadeOut: s = stepRun<FadeOut>(s, dt); break;
            case ActionKind::Blink: s = stepRun<Blink>(s, dt); break;
        }
    }

    inUpdate_ = false;
    if (deadRecords_.empty() && deadEntries_.empty()) return;
    // Released last: a target or action may die here, and its destructor may call back in.
    std::vector<std::unique_ptr<Record>> records;
    std::vector<std::unique_ptr<TargetEntry>> entries;
    records.swap(deadRecords_);
    entries.swap(deadEntries_);
}

void ActionManager::rebuildSnapshot() {
    snapshot_.clear();
    for (auto& e : entries_)
        for (auto& r : e->records) {
            r->slot = snapshot_.size();
            Action* leaf = r->repeats ? r->inner : r->action.get();
            snapshot_.push_back({r.get(), leaf, r->kind, r->repeats,
                                 e->paused ? Step::kPaused : uint8_t{0}, 1});
        }
    // Runs of leaves of one kind, alone or repeated, are stepped by one loop each.
    for (size_t i = snapshot_.size(); i-- > 1;) {
        const Step& next = snapshot_[i];
        Step& step = snapshot_[i - 1];
        if (isLeafKind(step.kind) && step.kind == next.kind && step.repeats == next.repeats) step.run = next.run + 1;
    }
    snapshotStale_ = false;
}

std::vector<Action*> ActionManager::actionsOf(Node* target) const {
    std::vector<Action*> out;
    if (TargetEntry* entry = entryFor(target))
        for (auto& r : entry->records) out.push_back(r->action.get());
    return out;
}

bool ActionManager::stepsDirectly(Action* action) const {
    if (!action || !action->managed_) return false;
    for (auto& e : entries_)
        for (auto& r : e->records)
            if (r->action.get() == action) return r->kind != ActionKind::Virtual;
    return false;
}

void ActionManager::resetForTests() {
    std::vector<std::unique_ptr<TargetEntry>> entries;
    entries.swap(entries_);
    byTarget_.clear();
    for (auto& e : entries)
        for (auto& r : e->records) r->action->managed_ = false;
    deadRecords_.clear();
    deadEntries_.clear();
    snapshot_.clear();
    snapshotStale_ = true;
    inUpdate_ = false;
}

}  // namespace engine
