#pragma once
// Runs the actions of every node, once per tick (the scheduler calls update first).
// Targets run in the order they first got an action, and each target's actions in the order
// they were added. A target is retained while it has actions and during each step. An action
// may stop itself, every action of its node, or remove its node inside its own step: it is
// stopped once and dropped after the step. Actions added during a step first run at the next
// tick. A finished action gets stop() and is removed.
//
// Actions whose exact type is a built-in kind (ActionKind.h), and RepeatForever around a leaf
// kind, are stepped without virtual calls, each run of neighbouring steps of one kind by one
// loop; each step does what the virtual step() and isDone() do, so every value it sets is the
// same. A subclass of a built-in kind takes the virtual road.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/RefCounted.h"

namespace engine {

class Action;
enum class ActionKind : uint8_t;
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

    // A running RepeatForever was given another inner action.
    void innerReplaced(Action* repeat);

    // Test controls
    std::vector<Action*> actionsOf(Node* target) const;
    bool stepsDirectly(Action* action) const;   // a running action of a built-in kind
    void resetForTests();   // drops every action (stopping none)

private:
    struct Record;
    struct TargetEntry;

    struct Step;

    static void classify(Record& record);
    template <class T>
    Step* stepRun(Step* s, float dt);
    void stepOne(const Step& s, float dt);
    void rebuildSnapshot();
    void markPaused(TargetEntry* entry);

    ActionManager() = default;
    TargetEntry* entryFor(Node* target) const;
    void dropRecord(TargetEntry* entry, Record* record, bool stop);
    void forgetIfEmpty(TargetEntry* entry);

    std::vector<std::unique_ptr<TargetEntry>> entries_;   // first-action order
    std::unordered_map<Node*, TargetEntry*> byTarget_;
    std::vector<std::unique_ptr<TargetEntry>> deadEntries_;
    std::vector<std::unique_ptr<Record>> deadRecords_;
    // Every record in running order as of the last add, with what its step needs. Removals,
    // pauses and resumes mark its steps in place; an add rebuilds it at the next update.
    std::vector<Step> snapshot_;
    bool snapshotStale_ = true;
    bool inUpdate_ = false;
};

}  // namespace engine
