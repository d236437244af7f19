#pragma once
// A widget as the target of a drag: drag requests choose one of the registered handlers, which
// then receives the drop or hears that the drag left.

#include "zq/apx/EventRecords.h"

#include <functional>
#include <vector>

namespace ZQ::WDG {

class DragDropEventTarget : public ZQ::APX::EventTarget {
public:
    struct tHandler {
        std::function<bool(ZQ::APX::DragDropRequestEventData*)> accept;
        std::function<bool(ZQ::APX::EventData*)> drop;
        std::function<void()> leave;
    };
    struct tObserver {
        std::function<void(ZQ::APX::EventData*)> callback;
    };

    void addRequestHandler(tHandler handler) { m_requestHandlers.push_back(std::move(handler)); }
    void addObserver(tObserver observer) { m_observers.push_back(std::move(observer)); }

    bool onEvent(unsigned code, ZQ::APX::EventData* data) override;
    void onObserverEvent(unsigned code, ZQ::APX::EventData* data) override;
    bool dispatchRequest(ZQ::APX::DragDropRequestEventData* request);

private:
    std::vector<tHandler> m_requestHandlers;
    std::vector<tObserver> m_observers;
    static constexpr size_t kNone = size_t(-1);
    size_t m_current = kNone; // the handler that accepted the last request
};

} // namespace ZQ::WDG
