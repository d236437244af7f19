#pragma once
// Routes drags to targets: requests (1300) to the window under the pointer and on to the target
// that takes them, the drop (1301) and the leave (1303) to that target, the end of a drag started
// here (1304) to who asked for it; observers hear all of them. Registers in-process drag formats
// and starts drags. Main thread only.

#include "zq/apx/DragDropSupport.h"
#include "zq/apx/EventRecords.h"

#include <boost/container/flat_set.hpp>

#include <cstdint>

namespace ZQ::APX {

class ClipBoardFormat;
class WindowBase;

class DragDropManager {
public:
    // `window` is the one the drag is over; an in-process payload is offered only to the window
    // it started in.
    static bool handleDragRequestEvent(WindowBase* window, DragDropRequestEventData* request,
                                       EventTarget* target);
    static bool handleDragReceiveEvent(DragDropReceiveEventData* drop);
    static bool handleDragLeavedEvent(DragDropLeavedEventData* leave);
    static bool handleDragFinishedEvent(DragDropSupport::DropResult result);
    // The window under the drag went away, and with it maybe the target and observers: they are
    // dropped without an event.
    static void forgetDragTargets();
    // The same name gives the same identifier for the life of the process.
    static uint32_t registerFormat(const char* name);

    // Return when the drag has ended; the receiver (may be null) gets 1304 with the result.
    static void DoDragWithCallback(EventTarget* resultReceiver, const ClipBoardFormat& format,
                                   uint32_t allowed, const DragDropSupport::DragImage* image);
    static void DoDragWithCallback(ExchangeData& data, uint32_t allowed,
                                   const DragDropSupport::DragImage* image);

    static bool isDragInProgress() { return s_bIsDragInProgress; }

private:
    static EventTarget* s_pCurrentDragTarget;
    static int32_t s_eCurrentDropEffect;
    static boost::container::flat_set<EventTarget*> s_observerReceivers;
    static EventTarget* s_pResultReceiver;
    static bool s_bIsDragInProgress;
};

} // namespace ZQ::APX
