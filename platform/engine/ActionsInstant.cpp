/*
 * Performs one-off effects on a node or calls a stored member-function handler. For the call
 * actions, initWithTarget() checks and stores the callback, update() forwards to the virtual
 * execute(), and execute() makes the call. None of the updates looks at its time argument or
 * remembers having run, so running once per pass depends on the caller giving a single update.
 * Callback targets are held through one helper that keeps the reference counts balanced from init
 * to destructor.
 */
#include "engine/ActionsInstant.h"

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

namespace {

// Replaces a retained pointer, retaining the new value first.
void hold(RefCounted*& slot, RefCounted* value) {
    // Retaining first keeps the object alive when value is already in the slot and the slot has
    // its last reference. A null value just empties the slot, which is how the destructors use it.
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

}  // namespace

// Show

Show* Show::create() {
    Show* s = new Show;
    s->autorelease();
    return s;
}

void Show::update(float) {
    if (target()) target()->setVisible(true);
}

Action* Show::copy() const { return finishCopy(new Show); }

// CallObject

CallObject::~CallObject() {
    hold(callTarget_, nullptr);
    hold(object_, nullptr);
}

CallObject* CallObject::create(RefCounted* target, ObjectHandler h, RefCounted* object) {
    CallObject* a = new CallObject;
    return finishCreate(a, a->initWithTarget(target, h, object));
}

bool CallObject::initWithTarget(RefCounted* target, ObjectHandler h, RefCounted* object) {
    // A rejected call returns before any field changes, so an earlier valid setup stays in place.
    // The object is not checked, because a handler may be called with a null one.
    if (!target || !h) {
        log("CallObject::initWithTarget: null target or handler");
        return false;
    }
    hold(callTarget_, target);
    hold(object_, object);
    handler_ = h;
    return true;
}

void CallObject::execute() {
    if (callTarget_ && handler_) (callTarget_->*handler_)(object_);
}

// Goes through the virtual call, so a subclass that overrides only execute() is still reached from
// a sequence.
void CallObject::update(float) { execute(); }

// The copy shares the callback target and object but holds its own references to them. It is a
// plain CallObject, so a subclass must override copy() to keep its type.
Action* CallObject::copy() const {
    CallObject* a = new CallObject;
    a->initWithTarget(callTarget_, handler_, object_);
    return finishCopy(a);
}

// CallNode

CallNode::~CallNode() { hold(callTarget_, nullptr); }

CallNode* CallNode::create(RefCounted* target, NodeHandler h) {
    CallNode* a = new CallNode;
    return finishCreate(a, a->initWithTarget(target, h));
}

bool CallNode::initWithTarget(RefCounted* target, NodeHandler h) {
    if (!target || !h) {
        log("CallNode::initWithTarget: null target or handler");
        return false;
    }
    hold(callTarget_, target);
    handler_ = h;
    return true;
}

void CallNode::execute() {
    // Covers an action that was constructed but never successfully initialised; calling through a
    // null member pointer would be undefined.
    if (!callTarget_ || !handler_) return;
    RefPtr<Node> node(target());   // the handler may remove the node with cleanup
    (callTarget_->*handler_)(node.get());
}

void CallNode::update(float) { execute(); }

Action* CallNode::copy() const {
    CallNode* a = new CallNode;
    a->initWithTarget(callTarget_, handler_);
    return finishCopy(a);
}

// CallNodeData

CallNodeData::~CallNodeData() { hold(callTarget_, nullptr); }

CallNodeData* CallNodeData::create(RefCounted* target, NodeDataHandler h, void* data) {
    CallNodeData* a = new CallNodeData;
    return finishCreate(a, a->initWithTarget(target, h, data));
}

bool CallNodeData::initWithTarget(RefCounted* target, NodeDataHandler h, void* data) {
    if (!target || !h) {
        log("CallNodeData::initWithTarget: null target or handler");
        return false;
    }
    hold(callTarget_, target);
    handler_ = h;
    // Stored as a bare pointer, so the caller must keep the data valid for as long as this action
    // or a copy of it can run.
    data_ = data;
    return true;
}

void CallNodeData::execute() {
    if (!callTarget_ || !handler_) return;
    // Holds the node through the call, as in CallNode, since the handler may drop the last other
    // reference to it.
    RefPtr<Node> node(target());
    (callTarget_->*handler_)(node.get(), data_);
}

void CallNodeData::update(float) { execute(); }

Action* CallNodeData::copy() const {
    CallNodeData* a = new CallNodeData;
    // The copy gets the same data pointer, not a duplicate of what it points to.
    a->initWithTarget(callTarget_, handler_, data_);
    return finishCopy(a);
}

// CallVoid

CallVoid::~CallVoid() { hold(callTarget_, nullptr); }

CallVoid* CallVoid::create(RefCounted* target, VoidHandler h) {
    CallVoid* a = new CallVoid;
    return finishCreate(a, a->initWithTarget(target, h));
}

bool CallVoid::initWithTarget(RefCounted* target, VoidHandler h) {
    if (!target || !h) {
        log("CallVoid::initWithTarget: null target or handler");
        return false;
    }
    hold(callTarget_, target);
    handler_ = h;
    return true;
}

void CallVoid::execute() {
    // The handler takes no arguments, so the running node is neither passed nor held here.
    if (callTarget_ && handler_) (callTarget_->*handler_)();
}

void CallVoid::update(float) { execute(); }

// Only the callback is carried over; the copy has no target node until it is started.
Action* CallVoid::copy() const {
    CallVoid* a = new CallVoid;
    a->initWithTarget(callTarget_, handler_);
    return finishCopy(a);
}

}  // namespace engine
