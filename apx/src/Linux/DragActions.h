#pragma once
// The framework's drop effects as GDK's drag actions and back: copy, move and link each way.

#include "zq/apx/DragDropSupport.h"

#include <gdk/gdk.h>

#include <cstdint>
#include <utility>

namespace ZQ::APX::COCOA {

inline constexpr std::pair<uint32_t, GdkDragAction> kEffectActions[] = {
    {DragDropSupport::eDropCopy, GDK_ACTION_COPY},
    {DragDropSupport::eDropMove, GDK_ACTION_MOVE},
    {DragDropSupport::eDropLink, GDK_ACTION_LINK}};

inline uint32_t effectsOf(GdkDragAction actions)
{
    uint32_t effects = 0;
    for (const auto& [effect, action] : kEffectActions)
        if (actions & action)
            effects |= effect;
    return effects;
}

// One chosen effect (the observer bit aside); none for anything else.
inline GdkDragAction actionOf(int32_t effect)
{
    for (const auto& [known, action] : kEffectActions)
        if ((uint32_t(effect) & ~DragDropSupport::kObserverTookDrag) == known)
            return action;
    return GdkDragAction(0);
}

} // namespace ZQ::APX::COCOA
