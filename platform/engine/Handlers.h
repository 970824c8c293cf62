#pragma once
// Member-function handlers on reference-counted objects. A handler is a pointer to a member of
// RefCounted; engine::handler(&T::f) converts a member of any class derived from RefCounted.
// The callee is always given together with its target:  (target->*h)(args).

#include "engine/RefCounted.h"

namespace engine {

class Node;

using VoidHandler = void (RefCounted::*)();
using ObjectHandler = void (RefCounted::*)(RefCounted*);   // also the menu callback (the sender)
using NodeHandler = void (RefCounted::*)(Node*);
using NodeDataHandler = void (RefCounted::*)(Node*, void*);
using TimerHandler = void (RefCounted::*)(float);

template <class T>
VoidHandler handler(void (T::*f)()) { return static_cast<VoidHandler>(f); }
template <class T>
ObjectHandler handler(void (T::*f)(RefCounted*)) { return static_cast<ObjectHandler>(f); }
template <class T>
NodeHandler handler(void (T::*f)(Node*)) { return static_cast<NodeHandler>(f); }
template <class T>
NodeDataHandler handler(void (T::*f)(Node*, void*)) { return static_cast<NodeDataHandler>(f); }
template <class T>
TimerHandler handler(void (T::*f)(float)) { return static_cast<TimerHandler>(f); }

}  // namespace engine
