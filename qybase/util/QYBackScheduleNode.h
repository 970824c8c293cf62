#pragma once
// One queued member-function call, in one of two forms: a function taking one object, or a
// function taking a node and an untyped data pointer. The thread manager's queues carry these
// between the main thread and the worker; a record is made with one reference, which the
// queue that holds it owns until the call has run.

#include "engine/Handlers.h"
#include "engine/RefCounted.h"

namespace engine {
class Node;
}

class QYBackScheduleNode : public engine::RefCounted {
public:
    // How the record holds the object (or node) it passes on.
    enum Hold {
        kRetain,  // takes a reference of its own
        kAdopt,   // takes over the caller's one reference
    };

    // One-object form. The target is retained; the object (may be null) as `hold` says.
    QYBackScheduleNode(engine::RefCounted* target, engine::ObjectHandler callback, engine::RefCounted* object,
                       Hold hold = kRetain);
    // Node-and-data form. The target is retained; the node (may be null) as `hold` says; the
    // data pointer is passed on unchanged, neither retained nor freed.
    QYBackScheduleNode(engine::RefCounted* target, engine::NodeDataHandler callback, engine::Node* node, void* data,
                       Hold hold = kRetain);
    ~QYBackScheduleNode() override;  // releases the target, the object and the node

    // A form counts as set when the target and its member function are both non-null.
    bool hasObjectCall() const { return m_target != nullptr && m_selector != nullptr; }
    bool hasNodeDataCall() const { return m_target != nullptr && m_selectorND != nullptr; }

    // Calls the one-object form if set, then the node-and-data form if set. beforeObjectCall
    // (may be null) runs just before the one-object call: the drain logs there.
    void run(void (*beforeObjectCall)() = nullptr);

    engine::RefCounted* target() const { return m_target; }
    engine::RefCounted* object() const { return m_object; }
    engine::Node* node() const { return m_node; }
    void* data() const { return m_data; }

    QYBackScheduleNode(const QYBackScheduleNode&) = delete;
    QYBackScheduleNode& operator=(const QYBackScheduleNode&) = delete;

private:
    engine::RefCounted* m_target;
    engine::ObjectHandler m_selector;
    engine::RefCounted* m_object;
    engine::NodeDataHandler m_selectorND;
    engine::Node* m_node;
    void* m_data;
};
