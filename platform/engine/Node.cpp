/*
 * Keeps the node tree, takes nodes on and off the stage, and composes local placements into world
 * transforms for drawing. The child list is sorted at each insertion, so visit can draw straight
 * from it. A child added to a running node enters at once; otherwise it waits for that node's
 * onEnter. Callbacks may change the tree, so the enter and exit walks run over retained snapshots
 * and check each child's parent and running state again. Timers and actions live in the shared
 * Scheduler and ActionManager, which are told to start them paused while the node is not running.
 */
#include "engine/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Threads.h"
#include "engine/Touch.h"

namespace engine {

namespace {

uint64_t g_nextArrival = 0;   // main-only, like the tree itself


// Gives the dynamic type, so a NinePatchSprite in the tree is reported as such and not as Node. If
// demangling fails, the raw name is used. The demangled buffer is allocated with malloc, so it
// goes back through free, which accepts null.
std::string typeName(const Node* node) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && name) ? name : typeid(*node).name();
    std::free(name);
    if (out.compare(0, 8, "engine::") == 0) out.erase(0, 8);
    return out;
}

}  // namespace

Node::Node() = default;

Node::~Node() {
    assertLog(isMainThread(), "a node was deleted off the main thread");
    for (Node* child : children_) {
        // A child that is also held elsewhere outlives this node, so its back pointer is cleared
        // before the reference is dropped.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
}

Node* Node::create() {
    Node* node = new Node;
    return finishCreate(node, node->init());
}

bool Node::init() { return true; }

// Properties

void Node::setZOrder(int z) {
    // With a parent, the change must go through the sorted list. Writing z_ alone would leave the
    // node at its old place and break the ordering that insertChild's binary search and visit
    // depend on.
    if (parent_)
        parent_->reorderChild(this, z);
    else
        z_ = z;
}

Point Node::anchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

float Node::scale() const {
    assertLog(scaleX_ == scaleY_, "Node::scale: scaleX and scaleY differ");
    return scaleX_;
}

// Tree

void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0, child ? child->tag_ : kInvalidTag); }

// The null tests let a null child reach the assertion in the three-argument overload instead of
// being dereferenced here.
void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int z, int tag) {
    if (!assertLog(child != nullptr, "addChild: null child")) return;
    if (!assertLog(child->parent_ == nullptr, "addChild: the child already has a parent")) return;
    if (!assertLog(child != this, "addChild: a node cannot be its own child")) return;
    // This is the child list's own reference, given back by removeChild or the destructor. The z
    // must be set before insertChild, which sorts by it, and the parent before onEnter, which may
    // look at it.
    child->retain();
    child->z_ = z;
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child);
    if (running_) {
        child->onEnter();
        child->onEnterFinished();
    }
}

void Node::insertChild(Node* child) {
    child->arrival_ = ++g_nextArrival;
    // The newest arrival goes after every child of the same or lower z.
    auto pos = std::upper_bound(children_.begin(), children_.end(), child->z_,
                                [](int z, const Node* c) { return z < c->z_; });
    // Inserting z 0 into children with z -1, 0, 0, 2 gives index 3, just before the 2.
    children_.insert(pos, child);
}

// Only the list entry goes: parent_ and the list's reference stay, so the caller must either
// insert the child again or clear and release them.
void Node::detachChild(Node* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

Node* Node::childByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) {
        log("removeChild: the node is not a child of this node");
        return;
    }
    RefPtr<Node> keep(child);   // the exit and cleanup callbacks may drop other references
    // Exit and cleanup run while the child is still linked, so its callbacks can still reach the
    // parent.
    if (child->running_) {
        child->onExitStarting();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // A nested removal has already given back the list's reference, and going on would release it
    // twice.
    if (child->parent_ != this) return;   // already removed by one of those callbacks
    detachChild(child);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = childByTag(tag);
    if (!child) {
        log("removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // removeChild erases from children_, so the loop needs a copy. Children that callbacks add
    // meanwhile are not in it and stay in the tree.
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (const RefPtr<Node>& child : snapshot)
        if (child->parent_ == this) removeChild(child.get(), cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Even an unchanged z moves the child behind its equals: for A and B both at z 0, reordering A to
// 0 gives B, A. The reference and running state are untouched and no lifecycle callback runs.
void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) {
        log("reorderChild: the node is not a child of this node");
        return;
    }
    detachChild(child);
    child->z_ = z;
    insertChild(child);
}

// Lifecycle

namespace {

// The children at one moment, each held while the walk over them runs: a child removed on the
// way stays alive until the walk ends. Up to eight need no heap allocation.
class ChildSnapshot {
public:
    explicit ChildSnapshot(const std::vector<Node*>& children) : size_(children.size()) {
        if (size_ > kInline) heap_.resize(size_);
        // Taken after the resize, since growing a vector can move its storage.
        data_ = size_ > kInline ? heap_.data() : inline_;
        for (size_t i = 0; i < size_; ++i) {
            data_[i] = children[i];
            data_[i]->retain();
        }
    }
    ~ChildSnapshot() {
        for (size_t i = 0; i < size_; ++i) data_[i]->release();
    }
    // A copy's data_ could point into the source's inline array, and both destructors would
    // release the same references.
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;

    Node* const* begin() const { return data_; }
    Node* const* end() const { return data_ + size_; }

private:
    static constexpr size_t kInline = 8;
    size_t size_;
    Node* inline_[kInline];
    std::vector<Node*> heap_;
    Node** data_;
};

}  // namespace

void Node::enterChildren() {
    // Children added while entering are entered too; removed ones are skipped.
    bool again = true;
    // Passes repeat until one enters nobody. If the first of three children adds a fourth to this
    // node during onEnter, pass one enters three, pass two the fourth, and pass three ends the
    // loop. An onEnter override must reach Node::onEnter, which sets running_; otherwise the child
    // looks unentered on every pass and the loop does not end.
    while (again) {
        again = false;
        ChildSnapshot snapshot(children_);
        for (Node* child : snapshot) {
            if (child->parent_ != this || child->running_) continue;
            child->onEnter();
            child->onEnterFinished();
            again = true;
        }
    }
}

void Node::exitChildren() {
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot) {
        if (child->parent_ != this || !child->running_) continue;
        child->onExitStarting();
        child->onExit();
    }
}

// running_ is set last, so a child added to this node during the walk is left to enterChildren's
// next pass instead of being entered by addChild. Timers and actions started on this node during
// the walk begin paused and are resumed right after it.
void Node::onEnter() {
    enterChildren();
    Scheduler::shared().resumeTarget(this);
    ActionManager::shared().resumeTarget(this);
    running_ = true;
}

void Node::onExit() {
    Scheduler::shared().pauseTarget(this);
    ActionManager::shared().pauseTarget(this);
    // Cleared before the children exit, so a child added to this node by their callbacks is not
    // entered; one pass over the snapshot is therefore enough.
    running_ = false;
    exitChildren();
}

void Node::cleanup() {
    // Keeps this node alive to the end of the call, whatever references are dropped on the way.
    RefPtr<Node> keep(this);
    stopAllActions();
    unscheduleAll();
    ChildSnapshot snapshot(children_);
    // Unlike the enter and exit walks, this one has no parent test: a child that a sibling's
    // cleanup removes is still cleaned up.
    for (Node* child : snapshot) child->cleanup();
}

// Transforms

Transform Node::nodeToParentTransform() const {
    Point anchor = anchorPointInPoints();
    // The anchor point is moved to the origin, so scaling and rotation turn about it, and then
    // placed at the offset. For size 200 x 100, anchor (0.5, 0.5), position (300, 200) and scale
    // 2, the corner (0, 0) goes to (-100, -50), (-200, -100) and finally (100, 100). With
    // ignoreAnchor_ the offset becomes (400, 250), so an unscaled, unrotated node has its corner
    // exactly at its position.
    Point offset = position_ + (ignoreAnchor_ ? anchor : Point::zero);
    return Transform::translation(-anchor.x, -anchor.y)
        .then(Transform::scaling(scaleX_, scaleY_))
        .then(Transform::rotation(rotation_))
        .then(Transform::translation(offset.x, offset.y));
}

Transform Node::worldTransform() const {
    Transform t = nodeToParentTransform();
    // Walks every ancestor on each call and caches nothing, so the result reflects the current
    // positions.
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->nodeToParentTransform());
    return t;
}

Point Node::nodeToWorld(const Point& p) const { return worldTransform().apply(p); }

Point Node::worldToNode(const Point& p) const { return worldTransform().inverse().apply(p); }

Point Node::touchToNode(const Touch* touch) const {
    if (!touch) return Point::zero;
    return worldToNode(touch->location());
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(Point::zero, contentSize_));
}

// Timers

void Node::schedule(TimerHandler h) { schedule(h, 0, Scheduler::kRepeatForever, 0); }

void Node::schedule(TimerHandler h, float interval) { schedule(h, interval, Scheduler::kRepeatForever, 0); }

void Node::schedule(TimerHandler h, float interval, unsigned repeat, float delay) {
    // The last argument is the paused flag: a timer scheduled off the stage waits for onEnter to
    // resume it.
    Scheduler::shared().schedule(h, this, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(TimerHandler h, float delay) { schedule(h, 0, 0, delay); }

void Node::unschedule(TimerHandler h) { Scheduler::shared().unschedule(h, this); }

void Node::unscheduleAll() { Scheduler::shared().unscheduleAllOf(this); }

bool Node::isScheduled(TimerHandler h) const {
    return Scheduler::shared().isScheduled(h, const_cast<Node*>(this));
}

void Node::scheduleUpdate(int priority) { Scheduler::shared().scheduleFrameUpdate(this, priority, !running_); }

void Node::unscheduleUpdate() { Scheduler::shared().unscheduleFrameUpdate(this); }

void Node::update(float) {}

// Actions

Action* Node::runAction(Action* action) {
    if (!assertLog(action != nullptr, "runAction: null action")) return nullptr;
    ActionManager::shared().add(action, this, !running_);
    return action;
}

void Node::stopAllActions() { ActionManager::shared().removeAllFrom(this); }

void Node::stopAction(Action* action) { ActionManager::shared().remove(action); }

void Node::stopActionByTag(int tag) { ActionManager::shared().removeByTag(tag, this); }

Action* Node::actionByTag(int tag) const { return ActionManager::shared().actionByTag(tag, const_cast<Node*>(this)); }

int Node::actionCount() const { return ActionManager::shared().actionCount(const_cast<Node*>(this)); }

// Drawing

void Node::visit(DrawContext* context, const Transform& parentToWorld) {
    if (!visible_) return;
    // The parent's transform is handed down, so drawing composes one step per node instead of
    // climbing to the root as worldTransform does.
    Transform toWorld = nodeToParentTransform().then(parentToWorld);
    size_t i = 0;
    // The sort puts negative z values first, so one index serves both loops. For z -2, -1, 0, 3
    // this loop stops at i = 2, the node draws itself, and the second loop goes on with the 0 and
    // the 3.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(context, toWorld);
    draw(context, toWorld);
    for (; i < children_.size(); ++i) children_[i]->visit(context, toWorld);
}

void Node::draw(DrawContext*, const Transform&) {}

// Test controls

std::string Node::dumpTree() const {
    std::string out;
    dumpInto(out, 0);
    return out;
}

void Node::dumpInto(std::string& out, int depth) const {
    Rect world = worldTransform().applyToRect(Rect(Point::zero, contentSize_));
    out += std::string(static_cast<size_t>(depth) * 2, ' ');
    out += format("%s tag=%d z=%d pos=(%g, %g) world=(%g, %g, %g, %g)%s%s\n", typeName(this).c_str(), tag_, z_,
                  static_cast<double>(position_.x), static_cast<double>(position_.y),
                  static_cast<double>(world.origin.x), static_cast<double>(world.origin.y),
                  static_cast<double>(world.size.width), static_cast<double>(world.size.height),
                  visible_ ? "" : " hidden", running_ ? "" : " off-stage");
    for (const Node* child : children_) child->dumpInto(out, depth + 1);
}

}  // namespace engine
