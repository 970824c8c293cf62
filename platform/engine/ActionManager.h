#pragma once
// Runs the actions of every node, once per tick (the scheduler calls update first).
// Targets run in the order they first got an action, and each target's actions in the order
// they were added. A target is retained while it has actions and during each step. An action
// may stop itself, every action of its node, or remove its node inside its own step: it is
// stopped once and dropped after the step. Actions added during a step first run at the next
// tick. A finished action gets stop() and is removed.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/RefCounted.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    static ActionManager& shared();   // never destroyed

    // Starts the action on the target at once. `paused` applies when the target has no action
    // yet; afterwards the target keeps its state until pauseTarget/resumeTarget.
    void add(Action* action, Node* target, bool paused);
    void removeAllFrom(Node* target);
    void remove(Action* action);
    void removeByTag(int tag, Node* target);   // the first action with the tag
    Action* actionByTag(int tag, Node* target) const;
    int actionCount(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    void update(float dt);

    // Test controls
    std::vector<Action*> actionsOf(Node* target) const;
    void resetForTests();   // drops every action (stopping none)

private:
    struct Record;
    struct TargetEntry;

    ActionManager() = default;
    TargetEntry* entryFor(Node* target) const;
    void dropRecord(TargetEntry* entry, Record* record, bool stop);
    void forgetIfEmpty(TargetEntry* entry);

    std::vector<std::unique_ptr<TargetEntry>> entries_;   // first-action order
    std::unordered_map<Node*, TargetEntry*> byTarget_;
    std::vector<std::unique_ptr<TargetEntry>> deadEntries_;
    std::vector<std::unique_ptr<Record>> deadRecords_;
    struct Step {
        TargetEntry* entry;
        Record* record;
    };
    std::vector<Step> snapshot_;   // every record in running order, as of the last change
    bool snapshotStale_ = true;
    bool inUpdate_ = false;
};

}  // namespace engine
