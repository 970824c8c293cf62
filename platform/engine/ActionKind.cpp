/*
 * Finds an action's kind by a linear search of a static table of exact types, built on the first
 * call.
 */
#include "engine/ActionKind.h"

#include <typeinfo>

namespace engine {

ActionKind actionKindOf(const Action& action) {
    static const struct {
        const std::type_info& type;
        ActionKind kind;
    } kinds[] = {
        {typeid(RotateBy), ActionKind::RotateBy}, {typeid(ScaleTo), ActionKind::ScaleTo},
        {typeid(MoveBy), ActionKind::MoveBy},     {typeid(Delay), ActionKind::Delay},
        {typeid(Sequence), ActionKind::Sequence}, {typeid(RepeatForever), ActionKind::RepeatForever},
        {typeid(JumpBy), ActionKind::JumpBy},     {typeid(JumpTo), ActionKind::JumpTo},
        {typeid(RotateTo), ActionKind::RotateTo}, {typeid(FadeIn), ActionKind::FadeIn},
        {typeid(FadeOut), ActionKind::FadeOut},   {typeid(Blink), ActionKind::Blink},
    };
    // Action has virtual methods, so typeid on the reference gives the object's runtime type; a
    // class derived from MoveBy equals no row and ends as Virtual.
    const std::type_info& type = typeid(action);
    for (const auto& k : kinds)
        if (type == k.type) return k.kind;
    return ActionKind::Virtual;
}

}  // namespace engine
