/*
 * Counts the runs of a call action down and lets only the run that reaches zero through to the
 * base class.
 */
#include "util/QYMultiCallFuncO.h"

#include <climits>

QYMultiCallFuncO::~QYMultiCallFuncO() = default;

QYMultiCallFuncO* QYMultiCallFuncO::create(engine::RefCounted* target, engine::ObjectHandler handler,
                                           engine::RefCounted* object, int count) {
    QYMultiCallFuncO* action = new QYMultiCallFuncO;
    if (!action->initWithTarget(target, handler, object, count)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool QYMultiCallFuncO::initWithTarget(engine::RefCounted* target, engine::ObjectHandler handler,
                                      engine::RefCounted* object, int count) {
    if (!engine::CallObject::initWithTarget(target, handler, object)) return false;
    m_count = count;
    return true;
}

void QYMultiCallFuncO::execute() {
    // Another decrement here would overflow, which is undefined for a signed int.
    if (m_count == INT_MIN) return;  // long past its call; the count stays put
    --m_count;
    // With a count of 3 the third run fires. A count that starts at 0 or below drops further and
    // never fires.
    if (m_count == 0) engine::CallObject::execute();
}

engine::Action* QYMultiCallFuncO::copy() const {
    QYMultiCallFuncO* action = new QYMultiCallFuncO;
    // A copy made after one of three runs fires on its own second run.
    if (!action->initWithTarget(callTarget(), callHandler(), object(), m_count)) {
        delete action;
        return nullptr;
    }
    return finishCopy(action);
}
