/*
 * Runs actions on nodes with ticks of chosen length and checks the node's properties, the order of
 * callbacks and the lifetime of what takes part. Most tests hang their nodes under one staged
 * Board, whose handlers record their calls in its trace or change the running actions from inside
 * a step. NthCall and ColourBlink stand for custom actions that a game adds to the built-in ones.
 * The last tests build the same action once as its exact type and once as an empty subclass, and
 * require equal results from both ways of stepping it.
 */
#include "engine/Testing.h"
#include "engine/Actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/Values.h"

namespace {

using namespace engine;
using enginetest::CoreTest;

// A call action that fires only on its n-th run, like the game's N-th-call action.
class NthCall : public CallObject {
public:
    // An action whose init fails is deleted by hand, as it has not reached the release pool yet.
    // One that succeeds is autoreleased, so a caller that needs it after its last holder lets go
    // must retain it.
    static NthCall* create(RefCounted* target, ObjectHandler h, RefCounted* object, int count) {
        NthCall* a = new NthCall;
        if (!a->initWithTarget(target, h, object, count)) {
            delete a;
            return nullptr;
        }
        a->autorelease();
        return a;
    }
    virtual bool initWithTarget(RefCounted* target, ObjectHandler h, RefCounted* object, int count) {
        if (!CallObject::initWithTarget(target, h, object)) return false;
        remaining_ = count;
        return true;
    }
    // The count drops before the test, so a count of 3 goes 2, 1, 0 and calls on the third run.
    // Later runs take it below 0 and call nothing, and a count of 0 goes straight to -1 and never
    // calls.
    void execute() override {
        --remaining_;
        if (remaining_ == 0) CallObject::execute();
    }
    // The copy takes the runs still left, not the count first given: copied after two runs of
    // three, it calls on its first run. From then on the two count separately.
    Action* copy() const override {
        NthCall* a = new NthCall;
        a->initWithTarget(callTarget(), callHandler(), object(), remaining_);
        a->setTag(tag());
        a->autorelease();
        return a;
    }

private:
    // Runs left until the call; it is shared by all sequences that hold this instance, and
    // negative once the call is past.
    int remaining_ = 0;
};

// A custom interval action that changes a node's colour, guarded by isDone() as the game's
// colour blink is: it works only because sequences drive children through update(t) alone.
class ColourBlink : public IntervalAction {
public:
    // The count of blinks must be above 0, since update divides by it.
    static ColourBlink* create(float d, unsigned times, Color3 a, Color3 b) {
        ColourBlink* x = new ColourBlink;
        x->initWithDuration(d);
        x->times_ = times;
        x->a_ = a;
        x->b_ = b;
        x->autorelease();
        return x;
    }
    // Each blink is a slice of 1/times_ that shows b_ in its first half and a_ in its second. With
    // 3 blinks, t = 1/3 falls on the start of a slice and gives b_. At t = 1 the float slice is a
    // little more than a third, so the remainder is almost a whole slice rather than 0, and the
    // action ends on a_.
    void update(float t) override {
        if (isDone() || !target()) return;
        float slice = 1.0f / static_cast<float>(times_);
        float m = std::fmod(t, slice);
        target()->setColor(m > slice / 2 ? a_ : b_);
    }

private:
    unsigned times_ = 1;
    Color3 a_, b_;
};

// The board-like callback target.
class Board : public Node {
public:
    // The tick number is kept so that a test can tell in which tick the call came, not only that
    // it came.
    void finished(RefCounted* object) {
        ++calls;
        lastObject = object;
        lastTick = Scheduler::shared().tickCount();
    }
    void mark() { trace.push_back("mark"); }
    void note(Node* node) { trace.push_back("node " + std::to_string(node->tag())); }
    // The data must point to an int that is still alive when the callback runs, since only its
    // address travels with the action.
    void noteData(Node* node, void* data) {
        trace.push_back("data " + std::to_string(node->tag()) + " " + std::to_string(*static_cast<int*>(data)));
    }
    // Stops the very action that is calling, together with the node's other ones, while the
    // manager is still stepping them.
    void stopAllOf(Node* node) {
        trace.push_back("stop all " + std::to_string(node->tag()));
        node->stopAllActions();
    }
    // The tag is read before the removal, which may drop the last lasting holds on the node.
    void removeIt(Node* node) {
        trace.push_back("remove " + std::to_string(node->tag()));
        node->removeFromParent(true);
    }
    void stopTagged(Node* node) {
        trace.push_back("stop tag 1 of " + std::to_string(node->tag()));
        node->stopActionByTag(1);
    }
    void stopOther(Node* node) {
        trace.push_back("stop other from " + std::to_string(node->tag()));
        other->stopAllActions();
    }
    // Starts an action on the node whose step is still under way.
    void addLater(Node* node) {
        trace.push_back("add");
        node->runAction(CallVoid::create(this, handler(&Board::mark)));
    }
    void pauseOther(Node*) { ActionManager::shared().pauseTarget(other); }
    void removeOther(Node*) { other->removeFromParent(true); }
    void stopOtherRepeat(Node*) { other->stopActionByTag(7); }
    // Gives the running repeat a new inner action in place, without stopping it. The cast is
    // unchecked, so tag 7 must belong to a RepeatForever on the other node.
    void replaceOtherInner(Node*) {
        auto* repeat = static_cast<RepeatForever*>(other->actionByTag(7));
        repeat->initWithAction(MoveBy::create(0.5f, Point(8, 0)));
    }

    int calls = 0;
    // Kept for comparing addresses only; it is not retained and may outlive its object.
    RefCounted* lastObject = nullptr;
    uint64_t lastTick = 0;
    std::vector<std::string> trace;
    // The node that the "other" handlers act on. It is not retained, and a test must set it before
    // the tick that runs such a handler.
    Node* other = nullptr;
};

class ActionTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        board_ = stageNode<Board>();
    }
    // The board has no parent to take it off the stage, so it is exited and cleaned up by hand
    // before its reference is released. The base fixture goes last, after the board is done with.
    void TearDown() override {
        board_->onExit();
        board_->cleanup();
        board_->release();
        CoreTest::TearDown();
    }
    // The test gets no reference of its own: the pointer is good only as long as the board keeps
    // the child, unless the test retains it.
    Node* child(int tag) {
        Node* n = Node::create();
        board_->addChild(n, 0, tag);
        return n;
    }
    Board* board_ = nullptr;
};

// A row gives the tick in which the action must end. 24 ticks of 1/60 s must reach 0.4 s in spite
// of rounding, a zero duration takes one tick rather than none, and a tick of 1 s on a 0.3 s move
// must land on 100, not beyond it.
TEST_F(ActionTest, ElapsedAdvancesBeforeUpdateAndEndsAfterExactlyTheDuration) {
    struct Row {
        const char* name;
        float duration;
        float dt;
        int doneAtTick;
    } rows[] = {
        {"1 s at 0.25", 1.0f, 0.25f, 4},
        {"0.4 s at 1/60", 0.4f, 1.0f / 60, 24},
        {"0.2 s at 0.01", 0.2f, 0.01f, 20},
        {"zero duration", 0, 0.5f, 1},
        {"longer tick than the action", 0.3f, 1.0f, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Node* n = child(1);
        Action* a = n->runAction(MoveBy::create(row.duration, Point(100, 0)));
        // The manager drops a finished action, so this reference keeps it alive for the check of
        // its target below.
        a->retain();
        int ticks = 0;
        // The bound of 1000 ticks turns an action that never ends into a failed check instead of a
        // hang.
        while (n->actionCount() > 0 && ticks < 1000) {
            tick(row.dt);
            ++ticks;
            if (n->actionCount() > 0) {
                EXPECT_LT(n->position().x, 100);
            }
        }
        EXPECT_EQ(ticks, row.doneAtTick);
        EXPECT_FLOAT_EQ(n->position().x, 100);
        EXPECT_EQ(a->target(), nullptr);  // stopped when it finished
        a->release();
        n->removeFromParent();
    }
}

// The tick after runAction already moves the node by its full step, 0.25 of 100. If the first tick
// only started the action, x would be 0 here and every action would end a tick late.
TEST_F(ActionTest, FirstStepCountsItsDt) {
    Node* n = child(1);
    n->runAction(MoveBy::create(1, Point(100, 0)));
    tick(0.25f);
    EXPECT_FLOAT_EQ(n->position().x, 25);
}

// The board's pop-in: 24 labels, each Delay(n * 0.08), Show, two ScaleTo of 0.2 s and one shared
// 24-count call. The words are ready 2.24 s after the start, not a tick earlier.
TEST_F(ActionTest, PopInIsReadyAt224NotAt223) {
    NthCall* ready = NthCall::create(board_, handler(&Board::finished), nullptr, 24);
    std::vector<Node*> labels;
    // Label n is done at n * 0.08 + 0.4 s, so the last one, n = 23, is done at 1.84 + 0.4 = 2.24
    // s. Its run of the shared call is the 24th, the one that reaches the board.
    for (int n = 0; n < 24; ++n) {
        Node* label = child(n);
        label->setVisible(false);
        label->setScale(0.6f);
        label->runAction(Sequence::create(Delay::create(n * 0.08f), Show::create(), ScaleTo::create(0.2f, 1.7f),
                                          ScaleTo::create(0.2f, 1.0f), ready, nullptr));
        labels.push_back(label);
    }
    tick(0.01f);
    EXPECT_TRUE(labels[0]->isVisible());   // n = 0: a zero delay, then Show, in the first tick
    EXPECT_FALSE(labels[1]->isVisible());
    // With the first two ticks this makes 223 of 0.01 s. The last label has been visible since
    // 1.84 s but is still scaling, so 23 of the 24 runs are counted.
    tick(0.01f, 222);
    EXPECT_EQ(board_->calls, 0) << "ready at 2.23 s";
    EXPECT_TRUE(labels[23]->isVisible());
    tick(0.01f);
    EXPECT_EQ(board_->calls, 1) << "not ready at 2.24 s";
    for (Node* l : labels) {
        EXPECT_FLOAT_EQ(l->scaleX(), 1.0f);
        EXPECT_EQ(l->actionCount(), 0);
    }
}

// Pitfall: one call action shared by several sequences runs once per pass of each.
TEST_F(ActionTest, SharedCountThreeCallFiresOnceAfterTheThirdSequence) {
    String* payload = new String("payload");
    NthCall* call = NthCall::create(board_, handler(&Board::finished), payload, 3);
    call->retain();  // kept for a fourth run after the sequences are gone
    // From here the call's own hold on the payload is what keeps it alive until the callback.
    payload->release();
    // The delays are out of order on purpose: the sequences end in ticks 1, 3 and 2, and the call
    // must come with the last to end, not with the last one started.
    float delays[] = {0.1f, 0.3f, 0.2f};
    std::vector<Sequence*> sequences;
    for (int i = 0; i < 3; ++i) {
        Sequence* s = Sequence::create(Delay::create(delays[i]), call);
        EXPECT_EQ(s->actions()[1], call) << "a sequence holds the given instance";
        Action* running = child(i)->runAction(s);
        EXPECT_EQ(running, s);
        sequences.push_back(s);
    }
    EXPECT_EQ(ActionManager::shared().actionsOf(board_->children()[0])[0], sequences[0]) << "runAction clones nothing";
    tick(0.1f, 2);
    EXPECT_EQ(board_->calls, 0);
    tick(0.1f);
    EXPECT_EQ(board_->calls, 1);
    EXPECT_EQ(board_->lastObject, payload);
    EXPECT_EQ(board_->lastTick, 3u);
    // A fourth run calls nothing.
    child(9)->runAction(call);
    // The count stands at 0 after the third run, so this one takes it to -1 and passes the call
    // by.
    tick(0.1f);
    EXPECT_EQ(board_->calls, 1);
    call->release();

    NthCall* never = NthCall::create(board_, handler(&Board::finished), nullptr, 0);
    child(10)->runAction(Sequence::create(never, never->copy(), nullptr));
    tick(0.1f);
    EXPECT_EQ(board_->calls, 1) << "a count of 0 never calls";
}

// The wrong-answer blink: red after 1 s, the follow-up once at 4 s; emptying a slot cancels it.
TEST_F(ActionTest, ColourBlinkThenDelayThenSharedFollowUp) {
    // The blink lasts 1 s and the delay 3 s, so at 60 ticks a second the follow-up is due in tick
    // 240. The checks stand at ticks 20, 60, 239, 240 and 300, the last to show that the call does
    // not come twice.
    const Color3 red(191, 5, 6), white(255, 255, 255);
    for (bool emptyASlot : {false, true}) {
        SCOPED_TRACE(emptyASlot ? "a slot emptied at 2 s" : "all slots kept");
        board_->calls = 0;
        // Made anew for each pass, because a used count does not start over.
        NthCall* followUp = NthCall::create(board_, handler(&Board::finished), nullptr, 3);
        std::vector<Node*> slots;
        for (int k = 0; k < 3; ++k) {
            Node* label = child(100 + k);
            label->runAction(
                Sequence::create(ColourBlink::create(1.0f, 3, red, white), Delay::create(3), followUp, nullptr));
            slots.push_back(label);
        }
        tick(1.0f / 60, 20);
        EXPECT_EQ(slots[0]->color(), white);  // t = 1/3 starts a new slice
        tick(1.0f / 60, 40);
        EXPECT_EQ(slots[0]->color(), red);
        tick(1.0f / 60, 60);
        if (emptyASlot) {
            // This slot is in its delay by now, and stopping it also takes away its run of the
            // follow-up. The two other slots bring the count from 3 to 1, so the call never comes.
            // ColourBlink restores nothing when stopped, so the colour is put back by hand.
            slots[1]->stopAllActions();
            slots[1]->setColor(white);
        }
        tick(1.0f / 60, 119);
        EXPECT_EQ(board_->calls, 0) << "before 4 s";
        EXPECT_EQ(slots[2]->color(), red) << "the last colour stays";
        tick(1.0f / 60);
        EXPECT_EQ(board_->calls, emptyASlot ? 0 : 1);
        tick(1.0f / 60, 60);
        EXPECT_EQ(board_->calls, emptyASlot ? 0 : 1);
        // The next pass uses the same tags and must not find nodes or sequences of this one.
        board_->removeAllChildren();
    }
}

// One tick of 5 s passes over the whole sequence, 1 s long. Each child must still be started and
// brought to its end in turn: the move lands on 10 and not on 50, and the callbacks around it keep
// their order.
TEST_F(ActionTest, SequenceCrossesEveryChildInOrderOnALargeStep) {
    int data = 5;
    Node* n = child(7);
    n->runAction(Sequence::create({CallVoid::create(board_, handler(&Board::mark)), MoveBy::create(1, Point(10, 0)),
                                   CallNode::create(board_, handler(&Board::note)), Delay::create(0),
                                   CallNodeData::create(board_, handler(&Board::noteData), &data)}));
    tick(5.0f);
    EXPECT_EQ(board_->trace, (std::vector<std::string>{"mark", "node 7", "data 7 5"}));
    EXPECT_FLOAT_EQ(n->position().x, 10);
    EXPECT_EQ(n->actionCount(), 0);
}

// A sequence made of nothing but zero-length children has a total duration of 0, so its progress
// cannot be had by plain division by the duration. It must still run the Show and end within one
// tick.
TEST_F(ActionTest, ZeroDelayWorksAloneAndInASequence) {
    Node* n = child(1);
    n->setVisible(false);
    n->runAction(Delay::create(0));
    n->runAction(Sequence::create(Delay::create(0), Show::create(), Delay::create(0), nullptr));
    tick(0.01f);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->actionCount(), 0);
}

// Actions on the same property have to add their own change to wherever the node is, not write
// back a position fixed at their start. Only so do two moves at once give 100 + 30 and 100 - 20,
// with neither wiping out the other.
TEST_F(ActionTest, MovesAddUpAndOverlappingJumpsEndWhereTheyBegan) {
    Node* n = child(1);
    n->setPosition(100, 100);
    n->runAction(MoveBy::create(1, Point(30, 0)));
    n->runAction(MoveBy::create(0.5f, Point(0, -20)));
    tick(0.1f, 12);
    EXPECT_NEAR(n->position().x, 130, 1e-3);
    EXPECT_NEAR(n->position().y, 80, 1e-3);

    Node* button = child(2);
    button->setPosition(50, 60);
    button->runAction(JumpBy::create(0.4f, Point::zero, 20, 2));
    // Two jumps in 0.4 s take 0.2 s each, so after two ticks of 0.05 s the button is in the middle
    // of its first jump, well above 60. The second shake starts from that height, and yet the
    // button must come to rest at 60 and not where the second one began.
    tick(0.05f, 2);
    EXPECT_GT(button->position().y, 60);
    button->runAction(JumpBy::create(0.4f, Point::zero, 20, 2));  // a second shake mid-jump
    tick(0.05f, 3);
    EXPECT_NE(button->position().y, 60);
    tick(0.05f, 20);
    EXPECT_EQ(button->actionCount(), 0);
    EXPECT_NEAR(button->position().x, 50, 1e-3);
    EXPECT_NEAR(button->position().y, 60, 1e-3);

    Node* hop = child(3);
    hop->setPosition(0, 0);
    hop->runAction(JumpTo::create(0.5f, Point(40, 10), 30, 1));
    // Half way, the path is at (20, 5) and the single jump is at its top, which adds its full
    // height of 30.
    tick(0.25f);
    EXPECT_NEAR(hop->position().x, 20, 1e-4);
    EXPECT_NEAR(hop->position().y, 5 + 30, 1e-4);
    tick(0.25f);
    EXPECT_NEAR(hop->position().x, 40, 1e-4);
    EXPECT_NEAR(hop->position().y, 10, 1e-4);
}

// A cycle is 0.25 s of delay, 0.5 s up and 0.5 s down, 1.25 s in all. The node must be back at 10
// after the first cycle and after the third, so no error may build up from one cycle to the next.
TEST_F(ActionTest, RepeatForeverOfMoveAndReverseEndsWhereItBegan) {
    Node* n = child(1);
    n->setPosition(10, 10);
    MoveBy* move = MoveBy::create(0.5f, Point(0, 40));
    n->runAction(RepeatForever::create(Sequence::create(Delay::create(0.25f), move, move->reverse(), nullptr)));
    tick(0.05f, 25);   // one whole cycle of 1.25 s
    EXPECT_NEAR(n->position().y, 10, 1e-3);
    tick(0.05f, 10);   // the 0.25 s delay, then half the way up
    EXPECT_NEAR(n->position().y, 30, 1e-3);
    tick(0.05f, 40);   // three whole cycles in all
    EXPECT_NEAR(n->position().y, 10, 1e-3);
    EXPECT_EQ(n->actionCount(), 1);
}

// The 0.2 s left over when the first turn ends must go into the next one, as 0.2 * 360 = 72
// degrees. Dropped, it would leave the node at 360 and make a long repeat lag behind the clock.
TEST_F(ActionTest, RepeatForeverCarriesTheOvershoot) {
    Node* n = child(1);
    n->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    tick(0.3f, 4);   // 1.2 s: one turn done, 0.2 s into the next
    EXPECT_NEAR(n->rotation(), 360 + 72, 1e-2);
}

// RotateTo takes the shorter way and leaves the angle unreduced: 350 to 10 goes up by 20 and ends
// at 370, 10 to 350 goes down by 20 and ends at -10. A start beyond a turn is reduced first: 725
// counts as 5, so half way to 90 is 47.5. The fades ignore the opacity of 100 they find, and their
// middle, 127.5, is rounded up to 128.
TEST_F(ActionTest, PropertyActionTable) {
    struct Row {
        const char* name;
        float startValue;
        // A function rather than a ready action, so that each action is made only when its row
        // runs.
        Action* (*make)();
        float (*read)(Node*);
        void (*set)(Node*, float);
        float half, end;
    } rows[] = {
        {"ScaleTo from the current scale", 0.5f, [] { return static_cast<Action*>(ScaleTo::create(1, 1.5f)); },
         [](Node* n) { return n->scaleY(); }, [](Node* n, float v) { n->setScale(v); }, 1.0f, 1.5f},
        {"RotateBy", 30, [] { return static_cast<Action*>(RotateBy::create(1, 90)); },
         [](Node* n) { return n->rotation(); }, [](Node* n, float v) { n->setRotation(v); }, 75, 120},
        {"RotateTo the shorter way up", 350, [] { return static_cast<Action*>(RotateTo::create(1, 10)); },
         [](Node* n) { return n->rotation(); }, [](Node* n, float v) { n->setRotation(v); }, 360, 370},
        {"RotateTo the shorter way down", 10, [] { return static_cast<Action*>(RotateTo::create(1, 350)); },
         [](Node* n) { return n->rotation(); }, [](Node* n, float v) { n->setRotation(v); }, 0, -10},
        {"RotateTo from beyond a turn", 725, [] { return static_cast<Action*>(RotateTo::create(1, 90)); },
         [](Node* n) { return n->rotation(); }, [](Node* n, float v) { n->setRotation(v); }, 47.5f, 90},
        {"FadeIn", 100, [] { return static_cast<Action*>(FadeIn::create(1)); },
         [](Node* n) { return static_cast<float>(n->opacity()); },
         [](Node* n, float v) { n->setOpacity(static_cast<uint8_t>(v)); }, 128, 255},
        {"FadeOut", 100, [] { return static_cast<Action*>(FadeOut::create(1)); },
         [](Node* n) { return static_cast<float>(n->opacity()); },
         [](Node* n, float v) { n->setOpacity(static_cast<uint8_t>(v)); }, 128, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Node* n = child(1);
        row.set(n, row.startValue);
        n->runAction(row.make());
        tick(0.5f);
        EXPECT_NEAR(row.read(n), row.half, 1e-3);
        tick(0.5f);
        EXPECT_NEAR(row.read(n), row.end, 1e-3);
        EXPECT_EQ(n->actionCount(), 0);
        n->removeFromParent();
    }
}

TEST_F(ActionTest, BlinkTogglesAndRestoresVisibilityAtStop) {
    Node* n = child(1);
    Blink* blink = Blink::create(0.5f, 5);   // slices of 0.1 s: hidden in the first half
    n->runAction(blink);
    std::vector<bool> seen;
    // The ticks fall at 0.03, 0.06, 0.09 and 0.12 s. The first is in the hidden half of slice one,
    // the next two in its visible half, and the last is 0.02 s into slice two, hidden again.
    for (int i = 0; i < 4; ++i) {
        tick(0.03f);
        seen.push_back(n->isVisible());
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, true, false}));
    tick(0.5f);
    EXPECT_TRUE(n->isVisible());
    // The node now starts hidden, so at 0.075 s, in the visible half of a slice, it differs from
    // its own state. Stopping must bring back the state found at the start, not simply show the
    // node.
    n->setVisible(false);
    n->runAction(Blink::create(0.5f, 5));
    tick(0.075f);
    EXPECT_TRUE(n->isVisible());
    n->stopAllActions();
    EXPECT_FALSE(n->isVisible()) << "restored at stop";

    // Stopping a sequence stops its unfinished child.
    n->runAction(Sequence::create(Delay::create(0.1f), Blink::create(0.5f, 5), nullptr));
    // The tick covers the whole delay and 0.075 s of the blink, so the blink is started and shown
    // within one step. The stop must then reach it through the sequence.
    tick(0.175f);
    EXPECT_TRUE(n->isVisible());
    n->stopAllActions();
    EXPECT_FALSE(n->isVisible());
}

TEST_F(ActionTest, CopyIsIndependentAndKeepsTheTag) {
    String* object = new String("o");
    CallObject* call = CallObject::create(board_, handler(&Board::finished), object);
    object->release();
    call->setTag(44);
    CallObject* copy = static_cast<CallObject*>(call->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, call);
    EXPECT_EQ(copy->tag(), 44);
    EXPECT_EQ(copy->callTarget(), board_);
    EXPECT_TRUE(copy->callHandler() == handler(&Board::finished));
    EXPECT_EQ(copy->object(), object);
    // The pool holds the call and its copy. The string was made with new and released by hand, so
    // it never entered the pool.
    EXPECT_EQ(ReleasePool::shared().poolSize(), 2) << "the copy is autoreleased";

    MoveBy* move = MoveBy::create(1, Point(10, 0));
    Node* a = child(1);
    Node* b = child(2);
    a->runAction(move);
    b->runAction(move->copy());
    tick(0.5f);
    EXPECT_FLOAT_EQ(a->position().x, 5);
    EXPECT_FLOAT_EQ(b->position().x, 5);
    // Copying a sequence copies its children too; a shared child would carry the state of one run
    // into the other.
    Sequence* seq = Sequence::create(Delay::create(1), move, nullptr);
    Sequence* seqCopy = static_cast<Sequence*>(seq->copy());
    EXPECT_NE(seqCopy->actions()[1], move);
    // A JumpTo has no reverse, and the null result is what a caller has to check for.
    EXPECT_EQ(JumpTo::create(1, Point(1, 1), 1, 1)->reverse(), nullptr);
}

// The reverse runs the second move first, as (0, -10), and then the first as (-10, 0). Hence after
// 1 s only y has changed.
TEST_F(ActionTest, SequenceReverseReversesChildrenAndOrder) {
    Node* n = child(1);
    Sequence* s = Sequence::create(MoveBy::create(1, Point(10, 0)), MoveBy::create(1, Point(0, 10)), nullptr);
    n->runAction(s->reverse());
    tick(1.0f);
    EXPECT_NEAR(n->position().x, 0, 1e-4);
    EXPECT_NEAR(n->position().y, -10, 1e-4);
    tick(1.0f);
    EXPECT_NEAR(n->position().x, -10, 1e-4);
}

// Pitfall: actions started off the stage wait for onEnter and pause while off it.
TEST_F(ActionTest, ActionsOffStageWaitForEnter) {
    // Off the stage the action is held but its clock stands still: the 1 s of ticks before onEnter
    // leaves x at 0, and the next 0.25 s gives 25 as if it had just begun. Leaving the stage
    // pauses it in the same way, and it goes on from 25 when the node returns.
    Node* n = new Node;
    n->runAction(MoveBy::create(1, Point(100, 0)));
    tick(0.5f, 2);
    EXPECT_EQ(n->position().x, 0);
    EXPECT_EQ(n->actionCount(), 1);
    n->onEnter();
    tick(0.25f);
    EXPECT_FLOAT_EQ(n->position().x, 25);
    n->onExit();
    tick(0.25f);
    EXPECT_FLOAT_EQ(n->position().x, 25);
    n->onEnter();
    tick(0.25f);
    EXPECT_FLOAT_EQ(n->position().x, 50);
    // The action is only half done and the manager retains a node that has actions, so the release
    // alone would not free it.
    n->cleanup();
    n->release();
}

// The stop has to hold within the step that makes it: neither the rest of the calling sequence nor
// the repeat that is next in line may run a mark, in this tick or the two after it.
TEST_F(ActionTest, StopAllActionsFromACallback) {
    Node* n = child(5);
    n->runAction(Sequence::create(CallNode::create(board_, handler(&Board::stopAllOf)),
                                  CallVoid::create(board_, handler(&Board::mark)), nullptr));
    n->runAction(RepeatForever::create(CallVoid::create(board_, handler(&Board::mark))));
    tick(0.1f, 3);
    EXPECT_EQ(board_->trace, (std::vector<std::string>{"stop all 5"}));
    EXPECT_EQ(n->actionCount(), 0);
}

// Pitfall: a node removed with cleanup inside its own action's callback stays alive until
// the step returns.
TEST_F(ActionTest, NodeRemovedInsideItsOwnCallbackStaysAliveForTheStep) {
    Node* n = Node::create();
    board_->addChild(n, 0, 6);
    n->runAction(Sequence::create(Delay::create(0.1f), CallNode::create(board_, handler(&Board::removeIt)),
                                  MoveBy::create(1, Point(5, 5)), nullptr));
    // A second action on the same node, which must not be stepped once the first has removed the
    // node.
    n->runAction(MoveBy::create(1, Point(1, 0)));
    // The count is compared after the tick has returned: the node must outlast the callback, but
    // be gone by then, with exactly one node fewer.
    int before = RefCounted::liveObjectCount("engine::Node");
    tick(0.1f);
    EXPECT_EQ(board_->trace, (std::vector<std::string>{"remove 6"}));
    EXPECT_EQ(board_->childrenCount(), 0);
    EXPECT_EQ(RefCounted::liveObjectCount("engine::Node"), before - 1);
    // One more tick, to show that nothing of the freed node is left in the manager.
    tick(0.1f);
}

// Removals made by a step take effect at once in the same tick; what they drop lives until the
// tick ends, even a node whose only holder was the action manager.
TEST_F(ActionTest, RemovalsDuringAStepTakeEffectAtOnce) {
    // In the first row the sequence stops itself, so its mark is missing while the second node
    // still makes its note. In the other two the second node's note is missing, since it is
    // stopped before its turn, and the caller's own mark follows as usual.
    struct Row {
        const char* name;
        NodeHandler callback;
        bool otherHeldOnlyByItsActions;
        std::vector<std::string> trace;
    };
    const Row rows[] = {
        {"an action stops itself", handler(&Board::stopTagged), false, {"stop tag 1 of 1", "node 2"}},
        {"a later target's actions are stopped", handler(&Board::stopOther), false, {"stop other from 1", "mark"}},
        {"a later target dies with its actions", handler(&Board::stopOther), true, {"stop other from 1", "mark"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        board_->trace.clear();
        Node* first = child(1);
        Node* second = stageNode();
        second->setTag(2);
        Action* own = Sequence::create(CallNode::create(board_, row.callback),
                                       CallVoid::create(board_, handler(&Board::mark)), nullptr);
        own->setTag(1);
        first->runAction(own);
        second->runAction(CallNode::create(board_, handler(&Board::note)));
        board_->other = second;
        const int nodes = RefCounted::liveObjectCount("engine::Node");
        // With the test's reference gone, only the manager's hold keeps the node alive, and
        // stopping its actions from the callback drops that one as well. In the other rows the
        // test releases the node itself after the checks.
        if (row.otherHeldOnlyByItsActions) second->release();
        tick(0.1f, 2);
        EXPECT_EQ(board_->trace, row.trace);
        EXPECT_EQ(first->actionCount(), 0);
        EXPECT_EQ(RefCounted::liveObjectCount("engine::Node"), nodes - (row.otherHeldOnlyByItsActions ? 1 : 0));
        if (!row.otherHeldOnlyByItsActions) second->release();
        first->removeFromParent(true);
    }
}

// The new action goes to the very node being stepped and still waits a tick. Run at once, a
// callback that keeps adding actions could keep its own tick from ending.
TEST_F(ActionTest, ActionAddedDuringAStepRunsAtTheNextTick) {
    Node* n = child(8);
    n->runAction(CallNode::create(board_, handler(&Board::addLater)));
    tick(0.1f);
    EXPECT_EQ(board_->trace, (std::vector<std::string>{"add"}));
    tick(0.1f);
    EXPECT_EQ(board_->trace, (std::vector<std::string>{"add", "mark"}));
}

// The order follows the first runAction on each node, not the order of children: the node with tag
// 1 was added second but runs first. All actions of a node run together, so the mark, started
// last, still comes before node 2.
TEST_F(ActionTest, TargetsRunInFirstActionOrderAndActionsInRunOrder) {
    std::vector<std::string>& trace = board_->trace;
    Node* second = child(2);
    Node* first = child(1);
    first->runAction(CallNode::create(board_, handler(&Board::note)));
    second->runAction(CallNode::create(board_, handler(&Board::note)));
    first->runAction(CallVoid::create(board_, handler(&Board::mark)));
    tick(0.1f);
    EXPECT_EQ(trace, (std::vector<std::string>{"node 1", "mark", "node 2"}));
}

// Running an action that is already running raises an assertion, which has to be announced
// beforehand. It is not added again either: once tag 3 is stopped, one action remains and not two.
// The manager takes a single hold on the node however many actions it has, and gives it up with
// the last.
TEST_F(ActionTest, ManagerLookupsAndRetention) {
    engine::testing::expectAssertions(1);
    Node* n = new Node;
    Delay* d = Delay::create(5);
    d->setTag(3);
    n->runAction(d);
    n->runAction(Delay::create(5));
    EXPECT_EQ(n->retainCount(), 2) << "retained while it has actions";
    EXPECT_EQ(n->actionByTag(3), d);
    EXPECT_EQ(n->actionCount(), 2);
    n->runAction(d);  // already running
    EXPECT_EQ(assertionCount(), 1);
    n->stopActionByTag(3);
    EXPECT_EQ(n->actionByTag(3), nullptr);
    EXPECT_EQ(n->actionCount(), 1);
    n->stopAction(ActionManager::shared().actionsOf(n)[0]);
    EXPECT_EQ(n->actionCount(), 0);
    EXPECT_EQ(n->retainCount(), 1);
    n->release();
}

// The manager steps the built-in kinds directly by their exact type; a subclass that changes
// nothing takes the virtual road. Both must leave every node with the same bits at every tick.
template <class T>
class Virtual : public T {};

// The manager goes by the exact type, so the empty subclass is enough to keep an action off the
// direct road. The result belongs to nobody until it is passed to finish.
template <class T>
T* made(bool direct) {
    return direct ? new T : new Virtual<T>;
}

// A failed init is reported but the action is returned all the same. It is autoreleased here, so
// it must find a holder before the pool is emptied.
template <class T>
Action* finish(T* action, bool ok) {
    EXPECT_TRUE(ok);
    action->autorelease();
    return action;
}

Action* moveBy(bool direct, float d, Point delta) {
    MoveBy* a = made<MoveBy>(direct);
    return finish(a, a->initWithDuration(d, delta));
}

Action* rotateBy(bool direct, float d, float degrees) {
    RotateBy* a = made<RotateBy>(direct);
    return finish(a, a->initWithDuration(d, degrees));
}

Action* scaleTo(bool direct, float d, float sx, float sy) {
    ScaleTo* a = made<ScaleTo>(direct);
    return finish(a, a->initWithDuration(d, sx, sy));
}

// The flag covers the outer action only. The caller has to build the inner one with the same flag,
// or the two roads would be mixed.
Action* repeat(bool direct, Action* inner) {
    RepeatForever* a = made<RepeatForever>(direct);
    return finish(a, a->initWithAction(inner));
}

Action* sequence(bool direct, std::vector<Action*> actions) {
    Sequence* a = made<Sequence>(direct);
    return finish(a, a->initWithActions(actions));
}

template <class T>
Action* interval(bool direct, float d) {
    T* a = made<T>(direct);
    return finish(a, a->initWithDuration(d));
}

// Comparing bits is stricter than comparing floats: 0 and -0 count as different, and a NaN equals
// itself if its bits do.
uint32_t bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Every property an action may set, as bits.
std::vector<uint32_t> stateOf(const Node* n) {
    return {bits(n->position().x),
            bits(n->position().y),
            bits(n->scaleX()),
            bits(n->scaleY()),
            bits(n->rotation()),
            n->opacity(),
            n->isVisible() ? 1u : 0u,
            static_cast<uint32_t>(n->color().r << 16 | n->color().g << 8 | n->color().b)};
}

// Any difference in the arithmetic of the two roads, even in the order of rounding, must show
// here, so no tolerance is allowed. The comparison goes on after the finite actions have ended,
// which also checks that both roads stop in the same tick and let go of the target.
TEST_F(ActionTest, DirectStepsMatchTheVirtualRoadBitForBit) {
    struct Row {
        const char* name;
        Action* (*make)(bool direct);
    } rows[] = {
        {"MoveBy", [](bool d) { return moveBy(d, 0.7f, Point(-100, -50)); }},
        {"JumpBy", [](bool d) {
             JumpBy* a = made<JumpBy>(d);
             return finish(a, a->initWithDuration(0.4f, Point(10, 5), 20, 2));
         }},
        {"ScaleTo", [](bool d) { return scaleTo(d, 0.2f, 1.7f, 0.3f); }},
        {"RotateBy", [](bool d) { return rotateBy(d, 0.45f, 75); }},
        {"RotateTo", [](bool d) {
             RotateTo* a = made<RotateTo>(d);
             return finish(a, a->initWithDuration(0.3f, 350));
         }},
        {"FadeIn", [](bool d) { return interval<FadeIn>(d, 0.3f); }},
        {"FadeOut", [](bool d) { return interval<FadeOut>(d, 0.35f); }},
        {"Blink", [](bool d) {
             Blink* a = made<Blink>(d);
             return finish(a, a->initWithDuration(0.5f, 3));
         }},
        {"Delay", [](bool d) { return interval<Delay>(d, 0.25f); }},
        {"RepeatForever of RotateBy", [](bool d) { return repeat(d, rotateBy(d, 0.7f, 360)); }},
        {"RepeatForever of MoveBy", [](bool d) { return repeat(d, moveBy(d, 0.35f, Point(5, 3))); }},
        {"Sequence of leaves", [](bool d) {
             return sequence(d, {interval<Delay>(d, 0.1f), Show::create(), scaleTo(d, 0.2f, 1.7f, 1.7f),
                                 scaleTo(d, 0.2f, 1.0f, 1.0f), moveBy(d, 0.3f, Point(4, 4))});
         }},
        {"RepeatForever of a Sequence", [](bool d) {
             return repeat(d, sequence(d, {interval<Delay>(d, 0.05f), rotateBy(d, 0.2f, 30)}));
         }},
    };
    // Uneven ticks, a zero one and one longer than most actions.
    const float dts[] = {1.0f / 60, 1.0f / 30, 0, 0.05f, 1.0f / 60, 0.5f, 1.0f / 60, 0.021f};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Three of each, so that the direct ones step as one run.
        std::vector<Node*> direct, virtualRoad;
        std::vector<Action*> directActions, virtualActions;
        // Nodes 0 to 2 get the exact types and 3 to 5 the subclasses, all from the same starting
        // state. The values are away from the defaults, with a rotation beyond a turn and a hidden
        // node, so that a step that ignores or resets the start is noticed.
        for (int i = 0; i < 6; ++i) {
            const bool isDirect = i < 3;
            Node* n = child(i);
            n->setPosition(12, 34);
            n->setScale(0.6f);
            n->setRotation(725);
            n->setOpacity(100);
            n->setVisible(false);
            Action* a = n->runAction(row.make(isDirect));
            // Elapsed time, isDone and target are read after the action has ended, when the
            // manager no longer holds it.
            a->retain();
            (isDirect ? direct : virtualRoad).push_back(n);
            (isDirect ? directActions : virtualActions).push_back(a);
        }
        // A repeat around a sequence takes the virtual road even when both have their exact types.
        // The row stays in the table because its results must agree all the same.
        const bool aroundASequence = std::string(row.name) == "RepeatForever of a Sequence";
        EXPECT_EQ(ActionManager::shared().stepsDirectly(directActions[0]), !aroundASequence);
        EXPECT_FALSE(ActionManager::shared().stepsDirectly(virtualActions[0]));
        for (int t = 0; t < 64; ++t) {
            tick(dts[t % 8]);
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE("tick " + std::to_string(t) + ", node " + std::to_string(i));
                ASSERT_EQ(stateOf(direct[i]), stateOf(virtualRoad[i]));
                ASSERT_EQ(direct[i]->actionCount(), virtualRoad[i]->actionCount());
                ASSERT_EQ(directActions[i]->elapsed(), virtualActions[i]->elapsed());
                ASSERT_EQ(directActions[i]->isDone(), virtualActions[i]->isDone());
                ASSERT_EQ(directActions[i]->target() == nullptr, virtualActions[i]->target() == nullptr);
            }
        }
        for (Action* a : directActions) a->release();
        for (Action* a : virtualActions) a->release();
        board_->removeAllChildren();
    }
}

// A callback in an earlier sequence acts on a later node whose repeated rotation steps in a
// direct run with two others: the change takes effect in the same tick, on both roads alike,
// and what it drops lives until the tick ends.
TEST_F(ActionTest, DirectRunsHonourChangesMadeEarlierInTheTick) {
    // The flags tell what becomes of the middle one of three turning nodes. The other two must
    // turn on undisturbed, whatever the callback does to the one between them.
    struct Row {
        const char* name;
        NodeHandler callback;
        bool otherTurns;            // in the tick of the callback
        bool otherDies;             // held only by its parent, which drops it
        bool otherTurnsNextTick;
    } rows[] = {
        {"its actions are stopped", handler(&Board::stopOther), false, false, false},
        {"the repeat is stopped by tag", handler(&Board::stopOtherRepeat), false, false, false},
        {"it is paused", handler(&Board::pauseOther), false, false, false},
        {"it is removed with cleanup", handler(&Board::removeOther), false, true, false},
        {"the repeat gets another inner action", handler(&Board::replaceOtherInner), false, false, false},
        {"a mark only", handler(&Board::note), true, false, true},
    };
    for (const Row& row : rows) {
        for (bool direct : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (direct ? ", direct" : ", virtual"));
            board_->trace.clear();
            Node* first = child(1);
            // This node gets its action first, so its sequence is stepped before the three repeats
            // in the same tick.
            first->runAction(sequence(direct, {interval<Delay>(direct, 0.01f), CallNode::create(board_, row.callback)}));
            std::vector<Node*> turning;
            std::vector<Action*> repeats;
            for (int i = 0; i < 3; ++i) {
                Node* n = child(10 + i);
                // One turn a second makes 90 degrees in each tick of 0.25 s. The tag 7 set below
                // is the one that the Board's handlers look up.
                Action* a = repeat(direct, rotateBy(direct, 1, 360));
                a->setTag(7);
                a->retain();
                n->runAction(a);
                turning.push_back(n);
                repeats.push_back(a);
            }
            EXPECT_EQ(ActionManager::shared().stepsDirectly(repeats[1]), direct);
            Node* other = turning[1];
            board_->other = other;
            // Keeps the node for the checks after the tick. Where it is meant to die, this hold is
            // given up again before the tick, so that the removal in the callback can free it.
            other->retain();
            const int nodes = RefCounted::liveObjectCount("engine::Node");
            if (row.otherDies) other->release();

            tick(0.25f);   // the delay ends, the callback runs, then the run steps
            EXPECT_FLOAT_EQ(turning[0]->rotation(), 90);
            EXPECT_FLOAT_EQ(turning[2]->rotation(), 90);
            EXPECT_EQ(RefCounted::liveObjectCount("engine::Node"), nodes - (row.otherDies ? 1 : 0));
            if (!row.otherDies) {
                // A node that was stopped, paused or given a move instead of its rotation must
                // stand at 0. It may not get one last step from a run put together before the
                // callback.
                EXPECT_FLOAT_EQ(other->rotation(), row.otherTurns ? 90 : 0);
                tick(0.25f);
                EXPECT_FLOAT_EQ(other->rotation(), row.otherTurnsNextTick ? 180 : 0);
                other->release();
            }
            // The second tick is made only where the node survives, so the first one has turned by
            // 90 or by 180 degrees.
            EXPECT_FLOAT_EQ(turning[0]->rotation(), row.otherDies ? 90 : 180);
            for (Action* a : repeats) a->release();
            board_->removeAllChildren();
        }
    }
}

}  // namespace
