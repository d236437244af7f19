/*
 * Translates a pane's left-button press, release and drag, and the mouse leaving, into
 * handleDropSourceMouseEvent() calls and narrows the answers. A press returns the answer
 * unchanged, a drag returns eDeciding, eStartDrag or 0, and the other events return 0.
 */
#include "zq/wdg/DragDropSource.h"

#include "zq/apx/EventCodes.h"
#include "zq/wdg/Pane.h"
#include "zq/wdg/Widget.h"
#include "zq/wdg/WidgetEventCodes.h"

namespace ZQ::WDG {

using namespace ZQ::APX;

int32_t DragDropSource::handleDragDropSourceMouse(uint32_t code, MouseEventData* event, Pane* pane)
{
    switch (code) {
    case widgetMouseCode(eWidgetMousePressed, eMouseButtonLeft):
        return handleDropSourceMouseEvent(eEventMouseButton, event);
    case widgetMouseCode(eWidgetMouseReleased, eMouseButtonLeft):
        handleDropSourceMouseEvent(eEventMouseButton, event);
        return 0;
    case eEventMouseLeave:
        handleDropSourceMouseEvent(eEventMouseLeave, event);
        return 0;
    case widgetMouseCode(eWidgetMouseDragged, eMouseButtonLeft): {
        const int32_t r = handleDropSourceMouseEvent(eEventMouseDrag, event);
        if (r == eDeciding)
            return eDeciding;
        if (r != eStartDrag)
            return 0;
        // The drag takes over the mouse, so the pane drops its hover and pressed widgets and marks
        // them for repainting before m_dragStarted runs. A hover widget without eFlagHoverable is
        // not invalidated.
        if (pane) {
            if (Widget* hover = pane->getHover()) {
                pane->setHover(nullptr);
                if (hover->getFlags() & Widget::eFlagHoverable)
                    hover->setInvalid(0);
            }
            if (Widget* pressed = pane->getPressed()) {
                pane->setPressed(nullptr);
                pressed->setInvalid(0);
            }
        }
        if (m_dragStarted)
            m_dragStarted(event);
        return eStartDrag;
    }
    default:
        return 0;
    }
}

} // namespace ZQ::WDG
