#pragma once
// The one master clock of the user interface: every tick counts each subscription down and
// delivers code 2 to the targets whose interval has elapsed, highest priority first.

#include "zq/apx/EventTarget.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace ZQ::APX {

struct EventTimerSubscription {
    EventTimerSubscription* previous = nullptr;
    EventTimerSubscription* next = nullptr;
    int32_t countdown = 0;
    int32_t period = 0;
    int32_t priority = 0;
    EventTarget* target = nullptr;
    int32_t busyCount = 0; // deliveries of this subscription in progress
    bool killPending = false;
};

class EventTimerManager;

// The platform half: a one-shot timer re-armed at the start of every tick.
class AbstractEventTimerManagerOsBridge {
public:
    explicit AbstractEventTimerManagerOsBridge(EventTimerManager& manager) : m_manager(manager) {}
    virtual ~AbstractEventTimerManagerOsBridge() = default;
    virtual void install(std::chrono::milliseconds interval) = 0;
    virtual void deinstall() = 0;
    void notifySubscribers();

protected:
    EventTimerManager& m_manager;
};

// Creates this platform's bridge (a GLib timeout on the default main context).
std::unique_ptr<AbstractEventTimerManagerOsBridge>
createEventTimerManagerOsBridge(EventTimerManager& manager);

class EventTimerManager {
public:
    using BridgeFactory =
        std::function<std::unique_ptr<AbstractEventTimerManagerOsBridge>(EventTimerManager&)>;

    EventTimerManager();
    explicit EventTimerManager(const BridgeFactory& makeBridge);
    ~EventTimerManager();
    EventTimerManager(const EventTimerManager&) = delete;
    EventTimerManager& operator=(const EventTimerManager&) = delete;

    // The process-wide manager while one exists, else null.
    static EventTimerManager* getSingleton();

    unsigned getMasterTimerTimeout() const { return static_cast<unsigned>(m_masterTimeout); }
    // Takes effect only for a non-zero value while nothing is subscribed.
    void setMasterTimerTimeout(unsigned ms);
    std::chrono::steady_clock::time_point getLastTickTime() const { return m_lastTick; }

    // One master tick; called by the bridge.
    void notifySubscribers();

    HEventTimer subscribe(EventTarget* target, int intervalMs, int priority);
    void unsubscribe(EventTarget* target, HEventTimer& timer);

    // The period a requested interval gets: the nearest whole number of ticks, at least one.
    static int32_t periodFor(int intervalMs, int32_t masterTimeout);

private:
    void unlink(EventTimerSubscription* subscription);
    void deinstallWhenEmpty();

    std::unique_ptr<AbstractEventTimerManagerOsBridge> m_bridge;
    int32_t m_masterTimeout = 40;
    std::chrono::steady_clock::time_point m_lastTick{};
    EventTimerSubscription* m_head = nullptr;
    EventTimerSubscription* m_tail = nullptr;
};

// The record of code 2.
struct TimerEventData : EventData {
    HEventTimer timer = nullptr;
    int32_t period = 0;
};

} // namespace ZQ::APX
