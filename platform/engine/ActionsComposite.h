#pragma once
// Actions made of other actions. Both hold the instances they are given and never clone them:
// one call action shared by several sequences runs once per pass of each.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/Action.h"

namespace engine {

enum class ActionKind : uint8_t;

// Restarts the same inner instance each time it is done (at most once per step), carrying the
// time by which it overran.
class RepeatForever : public IntervalAction {
public:
    RepeatForever() = default;
    ~RepeatForever() override;

    static RepeatForever* create(Action* inner);   // null for a null inner action
    bool initWithAction(Action* inner);

    void start(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }
    Action* copy() const override;

    Action* inner() const { return inner_; }

private:
    friend class ActionManager;   // steps a built-in inner kind without the virtual calls
    void restartInner();          // after the inner action is done, carrying its overrun

    Action* inner_ = nullptr;
};

// Runs its children one after another, driving them only through update(t): on update(t),
// every child whose span ends at or before t·duration and has not completed in this pass is
// started (if needed), given update(1) and stopped, in order; then the child whose span holds
// that time is started if needed and given its local t. start() begins a new pass.
class Sequence : public IntervalAction {
public:
    Sequence() = default;
    ~Sequence() override;

    // Null entries are skipped, so a trailing nullptr is allowed.
    template <class... Rest>
    static Sequence* create(Action* first, Rest... rest) {
        return createWithVector(std::vector<Action*>{first, rest...});
    }
    static Sequence* create(std::initializer_list<Action*> actions) { return createWithVector(actions); }
    static Sequence* createWithVector(const std::vector<Action*>& actions);
    bool initWithActions(const std::vector<Action*>& actions);

    void start(Node* target) override;
    void update(float t) override;
    void stop() override;
    Action* copy() const override;
    Action* reverse() const override;   // every child reversed, in reverse order

    const std::vector<Action*>& actions() const { return actions_; }

private:
    struct Span {
        double end;        // the child's end time within the sequence
        ActionKind kind;   // for a direct call of its update
    };
    std::vector<Action*> actions_;   // retained
    std::vector<Span> spans_;        // one per child
    double total_ = 0;
    size_t next_ = 0;                // the first child not completed in this pass
    bool nextStarted_ = false;       // whether that child was started in this pass
};

}  // namespace engine
