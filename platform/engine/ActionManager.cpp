#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

struct ActionManager::Record {
    RefPtr<Action> action;
    bool removed = false;
};

struct ActionManager::TargetEntry {
    RefPtr<Node> target;
    bool paused = false;
    bool removed = false;
    std::vector<std::unique_ptr<Record>> records;
};

ActionManager& ActionManager::shared() {
    static ActionManager* manager = new ActionManager;
    return *manager;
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
    action->managed_ = true;
    entry->records.push_back(std::move(record));
    snapshotStale_ = true;
    action->start(target);
}

void ActionManager::dropRecord(TargetEntry* entry, Record* record, bool stop) {
    if (record->removed) return;
    record->removed = true;
    snapshotStale_ = true;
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
    if (TargetEntry* entry = entryFor(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetEntry* entry = entryFor(target)) entry->paused = false;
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
    // the next one, and a removed one is skipped by its flag.
    if (snapshotStale_) {
        snapshot_.clear();
        for (auto& e : entries_)
            for (auto& r : e->records) snapshot_.push_back({e.get(), r.get()});
        snapshotStale_ = false;
    }

    // Records and entries dropped during this update stay allocated, with their references to
    // the action and the target, until its end: a target removed in its own step outlives it.
    for (const Step& s : snapshot_) {
        if (s.record->removed || s.entry->removed || s.entry->paused) continue;
        Action* action = s.record->action.get();
        action->step(dt);
        if (s.record->removed) continue;   // stopped during its own step
        if (action->isDone()) dropRecord(s.entry, s.record, true);
    }

    inUpdate_ = false;
    if (deadRecords_.empty() && deadEntries_.empty()) return;
    // Released last: a target or action may die here, and its destructor may call back in.
    std::vector<std::unique_ptr<Record>> records;
    std::vector<std::unique_ptr<TargetEntry>> entries;
    records.swap(deadRecords_);
    entries.swap(deadEntries_);
}

std::vector<Action*> ActionManager::actionsOf(Node* target) const {
    std::vector<Action*> out;
    if (TargetEntry* entry = entryFor(target))
        for (auto& r : entry->records) out.push_back(r->action.get());
    return out;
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
