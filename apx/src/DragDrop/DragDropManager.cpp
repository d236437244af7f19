/*
 * Follows one drag through static state shared by the receiving and the sending side. Each request
 * event picks the current target and effect anew; a drop or a leave then goes to that target and
 * clears both. Observers named by requests collect in a set and hear later events as well. On the
 * sending side the result receiver is kept until the finished event has been sent, and a flag
 * refuses a second drag while one runs.
 */
#include "zq/apx/DragDropManager.h"

#include "DragDrop/PlatformDrag.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/ExchangeData.h"
#include "zq/apx/InternalClipBoardFormat.h"
#include "zq/apx/Picture.h"
#include "zq/apx/WindowBase.h"
#include "zq/apx/WindowImpl.h"
#include "zq/fnd/Application.h"

#include <map>
#include <string>

namespace ZQ::APX {

using namespace DragDropSupport;

EventTarget* DragDropManager::s_pCurrentDragTarget = nullptr;
int32_t DragDropManager::s_eCurrentDropEffect = 0;
boost::container::flat_set<EventTarget*> DragDropManager::s_observerReceivers;
EventTarget* DragDropManager::s_pResultReceiver = nullptr;
bool DragDropManager::s_bIsDragInProgress = false;

namespace {

// The platform window of a framework window, null without one.
const void* platformWindowOf(const WindowBase* window)
{
    return window != nullptr && window->getImpl() != nullptr ? window->getImpl()->getViewHandle() : nullptr;
}

// An in-process payload is meant for the window it started in only.
bool isForeignInternalDrag(const WindowBase* window, const DragEventData& event)
{
    InternalClipBoardFormat internal;
    // A payload without the internal format or without a source window does not count as foreign
    // in any window.
    if (!event.getFormat(internal) || internal.getSourceWindow() == nullptr)
        return false;
    // Compares platform views, not window objects: framework windows sharing one view count as the
    // same, as do two without any.
    return platformWindowOf(internal.getSourceWindow()) != platformWindowOf(window);
}

template <class Record>
void tellObservers(const boost::container::flat_set<EventTarget*>& observers, unsigned code, Record* record)
{
    // Walks a copy, because a handler may reach forgetDragTargets or another call that changes the
    // set, which would invalidate a flat_set's iterators.
    for (EventTarget* observer : boost::container::flat_set<EventTarget*>(observers))
        observer->sendObserverEvent(code, record);
}

// Sixteen by eight, clear, with a white outline that leaves the corners out.
void drawDefaultDragPicture(Picture& picture)
{
    picture.setSize(16, 8, false);
    picture.setAlphaChannel(true);
    picture.clear(0);
    // Columns 1 to 14 of 0 to 15; the vertical lines cover rows 1 to 6 of 0 to 7.
    picture.drawLineH(1, 0, 14, 0xFFFFFFFF);
    picture.drawLineH(1, 7, 14, 0xFFFFFFFF);
    picture.drawLineV(0, 1, 6, 0xFFFFFFFF);
    picture.drawLineV(15, 1, 6, 0xFFFFFFFF);
}

} // namespace

bool DragDropManager::handleDragRequestEvent(WindowBase* window, DragDropRequestEventData* request,
                                             EventTarget* target)
{
    EventTarget* const previous = s_pCurrentDragTarget;
    // Cleared before anyone is asked, so a foreign or unhandled request ends with no target and
    // effect 0.
    s_pCurrentDragTarget = nullptr;
    s_eCurrentDropEffect = 0;
    bool result = false;
    if (!isForeignInternalDrag(window, *request)) {
        const bool handled = target != nullptr && target->sendEvent(eEventDragRequest, request);
        tellObservers(s_observerReceivers, eEventDragRequest, request);
        if (handled) {
            result = true;
            if (request->acceptingTarget != nullptr) {
                s_pCurrentDragTarget = request->acceptingTarget;
                s_eCurrentDropEffect = int32_t(uint32_t(request->dropEffect) & ~kObserverTookDrag);
            } else if (uint32_t(request->dropEffect) == kObserverTookDrag && !request->observers.empty()) {
                // The effect stays 0 here, so a drop on this target skips the receive event and
                // sends just the leave.
                s_pCurrentDragTarget = request->observers.front();
            }
        }
    }
    // The old target is told only after the new one is settled, and not at all when it accepts
    // again.
    if (previous != nullptr && previous != s_pCurrentDragTarget) {
        DragDropLeavedEventData leave;
        previous->sendEvent(eEventDragLeaved, &leave);
    }
    // Added last, so an observer first named by this request hears from the next event on.
    s_observerReceivers.insert(request->observers.begin(), request->observers.end());
    return result;
}

bool DragDropManager::handleDragReceiveEvent(DragDropReceiveEventData* drop)
{
    EventTarget* const target = s_pCurrentDragTarget;
    s_pCurrentDragTarget = nullptr;
    bool result = false;
    if (target != nullptr) {
        drop->dropEffect = s_eCurrentDropEffect;
        if (drop->dropEffect != 0) {
            result = target->sendEvent(eEventDragReceive, drop);
            tellObservers(s_observerReceivers, eEventDragReceive, drop);
        }
        DragDropLeavedEventData leave;
        target->sendEvent(eEventDragLeaved, &leave);
        tellObservers(s_observerReceivers, eEventDragLeaved, &leave);
    }
    s_eCurrentDropEffect = 0;
    s_observerReceivers.clear();
    return result;
}

bool DragDropManager::handleDragLeavedEvent(DragDropLeavedEventData* leave)
{
    EventTarget* const target = s_pCurrentDragTarget;
    s_pCurrentDragTarget = nullptr;
    s_eCurrentDropEffect = 0;
    const bool result = target != nullptr && target->sendEvent(eEventDragLeaved, leave);
    // Observers are told even when there is no target, unlike in a drop.
    tellObservers(s_observerReceivers, eEventDragLeaved, leave);
    s_observerReceivers.clear();
    return result;
}

// Drops the pointers without sending any leave event.
void DragDropManager::forgetDragTargets()
{
    s_pCurrentDragTarget = nullptr;
    s_eCurrentDropEffect = 0;
    s_observerReceivers.clear();
}

bool DragDropManager::handleDragFinishedEvent(DropResult result)
{
    EventTarget* const receiver = s_pResultReceiver;
    DragFinishedEventData finished;
    finished.result = result;
    const bool answer = receiver != nullptr && receiver->sendEvent(eEventDragFinished, &finished);
    // Without a receiver the observers hear nothing either, but the set is still emptied.
    if (receiver != nullptr)
        tellObservers(s_observerReceivers, eEventDragFinished, &finished);
    s_pResultReceiver = nullptr;
    s_observerReceivers.clear();
    return answer;
}

uint32_t DragDropManager::registerFormat(const char* name)
{
    static std::map<std::string, uint32_t> s_Identifiers;
    static uint32_t s_Counter = FND::Application::s_appSignature.value;
    // Offers the next number but uses it up only for a new name: from a signature of 1000 the
    // first name gets 1001, asking again gives 1001, and a second name gets 1002.
    const auto [it, added] = s_Identifiers.emplace(name, s_Counter + 1);
    if (added)
        ++s_Counter;
    return it->second;
}

void DragDropManager::DoDragWithCallback(EventTarget* resultReceiver, const ClipBoardFormat& format,
                                         uint32_t allowed, const DragImage* image)
{
    if (s_bIsDragInProgress) {
        // One drag at a time: the running one keeps its receiver, this one could not start.
        if (resultReceiver != nullptr) {
            DragFinishedEventData refused;
            refused.result = eResultNotStarted;
            resultReceiver->sendEvent(eEventDragFinished, &refused);
        }
        return;
    }
    s_pResultReceiver = resultReceiver;
    ExchangeData data(format, false);
    DoDragWithCallback(data, allowed, image);
}

void DragDropManager::DoDragWithCallback(ExchangeData& data, uint32_t allowed, const DragImage* image)
{
    // The receiver set now is the running drag's: it hears of that drag only.
    if (s_bIsDragInProgress)
        return;
    if (!data.getPasteboard()) {
        handleDragFinishedEvent(eResultNotStarted);
        return;
    }
    Picture outline;
    if (image == nullptr || image->picture == nullptr)
        drawDefaultDragPicture(outline);
    const Picture& picture = image != nullptr && image->picture != nullptr ? *image->picture : outline;
    // An image without a picture still supplies the hot spot for the default outline.
    const FND::Point hotSpot = image != nullptr ? FND::Point(image->hotSpotX, image->hotSpotY) : FND::Point();
    s_bIsDragInProgress = true;
    const bool ran = DETAIL::runPlatformDrag(data.getPasteboard(), allowed, picture, hotSpot);
    s_bIsDragInProgress = false;
    // A drag that ran has already reported its result; one that could not start has sent nothing,
    // so the report is made here.
    if (!ran)
        handleDragFinishedEvent(eResultNotStarted);
}

} // namespace ZQ::APX
