#pragma once
// A widget as the source of a drag: the toolkit's mouse codes feed the framework's drag-start
// detector; when a drag starts the pane lets go of the widget and the drag-started callback runs.

#include "zq/apx/DropSource.h"
#include "zq/apx/EventRecords.h"

#include <functional>

namespace ZQ::WDG {

class Pane;

class DragDropSource : public ZQ::APX::DropSource {
public:
    using DragStarted = std::function<void(ZQ::APX::MouseEventData*)>;
    using CanStart = std::function<bool(const ZQ::FND::Point&)>;

    bool canDragStart(const ZQ::FND::Point& position) const override
    {
        return m_canStart && m_canStart(position);
    }
    void setDragStarted(DragStarted callback) { m_dragStarted = std::move(callback); }
    void setCanStart(CanStart predicate) { m_canStart = std::move(predicate); }

    // 0 when the widget handles the code itself, non-zero when the drag machinery took it.
    int32_t handleDragDropSourceMouse(uint32_t code, ZQ::APX::MouseEventData* event, Pane* pane);

private:
    DragStarted m_dragStarted;
    CanStart m_canStart;
};

} // namespace ZQ::WDG
