// The N-th-call action: one instance shared by several running sequences fires once, after the
// last of them; copies keep the count.

#include <gtest/gtest.h>

#include <vector>

#include "engine/ActionsComposite.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Testing.h"
#include "util/QYMultiCallFuncO.h"

namespace {

// Call target that notes the object and the frame of each call. It stores bare pointers without
// retaining them, so the payload must be kept alive by the fixture.
class Board : public engine::RefCounted {
public:
    void ready(engine::RefCounted* object) {
        calls.push_back(object);
        frames.push_back(engine::Director::shared().frameCount());
    }
    std::vector<engine::RefCounted*> calls;
    std::vector<uint64_t> frames;
};

class QYMultiCallFuncOTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::resetAll();
        scene = engine::Scene::create();
        engine::Director::shared().run(scene);
        engine::Director::shared().tick(0.1f);  // the scene enters
        board = new Board;
        payload = new engine::RefCounted;
    }
    void TearDown() override {
        // The stage is cleared first, while the fixture still holds its references to board and
        // payload, so no running sequence is left that could call a released target.
        engine::testing::resetAll();
        board->release();
        payload->release();
    }

    // A node on the stage running a sequence of a delay and then the shared action.
    engine::Node* runAfter(float delay, engine::Action* shared) {
        engine::Node* node = engine::Node::create();
        scene->addChild(node);
        node->runAction(engine::Sequence::create(engine::Delay::create(delay), shared));
        return node;
    }

    engine::Scene* scene = nullptr;
    Board* board = nullptr;
    engine::RefCounted* payload = nullptr;
};

TEST_F(QYMultiCallFuncOTest, SharedByThreeSequencesItFiresOnceAfterTheLast) {
    QYMultiCallFuncO* done = QYMultiCallFuncO::create(board, engine::handler(&Board::ready), payload, 3);
    ASSERT_NE(done, nullptr);
    engine::RefPtr<QYMultiCallFuncO> kept(done);  // for the fourth run, after the sequences are gone
    runAfter(0.1f, done);
    // The longest delay is queued second, so the test tells the last sequence to end from the last
    // one added.
    runAfter(0.3f, done);
    runAfter(0.2f, done);
    engine::Director& director = engine::Director::shared();
    director.tick(0.1f);
    director.tick(0.1f);
    EXPECT_TRUE(board->calls.empty()) << "two of three sequences have ended";
    // Three runs were asked for and the delays of 0.1 and 0.2 have passed, so 3 - 2 = 1 is left.
    EXPECT_EQ(done->remainingCount(), 1);
    director.tick(0.1f);
    ASSERT_EQ(board->calls.size(), 1u);
    EXPECT_EQ(board->calls[0], payload);
    EXPECT_EQ(board->frames[0], director.frameCount()) << "in the frame the third sequence ended";
    director.runFor(1.0, 0.1f);
    EXPECT_EQ(board->calls.size(), 1u);

    // A fourth run calls nothing.
    runAfter(0.0f, done);
    director.runFor(0.5, 0.1f);
    EXPECT_EQ(board->calls.size(), 1u);
    // The count keeps falling after the call: 3 runs bring it to 0, where it fires, and the fourth
    // to -1. Firing happens at exactly zero, not at zero or below.
    EXPECT_EQ(done->remainingCount(), -1);
}

// The count is lowered before it is compared with zero, so a start at 0 goes straight to -1 and
// misses the firing point.
TEST_F(QYMultiCallFuncOTest, CountZeroNeverFires) {
    QYMultiCallFuncO* never = QYMultiCallFuncO::create(board, engine::handler(&Board::ready), payload, 0);
    ASSERT_NE(never, nullptr);
    runAfter(0.0f, never);
    runAfter(0.1f, never);
    engine::Director::shared().runFor(1.0, 0.1f);
    EXPECT_TRUE(board->calls.empty());
}

TEST_F(QYMultiCallFuncOTest, CopyKeepsTargetObjectTagAndTheRemainingCount) {
    QYMultiCallFuncO* original = QYMultiCallFuncO::create(board, engine::handler(&Board::ready), payload, 3);
    ASSERT_NE(original, nullptr);
    original->setTag(77);
    // Runs the action directly, without a sequence, so that the copy is taken at a count of 2 and
    // not at the initial 3.
    original->execute();
    auto* copy = dynamic_cast<QYMultiCallFuncO*>(original->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->remainingCount(), 2);
    EXPECT_EQ(copy->tag(), 77);
    EXPECT_EQ(copy->callTarget(), board);
    EXPECT_EQ(copy->object(), payload);
    copy->execute();
    EXPECT_TRUE(board->calls.empty());
    // The copy goes from 2 to 1 on its first run and to 0 here, so this run makes the call.
    copy->execute();
    ASSERT_EQ(board->calls.size(), 1u);
    EXPECT_EQ(original->remainingCount(), 2) << "the copy counts on its own";
}

// Both the target and the handler are required; if either is null, create returns null, so callers
// must check the result before using it in a sequence.
TEST_F(QYMultiCallFuncOTest, NullTargetGivesNoAction) {
    EXPECT_EQ(QYMultiCallFuncO::create(nullptr, engine::handler(&Board::ready), payload, 1), nullptr);
    EXPECT_EQ(QYMultiCallFuncO::create(board, nullptr, payload, 1), nullptr);
}

}  // namespace
