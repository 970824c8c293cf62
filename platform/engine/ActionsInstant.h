#pragma once
// Instant actions: they do their work once, in update(1), once per run (a sequence gives each
// pass one run). Call actions retain their callback target (and CallObject its object).

#include "engine/Action.h"
#include "engine/Handlers.h"

namespace engine {

class Show : public InstantAction {
public:
    static Show* create();
    void update(float t) override;   // the target becomes visible
    Action* copy() const override;
};

// Calls target->h(object). Derived call actions override execute(), the one run.
class CallObject : public InstantAction {
public:
    CallObject() = default;
    ~CallObject() override;

    static CallObject* create(RefCounted* target, ObjectHandler h, RefCounted* object);
    virtual bool initWithTarget(RefCounted* target, ObjectHandler h, RefCounted* object);   // false for a null target or handler

    virtual void execute();
    void update(float t) override;   // execute()
    Action* copy() const override;

    RefCounted* callTarget() const { return callTarget_; }
    ObjectHandler callHandler() const { return handler_; }
    RefCounted* object() const { return object_; }

private:
    RefCounted* callTarget_ = nullptr;
    ObjectHandler handler_ = nullptr;
    RefCounted* object_ = nullptr;
};

// Calls target->h(node), with the node that runs the action; the node may remove itself.
class CallNode : public InstantAction {
public:
    CallNode() = default;
    ~CallNode() override;

    static CallNode* create(RefCounted* target, NodeHandler h);
    virtual bool initWithTarget(RefCounted* target, NodeHandler h);

    virtual void execute();
    void update(float t) override;
    Action* copy() const override;

    RefCounted* callTarget() const { return callTarget_; }
    NodeHandler callHandler() const { return handler_; }

private:
    RefCounted* callTarget_ = nullptr;
    NodeHandler handler_ = nullptr;
};

// Calls target->h(node, data); the data pointer is not owned.
class CallNodeData : public InstantAction {
public:
    CallNodeData() = default;
    ~CallNodeData() override;

    static CallNodeData* create(RefCounted* target, NodeDataHandler h, void* data);
    virtual bool initWithTarget(RefCounted* target, NodeDataHandler h, void* data);

    virtual void execute();
    void update(float t) override;
    Action* copy() const override;

    RefCounted* callTarget() const { return callTarget_; }
    NodeDataHandler callHandler() const { return handler_; }
    void* data() const { return data_; }

private:
    RefCounted* callTarget_ = nullptr;
    NodeDataHandler handler_ = nullptr;
    void* data_ = nullptr;
};

// Calls target->h().
class CallVoid : public InstantAction {
public:
    CallVoid() = default;
    ~CallVoid() override;

    static CallVoid* create(RefCounted* target, VoidHandler h);
    virtual bool initWithTarget(RefCounted* target, VoidHandler h);

    virtual void execute();
    void update(float t) override;
    Action* copy() const override;

    RefCounted* callTarget() const { return callTarget_; }
    VoidHandler callHandler() const { return handler_; }

private:
    RefCounted* callTarget_ = nullptr;
    VoidHandler handler_ = nullptr;
};

}  // namespace engine
