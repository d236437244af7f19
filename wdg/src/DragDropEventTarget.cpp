/*
 * Routes drag and drop events to the handler that accepted the drag. A request picks the first
 * accepting handler and remembers it in m_pCurrent; later receive and leave events go to that
 * handler, or to the EventTarget base when none was chosen. In-process payloads are matched by
 * format against the typed handlers, other requests go to the general ones.
 */
#include "zq/wdg/DragDropEventTarget.h"

#include "zq/apx/EventCodes.h"
#include "zq/apx/IDragDropDelegate.h"

namespace ZQ::WDG {

using namespace ZQ::APX;

bool DragDropEventTarget::onEvent(unsigned code, EventData* data)
{
    switch (code) {
    case eEventDragRequest:
        return dispatchRequest(static_cast<DragDropRequestEventData*>(data));
    case eEventDragReceive:
        // A chosen handler without a drop callback refuses the drop: the result is false and the
        // base class is not asked.
        if (m_pCurrent != nullptr)
            return m_pCurrent->drop && m_pCurrent->drop(data);
        break;
    case eEventDragLeaved:
        if (m_pCurrent != nullptr) {
            // The leave callback may register handlers or start another request.
            const tReceiver* const current = m_pCurrent;
            m_pCurrent = nullptr;
            if (current->leave)
                current->leave();
            return true;
        }
        break;
    default:
        break;
    }
    return EventTarget::onEvent(code, data);
}

void DragDropEventTarget::onObserverEvent(unsigned code, EventData* data)
{
    if (code == eEventDragLeaved)
        for (const auto& observer : m_observers)
            observer.callback(data);
    EventTarget::onObserverEvent(code, data);
}

bool DragDropEventTarget::dispatchRequest(DragDropRequestEventData* request)
{
    // Forget the last choice first, so a refused request leaves no handler for a later drop to
    // reach.
    m_pCurrent = nullptr;
    // With no typed handler registered the payload is not looked up, so even an in-process drag
    // goes to the general handlers.
    const DragDropData* internal = !m_typedHandlers.empty() && request != nullptr
                                       ? DNDDelegate::getInternalDragDropData(*request)
                                       : nullptr;
    // An in-process payload is for the typed handlers alone.
    if (internal != nullptr) {
        for (const tTypedHandler& handler : m_typedHandlers) {
            if (handler.type == internal->getFormatIdentifier() && handler.accept(request, *internal)) {
                m_pCurrent = &handler;
                return true;
            }
        }
        return false;
    }
    for (const tHandler& handler : m_requestHandlers) {
        if (handler.accept(request)) {
            m_pCurrent = &handler;
            return true;
        }
    }
    return false;
}

} // namespace ZQ::WDG
