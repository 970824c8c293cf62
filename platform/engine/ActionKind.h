#pragma once
// The built-in action kinds, told apart by exact type, so that the action manager and sequences
// can call their updates directly instead of through the virtual call. A subclass of a built-in
// kind is Virtual: it may override any part of what the kind does.

#include <cstdint>

#include "engine/ActionsComposite.h"
#include "engine/ActionsInterval.h"

namespace engine {

enum class ActionKind : uint8_t {
    Virtual,    // any other action
    Sequence,   // its update may call outside code
    // Leaves: their updates set node properties and call nothing else.
    Delay,
    MoveBy,
    JumpBy,
    JumpTo,
    ScaleTo,
    RotateBy,
    RotateTo,
    FadeIn,
    FadeOut,
    Blink,
    RepeatForever,
};

ActionKind actionKindOf(const Action& action);

inline bool isLeafKind(ActionKind kind) { return kind >= ActionKind::Delay && kind <= ActionKind::Blink; }

// action->update(t) for an action of that kind.
inline void updateAs(Action* action, ActionKind kind, float t) {
    switch (kind) {
        case ActionKind::Delay: return;   // Action::update does nothing
        case ActionKind::MoveBy: return static_cast<MoveBy*>(action)->MoveBy::update(t);
        case ActionKind::JumpBy: return static_cast<JumpBy*>(action)->JumpBy::update(t);
        case ActionKind::JumpTo: return static_cast<JumpTo*>(action)->JumpTo::update(t);
        case ActionKind::ScaleTo: return static_cast<ScaleTo*>(action)->ScaleTo::update(t);
        case ActionKind::RotateBy: return static_cast<RotateBy*>(action)->RotateBy::update(t);
        case ActionKind::RotateTo: return static_cast<RotateTo*>(action)->RotateTo::update(t);
        case ActionKind::FadeIn: return static_cast<FadeIn*>(action)->FadeIn::update(t);
        case ActionKind::FadeOut: return static_cast<FadeOut*>(action)->FadeOut::update(t);
        case ActionKind::Blink: return static_cast<Blink*>(action)->Blink::update(t);
        case ActionKind::Sequence: return static_cast<Sequence*>(action)->Sequence::update(t);
        case ActionKind::Virtual:
        case ActionKind::RepeatForever: return action->update(t);
    }
}

}  // namespace engine
