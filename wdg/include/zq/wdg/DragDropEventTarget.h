#pragma once
// A widget as the target of a drag: drag requests choose one of the registered handlers, which
// then receives the drop or hears that the drag left. Handlers of the framework's in-process
// payload are asked first, and only about payloads of their type.

#include "zq/apx/DragDropData.h"
#include "zq/apx/EventRecords.h"

#include <deque>
#include <functional>
#include <vector>

namespace ZQ::WDG {

class DragDropEventTarget : public ZQ::APX::EventTarget {
public:
    // What the chosen handler does with the rest of the drag.
    struct tReceiver {
        std::function<bool(ZQ::APX::EventData*)> drop;
        std::function<void()> leave;
    };
    struct tHandler : tReceiver {
        tHandler(std::function<bool(ZQ::APX::DragDropRequestEventData*)> acceptRequest,
                 std::function<bool(ZQ::APX::EventData*)> onDrop, std::function<void()> onLeave)
            : tReceiver{std::move(onDrop), std::move(onLeave)}, accept(std::move(acceptRequest))
        {
        }
        std::function<bool(ZQ::APX::DragDropRequestEventData*)> accept;
    };
    struct tTypedHandler : tReceiver {
        tTypedHandler(
            uint32_t dataType,
            std::function<bool(ZQ::APX::DragDropRequestEventData*, const ZQ::APX::DragDropData&)> acceptData,
            std::function<bool(ZQ::APX::EventData*)> onDrop, std::function<void()> onLeave)
            : tReceiver{std::move(onDrop), std::move(onLeave)}, type(dataType), accept(std::move(acceptData))
        {
        }
        uint32_t type;
        std::function<bool(ZQ::APX::DragDropRequestEventData*, const ZQ::APX::DragDropData&)> accept;
    };
    struct tObserver {
        std::function<void(ZQ::APX::EventData*)> callback;
    };

    void addRequestHandler(tHandler handler) { m_requestHandlers.push_back(std::move(handler)); }
    void addTypedHandler(tTypedHandler handler) { m_typedHandlers.push_back(std::move(handler)); }
    void addObserver(tObserver observer) { m_observers.push_back(std::move(observer)); }

    bool onEvent(unsigned code, ZQ::APX::EventData* data) override;
    void onObserverEvent(unsigned code, ZQ::APX::EventData* data) override;
    bool dispatchRequest(ZQ::APX::DragDropRequestEventData* request);

private:
    // Deques: adding a handler leaves the current one where it is.
    std::deque<tHandler> m_requestHandlers;
    std::deque<tTypedHandler> m_typedHandlers;
    std::vector<tObserver> m_observers;
    const tReceiver* m_pCurrent = nullptr; // the handler that accepted the last request
};

} // namespace ZQ::WDG
