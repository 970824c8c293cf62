/*
 * Fills one of the two call forms and nulls the other's fields, so run() and the destructor can
 * test every field whichever form was built. References taken or adopted at construction are given
 * back at destruction, which keeps the target and its argument alive through the call.
 */
#include "util/QYBackScheduleNode.h"

#include "engine/Node.h"

QYBackScheduleNode::QYBackScheduleNode(engine::RefCounted* target, engine::ObjectHandler callback,
                                       engine::RefCounted* object, Hold hold)
    : m_target(target),
      m_selector(callback),
      m_object(object),
      m_selectorND(nullptr),
      m_node(nullptr),
      m_data(nullptr) {
    if (m_target != nullptr) m_target->retain();
    // With kAdopt the caller's reference becomes the record's, so the destructor's single release
    // balances both cases.
    if (m_object != nullptr && hold == kRetain) m_object->retain();
}

QYBackScheduleNode::QYBackScheduleNode(engine::RefCounted* target, engine::NodeDataHandler callback,
                                       engine::Node* node, void* data, Hold hold)
    : m_target(target),
      m_selector(nullptr),
      m_object(nullptr),
      m_selectorND(callback),
      m_node(node),
      m_data(data) {
    if (m_target != nullptr) m_target->retain();
    if (m_node != nullptr && hold == kRetain) m_node->retain();
}

QYBackScheduleNode::~QYBackScheduleNode() {
    if (m_target != nullptr) m_target->release();
    if (m_object != nullptr) m_object->release();
    if (m_node != nullptr) m_node->release();
}

void QYBackScheduleNode::run(void (*beforeObjectCall)()) {
    if (hasObjectCall()) {
        if (beforeObjectCall != nullptr) beforeObjectCall();
        (m_target->*m_selector)(m_object);
    }
    if (hasNodeDataCall()) (m_target->*m_selectorND)(m_node, m_data);
}
