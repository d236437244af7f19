#pragma once
// Everything that receives events: an event is a code plus a record whose layout the code fixes.

namespace ZQ::APX {

// The empty base of every event record. Records live on the producer's stack for one call.
struct EventData {};

struct EventTimerSubscription;
using HEventTimer = EventTimerSubscription*;

class EventTarget {
public:
    virtual ~EventTarget() = default;

    // Delivers an event; true when it was consumed. Routers override this to offer it elsewhere first.
    virtual bool sendEvent(unsigned code, EventData* data) { return onEvent(code, data); }
    // Delivers a notification whose answer nobody reads.
    virtual void sendObserverEvent(unsigned code, EventData* data) { onObserverEvent(code, data); }
    virtual bool onEvent(unsigned /*code*/, EventData* /*data*/) { return false; }
    virtual void onObserverEvent(unsigned /*code*/, EventData* /*data*/) {}

    // Subscribes this target to the master timer (code 2 every intervalMs, rounded to whole ticks).
    HEventTimer setEventTimer(int intervalMs, int priority);
    // Ends a subscription of this target and clears the handle, so it cannot be killed twice.
    void killEventTimer(HEventTimer& timer);
};

} // namespace ZQ::APX
