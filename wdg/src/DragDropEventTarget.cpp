#include "zq/wdg/DragDropEventTarget.h"

#include "zq/apx/EventCodes.h"

namespace ZQ::WDG {

using namespace ZQ::APX;

bool DragDropEventTarget::onEvent(unsigned code, EventData* data)
{
    switch (code) {
    case eEventDragRequest:
        return dispatchRequest(static_cast<DragDropRequestEventData*>(data));
    case eEventDragReceive:
        if (m_current != kNone) {
            const auto& drop = m_requestHandlers[m_current].drop;
            return drop && drop(data);
        }
        break;
    case eEventDragLeaved:
        if (m_current != kNone) {
            if (const auto& leave = m_requestHandlers[m_current].leave)
                leave();
            m_current = kNone;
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
    m_current = kNone;
    for (size_t i = 0; i < m_requestHandlers.size(); ++i) {
        if (m_requestHandlers[i].accept(request)) {
            m_current = i;
            return true;
        }
    }
    return false;
}

} // namespace ZQ::WDG
