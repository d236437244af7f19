/*
 * Serves many event timers from one master tick. Subscriptions form a doubly linked list ordered
 * by falling priority, and each tick lowers their countdowns and sends an event to those that are
 * due. The platform bridge is installed with the first subscription and removed with the last.
 * Because handlers may kill timers during a tick, busyCount and killPending delay deletion until
 * delivery is over.
 */
#include "zq/apx/EventTimerManager.h"

#include "zq/apx/EventCodes.h"

namespace ZQ::APX {

namespace {
EventTimerManager* gEventTimerManagerSingleton = nullptr;
}

void AbstractEventTimerManagerOsBridge::notifySubscribers()
{
    m_manager.notifySubscribers();
}

EventTimerManager::EventTimerManager() : EventTimerManager(&createEventTimerManagerOsBridge) {}

EventTimerManager::EventTimerManager(const BridgeFactory& makeBridge) : m_bridge(makeBridge(*this))
{
    gEventTimerManagerSingleton = this;
}

EventTimerManager::~EventTimerManager()
{
    if (m_head) {
        m_bridge->deinstall();
        // Deletes subscriptions that were not cancelled, so handles still held by targets must not
        // be used afterwards.
        for (auto* s = m_head; s;) {
            auto* next = s->next;
            delete s;
            s = next;
        }
        m_head = m_tail = nullptr;
    }
    if (gEventTimerManagerSingleton == this)
        gEventTimerManagerSingleton = nullptr;
}

EventTimerManager* EventTimerManager::getSingleton()
{
    return gEventTimerManagerSingleton;
}

void EventTimerManager::setMasterTimerTimeout(unsigned ms)
{
    // Refused while subscriptions exist, since their periods were rounded to the current master
    // period.
    if (ms != 0 && !m_head)
        m_masterTimeout = static_cast<int32_t>(ms);
}

// Rounds to the nearest multiple of m, at least m, with an exact half going down. For m = 10, 25
// gives 20, 26 gives 30 and 3 gives 10.
int32_t EventTimerManager::periodFor(int intervalMs, int32_t m)
{
    if (intervalMs <= m)
        return m;
    const int32_t r = intervalMs % m;
    return intervalMs - r + (r > m / 2 ? m : 0);
}

HEventTimer EventTimerManager::subscribe(EventTarget* target, int intervalMs, int priority)
{
    auto* s = new EventTimerSubscription;
    s->period = s->countdown = periodFor(intervalMs, m_masterTimeout);
    s->priority = priority;
    s->target = target;

    const bool wasEmpty = !m_head;
    auto* before = m_head;
    // Passing over equal priorities puts a new subscription behind earlier ones of its rank. When
    // none is lower, before ends as null and the new one becomes the tail.
    while (before && before->priority >= priority)
        before = before->next;
    s->next = before;
    s->previous = before ? before->previous : m_tail;
    (s->previous ? s->previous->next : m_head) = s;
    (before ? before->previous : m_tail) = s;

    if (wasEmpty)
        m_bridge->install(std::chrono::milliseconds(m_masterTimeout));
    return s;
}

void EventTimerManager::unsubscribe(EventTarget* target, HEventTimer& timer)
{
    if (!timer || timer->target != target)
        return;
    // A busy subscription is still being used by notifySubscribers, so it is marked and deleted
    // there. The caller's handle becomes null either way.
    if (timer->busyCount > 0) {
        timer->killPending = true;
    } else {
        unlink(timer);
        delete timer;
        deinstallWhenEmpty();
    }
    timer = nullptr;
}

void EventTimerManager::notifySubscribers()
{
    m_lastTick = std::chrono::steady_clock::now();
    const int32_t m = m_masterTimeout;
    for (auto* s = m_head; s;) {
        ++s->busyCount;
        // A subscription killed during an outer delivery of it is neither counted nor called.
        if (!s->killPending) {
            // Periods are multiples of m, so the countdown reaches exactly 0: with period 30 and m
            // = 10, the third tick fires.
            s->countdown -= m;
            if (s->countdown <= 0) {
                if (-2 * s->countdown > m) {
                    const int32_t resumed = s->period + s->countdown;
                    s->countdown = resumed != 0 ? resumed : s->period;
                } else {
                    // Restarted before the event goes out, so a nested tick run by the handler
                    // counts from a full period.
                    s->countdown = s->period;
                    TimerEventData data;
                    data.timer = s;
                    data.period = s->period;
                    s->target->sendEvent(eEventTimerTick, &data);
                }
            }
        }
        // In nested ticks the same subscription can be busy twice; only the outermost delivery may
        // delete it, as the outer loop still reads its links.
        const bool lastDelivery = s->busyCount == 1;
        --s->busyCount;
        // Read after delivery, because the handler may have removed or added neighbours; s itself
        // is still linked thanks to its busy count.
        auto* next = s->next;
        if (s->killPending && lastDelivery) {
            unlink(s);
            delete s;
            deinstallWhenEmpty();
        }
        s = next;
    }
}

void EventTimerManager::unlink(EventTimerSubscription* s)
{
    (s->previous ? s->previous->next : m_head) = s->next;
    (s->next ? s->next->previous : m_tail) = s->previous;
    s->previous = s->next = nullptr;
}

void EventTimerManager::deinstallWhenEmpty()
{
    // Can run inside a tick, when the last subscription was killed by its own handler.
    if (!m_head)
        m_bridge->deinstall();
}

HEventTimer EventTarget::setEventTimer(int intervalMs, int priority)
{
    auto* manager = EventTimerManager::getSingleton();
    // Without a manager the caller gets a null handle, which unsubscribe ignores.
    return manager ? manager->subscribe(this, intervalMs, priority) : nullptr;
}

void EventTarget::killEventTimer(HEventTimer& timer)
{
    if (auto* manager = EventTimerManager::getSingleton())
        manager->unsubscribe(this, timer);
}

} // namespace ZQ::APX
