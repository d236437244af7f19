/*
 * Decides from mouse events whether a left press becomes a drag. A press that may start one
 * records its time and position; moves then answer eDeciding until both distance and time suffice,
 * and eStartDrag follows once. Other button events, including the release, and the mouse leaving
 * end the wait.
 */
#include "zq/apx/DropSource.h"

#include "zq/apx/EventCodes.h"
#include "zq/apx/EventRecords.h"
#include "zq/fnd/Timer.h"

namespace ZQ::APX {

uint32_t DropSource::currentMilliseconds() const
{
    return static_cast<uint32_t>(ZQ::FND::Timer::convertTicksToMS(ZQ::FND::Timer::getCurrentTicks()));
}

int32_t DropSource::handleDropSourceMouseEvent(uint32_t code, EventData* data)
{
    switch (code) {
    case eEventMouseButton: {
        const auto* button = static_cast<const MouseButtonEventData*>(data);
        if (m_enabled && button->button == eMouseButtonLeft && button->state != eMouseButtonReleased &&
            button->state != eMouseButtonDoubleClick && canDragStart(button->position)) {
            const uint32_t now = currentMilliseconds();
            m_pressTime = now != 0 ? now : 1; // 0 stands for "no press"
            m_pressPosition = button->position;
            return eDeciding;
        }
        m_pressTime = 0;
        return eNotConsumed;
    }
    case eEventMouseDrag:
    case eEventMouseMove: {
        if (m_pressTime == 0)
            return eNotConsumed;
        const auto* move = static_cast<const MouseEventData*>(data);
        const int32_t dx = m_pressPosition.x - move->position.x;
        const int32_t dy = m_pressPosition.y - move->position.y;
        // Unsigned arithmetic squares negative offsets correctly, modulo 2^32, without signed
        // overflow.
        const uint32_t ux = static_cast<uint32_t>(dx), uy = static_cast<uint32_t>(dy);
        const uint32_t distance = ux * ux + uy * uy;
        // Compares the squared distance: offsets 2 and 2 give 8 and pass, 2 and 1 give 5 and do
        // not.
        if (distance < 8)
            return eDeciding;
        // Unsigned subtraction survives the millisecond counter's wrap: a press at 0xFFFFFFF0 and
        // a time of 0x10 differ by 32.
        if (currentMilliseconds() - m_pressTime < m_dragStartTimeout)
            return eDeciding;
        // Cleared so that one press starts at most one drag.
        m_pressTime = 0;
        return eStartDrag;
    }
    case eEventMouseLeave:
        m_pressTime = 0;
        return eNotConsumed;
    default:
        return eNotConsumed;
    }
}

} // namespace ZQ::APX
