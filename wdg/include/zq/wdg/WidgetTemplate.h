/*
 * Lets a concrete widget type change how it paints and what follows the alignment of its children
 * by storing callables, so no override is needed.
 */
#pragma once
// A widget whose painting and after-children step are exchangeable functions of the concrete type.

#include "zq/wdg/Widget.h"

#include <functional>

namespace ZQ::WDG {

// T must derive from WidgetTemplate<T>, because the static_casts below are valid for nothing else.
template <typename T> class WidgetTemplate : public Widget {
public:
    using Painter = std::function<void(const T&, PaintContext&)>;
    using ChildsAlignedHook = std::function<void(T&)>;

    void setPainter(Painter painter) { m_painter = std::move(painter); }
    void setChildsAlignedHook(ChildsAlignedHook hook) { m_childsAligned = std::move(hook); }

    void onPaint(PaintContext& context) override
    {
        // Calling an empty std::function throws, so an unset painter means nothing is drawn.
        if (m_painter)
            m_painter(static_cast<const T&>(*this), context);
    }
    void onChildsAligned() override
    {
        if (m_childsAligned)
            m_childsAligned(static_cast<T&>(*this));
    }

private:
    Painter m_painter;
    ChildsAlignedHook m_childsAligned;
};

} // namespace ZQ::WDG
