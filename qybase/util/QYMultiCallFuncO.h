#pragma once
// A call action that fires only on its N-th run. One instance is placed at the end of several
// action sequences that run side by side (the answer board's pop-in), so that its callback runs
// once, after the last of them. The sequences must share the instance, not copies of it.

#include "engine/ActionsInstant.h"

class QYMultiCallFuncO : public engine::CallObject {
public:
    QYMultiCallFuncO() = default;
    ~QYMultiCallFuncO() override;

    // Autoreleased; null for a null target or handler.
    static QYMultiCallFuncO* create(engine::RefCounted* target, engine::ObjectHandler handler,
                                    engine::RefCounted* object, int count);
    virtual bool initWithTarget(engine::RefCounted* target, engine::ObjectHandler handler,
                                engine::RefCounted* object, int count);
    using engine::CallObject::initWithTarget;

    // One run: the remaining count goes down by one; exactly 0 calls the target with the object.
    void execute() override;
    // Same target, handler, object, tag and the remaining count as it is now.
    engine::Action* copy() const override;

    int remainingCount() const { return m_count; }

private:
    int m_count = 0;
};
