#include "engine/ActionManager.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>

#include "engine/Action.h"
#include "engine/ActionsComposite.h"
#include "engine/ActionsInterval.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

enum class ActionManager::Kind : uint8_t {
    Virtual,    // any other action, or a subclass of a built-in kind
    Sequence,   // its update may call outside code
    // Leaves: their updates set node properties and call nothing else.
    Delay,
    MoveBy,
    JumpBy,
    JumpTo,
    ScaleTo,
    RotateBy,
    RotateTo,
    FadeIn,
    FadeOut,
    Blink,
    RepeatForever,   // only as kindOf's answer: a record holds the kind of the inner leaf
};

struct ActionManager::Record {
    static constexpr size_t kNoSlot = SIZE_MAX;

    RefPtr<Action> action;
    TargetEntry* entry = nullptr;
    size_t slot = kNoSlot;   // its step in the snapshot
    bool removed = false;
    Kind kind = Kind::Virtual;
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
    static constexpr uint8_t kRemoved = 1;   // the record may be gone
    static constexpr uint8_t kPaused = 2;

    Record* record;
    Action* action;
    Action* leaf;   // the action whose time advances: the action, or the repeated inner leaf
    Kind kind;
    bool repeats;
    uint8_t off;    // kRemoved, kPaused
};

ActionManager& ActionManager::shared() {
    static ActionManager* manager = new ActionManager;
    return *manager;
}

ActionManager::Kind ActionManager::kindOf(const Action& action) {
    static const struct {
        const std::type_info& type;
        Kind kind;
    } kinds[] = {
        {typeid(RotateBy), Kind::RotateBy}, {typeid(ScaleTo), Kind::ScaleTo},
        {typeid(MoveBy), Kind::MoveBy},     {typeid(Delay), Kind::Delay},
        {typeid(Sequence), Kind::Sequence}, {typeid(RepeatForever), Kind::RepeatForever},
        {typeid(JumpBy), Kind::JumpBy},     {typeid(JumpTo), Kind::JumpTo},
        {typeid(RotateTo), Kind::RotateTo}, {typeid(FadeIn), Kind::FadeIn},
        {typeid(FadeOut), Kind::FadeOut},   {typeid(Blink), Kind::Blink},
    };
    const std::type_info& type = typeid(action);
    for (const auto& k : kinds)
        if (type == k.type) return k.kind;
    return Kind::Virtual;
}

// A RepeatForever is stepped directly only around a leaf, which cannot stop it.
void ActionManager::classify(Record& record) {
    Action* action = record.action.get();
    record.kind = kindOf(*action);
    record.repeats = false;
    record.inner = nullptr;
    if (record.kind != Kind::RepeatForever) return;
    Action* inner = static_cast<RepeatForever*>(action)->inner_;
    Kind innerKind = kindOf(*inner);
    if (innerKind == Kind::Virtual || innerKind == Kind::Sequence || innerKind == Kind::RepeatForever) {
        record.kind = Kind::Virtual;
        return;
    }
    record.kind = innerKind;
    record.repeats = true;
    record.inner = inner;
}

// What step() and isDone() do for a leaf of type T, or RepeatForever::step around one, with the
// update called directly; true when the record is done.
template <class T>
inline bool ActionManager::stepLeaf(const Step& step, float dt) {
    Action* leaf = step.leaf;
    bool end = false;
    const float t = leaf->advance(dt, end);
    static_cast<T*>(leaf)->T::update(t);
    if (!step.repeats) return end;
    if (end) static_cast<RepeatForever*>(step.action)->restartInner();
    return false;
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
    RefPtr<Node> keep(target);
    std::vector<RefPtr<Action>> actions;
    for (auto& r : first->records) actions.push_back(r->action);
    // The entry goes away with its last record, so it is looked up again each time.
    for (const RefPtr<Action>& action : actions) {
        TargetEntry* entry = entryFor(target);
        if (!entry) break;
        for (auto& r : entry->records)
            if (r->action.get() == action.get()) {
                dropRecord(entry, r.get(), true);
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

void ActionManager::removeByTag(int tag, Node* target) {
    TargetEntry* entry = entryFor(target);
    if (!entry) return;
    for (auto& r : entry->records)
        if (r->action->tag() == tag) {
            dropRecord(entry, r.get(), true);
            return;
        }
}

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
                Step& step = snapshot_[r->slot];
                step.kind = r->kind;
                step.repeats = r->repeats;
                step.leaf = r->repeats ? r->inner : r->action.get();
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
    Step* const first = snapshot_.data();
    Step* const end = first + snapshot_.size();
    for (Step* s = first; s != end; ++s) {
        if (s->off) continue;
        bool done = false;
        switch (s->kind) {
            case Kind::Virtual:
                s->action->step(dt);
                done = !(s->off & Step::kRemoved) && s->action->isDone();
                break;
            case Kind::Sequence: {
                auto* sequence = static_cast<Sequence*>(s->action);
                sequence->Sequence::update(sequence->advance(dt));
                done = !(s->off & Step::kRemoved) && sequence->reachedEnd();
                break;
            }
            case Kind::Delay: done = stepLeaf<Delay>(*s, dt); break;
            case Kind::MoveBy: done = stepLeaf<MoveBy>(*s, dt); break;
            case Kind::JumpBy: done = stepLeaf<JumpBy>(*s, dt); break;
            case Kind::JumpTo: done = stepLeaf<JumpTo>(*s, dt); break;
            case Kind::ScaleTo: done = stepLeaf<ScaleTo>(*s, dt); break;
            case Kind::RotateBy: done = stepLeaf<RotateBy>(*s, dt); break;
            case Kind::RotateTo: done = stepLeaf<RotateTo>(*s, dt); break;
            case Kind::FadeIn: done = stepLeaf<FadeIn>(*s, dt); break;
            case Kind::FadeOut: done = stepLeaf<FadeOut>(*s, dt); break;
            case Kind::Blink: done = stepLeaf<Blink>(*s, dt); break;
            case Kind::RepeatForever: break;   // not held by a record
        }
        // A virtual step or a sequence's may have dropped it already.
        if (done) dropRecord(s->record->entry, s->record, true);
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
            snapshot_.push_back({r.get(), r->action.get(), leaf, r->kind, r->repeats,
                                 e->paused ? Step::kPaused : uint8_t{0}});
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
            if (r->action.get() == action) return r->kind != Kind::Virtual;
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
