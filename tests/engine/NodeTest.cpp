/*
 * Checks the scene graph node: child order, ownership, enter and exit callbacks, cleanup,
 * transforms and drawing. Tests that care about call order build trees of Traced nodes, whose
 * overrides append a line to one shared trace, and then compare that trace with an exact list. The
 * fixture points the trace at a fresh vector for each test, so traced nodes may only run their
 * callbacks between SetUp and TearDown. Nodes are reference counted: a test that creates one with
 * new owns a reference and must release it, while a node on the stack must be detached from its
 * parent before it goes out of scope.
 */
#include "engine/Testing.h"
#include "engine/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "CoreFixture.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Touch.h"

namespace {

using namespace engine;
using enginetest::CoreTest;

// Points at the running fixture's trace_ and is null outside a test. Traced writes through it
// without a check.
std::vector<std::string>* g_trace = nullptr;

// Records its lifecycle. Its overrides call the base first, as the game's layers do.
class Traced : public Node {
public:
    explicit Traced(std::string name) : name_(std::move(name)) {}
    void onEnter() override {
        Node::onEnter();
        // Written after the base call, so the node must already count as running here. The suffix
        // shows up in the trace, and fails the comparison, if the base has not set that state.
        g_trace->push_back("enter " + name_ + (isRunning() ? "" : " (not running)"));
    }
    void onExit() override {
        Node::onExit();
        g_trace->push_back("exit " + name_);
    }
    void onEnterFinished() override { g_trace->push_back("finished " + name_); }
    void onExitStarting() override { g_trace->push_back("starting exit " + name_); }
    void cleanup() override {
        // Written before the base call, the reverse of onEnter and onExit, so a node's cleanup
        // line comes ahead of any its descendants write during the base call.
        g_trace->push_back("cleanup " + name_);
        Node::cleanup();
    }
    void draw(DrawContext*, const Transform&) override { g_trace->push_back("draw " + name_); }
    void tick(float) { g_trace->push_back("timer " + name_); }

private:
    std::string name_;
};

class NodeTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        g_trace = &trace_;
    }
    void TearDown() override {
        // Traced callbacks dereference this pointer, so traced nodes must be finished with by the
        // time the test body ends.
        g_trace = nullptr;
        CoreTest::TearDown();
    }
    std::vector<std::string> trace_;
};

TEST_F(NodeTest, DefaultsOfAPlainNode) {
    Node* n = Node::create();
    EXPECT_EQ(n->tag(), Node::kInvalidTag);
    EXPECT_EQ(n->tag(), -1);
    EXPECT_EQ(n->zOrder(), 0);
    EXPECT_TRUE(n->anchorPoint().equals(Point(0, 0)));
    EXPECT_FALSE(n->ignoresAnchorForPosition());
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->opacity(), 255);
    EXPECT_EQ(n->color(), Color3(255, 255, 255));
    EXPECT_EQ(n->scaleX(), 1);
    EXPECT_EQ(n->rotation(), 0);
    EXPECT_FALSE(n->isRunning());
    EXPECT_EQ(n->parent(), nullptr);
}

TEST_F(NodeTest, ScaleReadsXAndFlagsUnequalScales) {
    engine::testing::expectAssertions(1);
    Node n;
    n.setScale(0.5f);
    EXPECT_EQ(n.scale(), 0.5f);
    EXPECT_EQ(assertionCount(), 0);
    // Only y changes, so x stays 0.5 and y becomes 2. scale() still answers with x, but reading it
    // while the two differ raises the one expected assertion; the read above, with equal scales,
    // raised none.
    n.setScaleY(2);
    EXPECT_EQ(n.scale(), 0.5f);
    EXPECT_EQ(assertionCount(), 1);
}

TEST_F(NodeTest, ChildrenSortByZThenArrival) {
    struct Row {
        const char* name;
        int z;
    } rows[] = {{"a", 0}, {"b", -1}, {"c", 2}, {"d", 0}, {"e", -1}, {"f", 0}};
    Node parent;
    std::vector<Node*> made;
    for (const Row& row : rows) {
        Node* child = Node::create();
        // The tag is the row's index, which lets order() turn a child back into its letter.
        parent.addChild(child, row.z, static_cast<int>(made.size()));
        made.push_back(child);
    }
    auto order = [&] {
        std::string s;
        for (Node* c : parent.children()) s += rows[c->tag()].name;
        return s;
    };
    // Sorted by z first, then by arrival among equals: b and e at -1, then a, d and f at 0, then c
    // at 2.
    EXPECT_EQ(order(), "beadfc");
    parent.reorderChild(made[0], 0);  // a new arrival: after d and f
    EXPECT_EQ(order(), "bedfac");
    // Changing z on the child itself must also re-sort the parent: c drops from 2 to -5 and moves
    // from last place to first.
    made[2]->setZOrder(-5);
    EXPECT_EQ(order(), "cbedfa");
    EXPECT_EQ(made[2]->zOrder(), -5);

    Node* twin = Node::create();
    parent.addChild(twin, 9, 3);  // the same tag as d: the first in child order wins
    EXPECT_EQ(parent.childByTag(3), made[3]);
    EXPECT_EQ(parent.childByTag(42), nullptr);
}

TEST_F(NodeTest, NullOrParentedChildIsAnAssertionAndIgnored) {
    engine::testing::expectAssertions(2);
    Node a, b;
    Node* child = Node::create();
    a.addChild(nullptr);
    EXPECT_EQ(assertionCount(), 1);
    a.addChild(child);
    // The refused call must leave no trace on the child: it stays under a, b stays empty, and the
    // tag remains -1 instead of becoming 7.
    b.addChild(child, 3, 7);
    EXPECT_EQ(assertionCount(), 2);
    EXPECT_EQ(child->parent(), &a);
    EXPECT_EQ(b.childrenCount(), 0);
    EXPECT_EQ(child->tag(), -1);
    EXPECT_TRUE(log_.contains("engine assertion: addChild: the child already has a parent"));
}

TEST_F(NodeTest, RemovalExitsCleansUpAndReleases) {
    Node* root = stageNode();
    Traced* child = new Traced("child");
    root->addChild(child);  // a running parent enters the child at once
    EXPECT_EQ(trace_, (std::vector<std::string>{"enter child", "finished child"}));
    EXPECT_TRUE(child->isRunning());
    // One reference belongs to the test, from new, and one to the parent.
    EXPECT_EQ(child->retainCount(), 2);
    trace_.clear();

    // Passing true adds the cleanup step after the exit. The test's own reference keeps the child
    // alive, so its state can still be read once the parent has let go.
    root->removeChild(child, true);
    EXPECT_EQ(trace_, (std::vector<std::string>{"starting exit child", "exit child", "cleanup child"}));
    EXPECT_EQ(child->retainCount(), 1);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_FALSE(child->isRunning());

    trace_.clear();
    root->addChild(child);
    // With false the child exits but keeps its actions and timers, so no cleanup line may appear.
    // The add before it also shows that a cleaned-up child can enter again.
    root->removeChild(child, false);
    EXPECT_EQ(trace_, (std::vector<std::string>{"enter child", "finished child", "starting exit child", "exit child"}));
    child->release();

    root->removeChildByTag(77);
    EXPECT_TRUE(log_.contains("removeChildByTag: no child with tag 77"));
    Node loose;
    loose.removeFromParent();  // no parent: nothing
    root->onExit();
    root->release();
}

// Pitfall: enter and exit recursion happens inside the base call, in child order.
TEST_F(NodeTest, EnterAndExitRunInsideTheBaseCall) {
    Traced* scene = new Traced("scene");
    Traced* back = new Traced("back");
    Traced* front = new Traced("front");
    Traced* deep = new Traced("deep");
    scene->addChild(front, 1);
    scene->addChild(back, -1);
    front->addChild(deep);
    // The parents hold their own references, so dropping these three leaves the tree as sole
    // owner, and releasing the scene at the end frees everything.
    front->release();
    back->release();
    deep->release();

    // Back comes first because of its z of -1, although front was added earlier. Each parent's
    // enter line follows its children's, since Traced writes only after the base call has walked
    // them. The scene has no finished line: a parent sends that to its children, and nothing here
    // sends it to the scene.
    scene->onEnter();
    EXPECT_EQ(trace_, (std::vector<std::string>{"enter back", "finished back", "enter deep", "finished deep",
                                                 "enter front", "finished front", "enter scene"}));
    trace_.clear();
    // The starting line goes out before a child's own exit begins, so front's comes ahead of
    // deep's lines while its exit line comes after them.
    scene->onExit();
    EXPECT_EQ(trace_, (std::vector<std::string>{"starting exit back", "exit back", "starting exit front",
                                                "starting exit deep", "exit deep", "exit front", "exit scene"}));
    scene->release();
}

TEST_F(NodeTest, CleanupStopsActionsAndTimersRecursively) {
    Node* root = stageNode();
    Traced* child = new Traced("child");
    root->addChild(child);
    child->release();
    child->schedule(handler(&Traced::tick), 0.1f);
    child->runAction(MoveBy::create(1, Point(10, 0)));
    root->runAction(Delay::create(5));
    EXPECT_EQ(child->actionCount(), 1);
    EXPECT_TRUE(child->isScheduled(handler(&Traced::tick)));

    // Called on the root alone, yet the child's move and timer must go as well as the root's
    // delay.
    root->cleanup();
    EXPECT_EQ(child->actionCount(), 0);
    EXPECT_EQ(root->actionCount(), 0);
    EXPECT_FALSE(child->isScheduled(handler(&Traced::tick)));
    // Advances the engine by half a second. The child's x must stay at 0, as nothing is left of
    // the move that would carry it toward 10.
    tick(0.5f);
    EXPECT_EQ(child->position().x, 0);
    root->onExit();
    root->release();
}

TEST_F(NodeTest, LocalTransformFollowsAnchorScaleAndRotation) {
    // Each row maps one local point into the parent's space for a 100 by 50 node, whose centre
    // anchor is therefore (50, 25). In the scaled row, (100, 50) lies (50, 25) from the anchor,
    // scales by (2, 3) to (100, 75), and lands at (110, 95) after adding the position (10, 20).
    struct Row {
        const char* name;
        Point position, anchor;
        bool ignoreAnchor;
        float sx, sy, rotation;
        Point local, expectedParent;
    } rows[] = {
        {"plain", {10, 20}, {0, 0}, false, 1, 1, 0, {5, 5}, {15, 25}},
        {"centre anchor", {10, 20}, {0.5f, 0.5f}, false, 1, 1, 0, {50, 25}, {10, 20}},
        {"scaled about the anchor", {10, 20}, {0.5f, 0.5f}, false, 2, 3, 0, {100, 50}, {110, 95}},
        {"ignores anchor", {10, 20}, {0.5f, 0.5f}, true, 1, 1, 0, {0, 0}, {10, 20}},
        {"ignores anchor, scaled", {0, 0}, {0.5f, 0.5f}, true, 2, 2, 0, {0, 0}, {-50, -25}},
        {"quarter turn clockwise", {0, 0}, {0, 0}, false, 1, 1, 90, {10, 0}, {0, -10}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Node n;
        n.setContentSize(Size(100, 50));
        n.setPosition(row.position);
        n.setAnchorPoint(row.anchor);
        // When set, the position places the unscaled lower left corner instead of the anchor, but
        // scaling still happens about the anchor. At scale 2 and position (0, 0), the corner moves
        // from 50 left and 25 below the anchor to 100 and 50, which gives (-50, -25).
        n.setIgnoresAnchorForPosition(row.ignoreAnchor);
        n.setScale(row.sx, row.sy);
        n.setRotation(row.rotation);
        Point p = n.nodeToParentTransform().apply(row.local);
        EXPECT_NEAR(p.x, row.expectedParent.x, 1e-4);
        EXPECT_NEAR(p.y, row.expectedParent.y, 1e-4);
    }
}

TEST_F(NodeTest, WorldConversionsGoThroughEveryParent) {
    Node root, mid;
    Node* leaf = Node::create();
    root.setPosition(100, 200);
    root.setScale(2);
    mid.setPosition(10, 10);
    mid.setRotation(90);
    root.addChild(&mid);
    mid.addChild(leaf);
    leaf->setPosition(5, 0);
    leaf->setContentSize(Size(4, 2));
    leaf->setAnchorPoint(Point(0.5f, 0.5f));

    // leaf (2, 1) is its anchor -> (5, 0) in mid -> turned to (0, -5), + (10, 10) -> (10, 5) in root
    // -> scaled 2 -> (20, 10) + (100, 200) in the world.
    Point w = leaf->nodeToWorld(Point(2, 1));
    EXPECT_NEAR(w.x, 120, 1e-4);
    EXPECT_NEAR(w.y, 210, 1e-4);
    Point back = leaf->worldToNode(w);
    EXPECT_NEAR(back.x, 2, 1e-4);
    EXPECT_NEAR(back.y, 1, 1e-4);
    // The touch sits at the world point found above, so it must convert back to the same local (2,
    // 1).
    Touch touch(1, Point(120, 210));
    Point t = leaf->touchToNode(&touch);
    EXPECT_NEAR(t.x, 2, 1e-4);
    EXPECT_NEAR(t.y, 1, 1e-4);

    Rect box = leaf->boundingBox();  // in mid's space, unturned
    EXPECT_TRUE(box.equals(Rect(3, -1, 4, 2)));
    // The box is centred on the position (5, 0) because the anchor is the middle. Doubling 4 by 2
    // gives 8 by 4, so the origin moves from (3, -1) to (5 - 4, 0 - 2) = (1, -2).
    leaf->setScale(2);
    EXPECT_TRUE(leaf->boundingBox().equals(Rect(1, -2, 8, 4)));

    std::string dump = root.dumpTree();
    EXPECT_NE(dump.find("Node tag=-1 z=0 pos=(100, 200)"), std::string::npos) << dump;
    // The leaf is two levels down and must be indented by at least four spaces.
    EXPECT_NE(dump.find("    Node tag=-1 z=0 pos=(5, 0)"), std::string::npos) << dump;
    // Mid lives on the stack while root holds a reference to it, so the links are undone before
    // either is destroyed. A count of 1 shows that root gave its reference back.
    mid.removeAllChildren();
    root.removeAllChildren();
    EXPECT_EQ(mid.retainCount(), 1);
}

TEST_F(NodeTest, VisitDrawsNegativeZThenTheNodeThenTheRest) {
    Traced root("root");
    Traced* a = new Traced("a");
    Traced* b = new Traced("b");
    Traced* c = new Traced("c");
    Traced* hidden = new Traced("hidden");
    Traced* underHidden = new Traced("under hidden");
    root.addChild(a, 1);
    root.addChild(b, -1);
    root.addChild(c, 0);
    root.addChild(hidden, -2);
    hidden->addChild(underHidden);
    hidden->setVisible(false);
    for (Node* n : std::vector<Node*>{a, b, c, hidden, underHidden}) n->release();
    // The sorted order is hidden, b, root itself, c, a. The invisible node is skipped along with
    // its whole subtree, so its visible child is not drawn either. Traced::draw ignores the
    // context, which is why null will do.
    root.visit(nullptr, Transform::identity());
    EXPECT_EQ(trace_, (std::vector<std::string>{"draw b", "draw root", "draw c", "draw a"}));
    root.removeAllChildren();
}

TEST_F(NodeTest, DeletingANodeOffTheMainThreadIsAnAssertion) {
    engine::testing::expectAssertions(1);
    Node* n = new Node;
    // The thread drops the only reference, so the destructor runs there. Joining first makes sure
    // the assertion has been counted before the checks read it.
    std::thread([n] { n->release(); }).join();
    EXPECT_EQ(assertionCount(), 1);
    EXPECT_TRUE(log_.contains("a node was deleted off the main thread"));
}

}  // namespace
