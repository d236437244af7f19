/*
 * Drives an EventTimerManager by hand: a fake bridge only counts installs and deinstalls, and
 * ticks() calls notifySubscribers directly, so one call plays one 40 ms master period. Each
 * Recorder appends its number to the fixture's shared log when a tick reaches it, which makes
 * order, skipped deliveries and late kills readable from one vector. Its optional onTick callback
 * kills timers or ticks again from inside a delivery, and the re-entrant cases are built from
 * that.
 */
#include "zq/apx/EventTimerManager.h"
#include "zq/apx/EventCodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace ZQ::APX;

namespace {

struct FakeBridge : AbstractEventTimerManagerOsBridge {
    FakeBridge(EventTimerManager& m, int& installs, int& deinstalls)
        : AbstractEventTimerManagerOsBridge(m), installs(installs), deinstalls(deinstalls)
    {
    }
    void install(std::chrono::milliseconds) override { ++installs; }
    void deinstall() override { ++deinstalls; }
    // References to the fixture's counters, so the counts can still be read after a manager and
    // its bridge are gone.
    int& installs;
    int& deinstalls;
};

struct Recorder : EventTarget {
    Recorder(std::vector<int>& log, int name) : log(log), name(name) {}
    bool onEvent(unsigned code, EventData* data) override
    {
        // The cast below is valid only for tick data, so other codes are declined first.
        if (code != eEventTimerTick)
            return false;
        // Logged before onTick runs, so an outer delivery stands ahead of the nested ones it
        // causes.
        log.push_back(name);
        lastPeriod = static_cast<TimerEventData*>(data)->period;
        if (onTick)
            onTick();
        return true;
    }
    std::vector<int>& log;
    int name;
    int lastPeriod = 0;
    // killEventTimer sets this back to null when the kill succeeds.
    HEventTimer timer = nullptr;
    std::function<void()> onTick;
};

class EventTimerManagerTest : public ::testing::Test {
protected:
    // The counters come before the manager because members are destroyed in reverse order: the
    // bridge may still write to them while the manager goes down.
    int installs = 0;
    int deinstalls = 0;
    std::vector<int> log;
    EventTimerManager manager{
        [this](EventTimerManager& m) { return std::make_unique<FakeBridge>(m, installs, deinstalls); }};

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            manager.notifySubscribers();
    }
};

} // namespace

TEST(EventTimerPeriod, RoundsToTheNearestWholeTick)
{
    // An exact half rounds down: 60 / 40 = 1.5 gives 40 and 100 / 40 = 2.5 gives 80, while 61 and
    // 101 go up. The result is at least one tick, hence 40 for 0 and -5.
    const struct {
        int interval;
        int period;
    } table[] = {{0, 40}, {40, 40}, {60, 40}, {61, 80}, {100, 80}, {101, 120}, {1000, 1000}, {-5, 40}};
    for (const auto& row : table)
        EXPECT_EQ(EventTimerManager::periodFor(row.interval, 40), row.period) << row.interval;
}

TEST_F(EventTimerManagerTest, DeliversByPriorityThenSubscriptionOrder)
{
    Recorder a(log, 1), b(log, 2), c(log, 3);
    a.timer = a.setEventTimer(40, 5);
    b.timer = b.setEventTimer(40, 10);
    c.timer = c.setEventTimer(40, 5);
    // Three subscriptions share one installed bridge.
    EXPECT_EQ(installs, 1);
    ticks(1);
    // b leads with priority 10; a and c tie at 5 and keep their subscription order.
    EXPECT_EQ(log, (std::vector<int>{2, 1, 3}));
}

TEST_F(EventTimerManagerTest, CountsPeriodsInTicks)
{
    Recorder a(log, 1);
    a.timer = a.setEventTimer(101, 0); // three ticks
    ticks(6);
    EXPECT_EQ(log.size(), 2u);
    // The event carries the rounded period, not the 101 that was asked for.
    EXPECT_EQ(a.lastPeriod, 120);
}

TEST_F(EventTimerManagerTest, SelfKillDuringTickRemovesItAfterDeliveryAndDeinstallsTheBridge)
{
    Recorder a(log, 1);
    a.timer = a.setEventTimer(40, 0);
    a.onTick = [&] { a.killEventTimer(a.timer); };
    ticks(3);
    EXPECT_EQ(log, std::vector<int>{1});
    EXPECT_EQ(a.timer, nullptr);
    EXPECT_EQ(deinstalls, 1);
}

TEST_F(EventTimerManagerTest, KillingALaterSubscriptionDuringATickSkipsIt)
{
    Recorder a(log, 1), b(log, 2);
    a.timer = a.setEventTimer(40, 10);
    b.timer = b.setEventTimer(40, 0);
    // a has the higher priority, so b dies before its turn in the same tick. On the second tick
    // the handle is already null.
    a.onTick = [&] { b.killEventTimer(b.timer); };
    ticks(2);
    EXPECT_EQ(log, (std::vector<int>{1, 1}));
    EXPECT_EQ(deinstalls, 0);
}

TEST_F(EventTimerManagerTest, ANestedTickNeverDeliversToASubscriptionKilledUnderIt)
{
    Recorder a(log, 1), b(log, 2);
    a.timer = a.setEventTimer(40, 10);
    b.timer = b.setEventTimer(40, 0);
    // Like a modal box opened from a tick handler: the handler kills its own timer, then a nested
    // loop ticks again while the outer delivery is still in progress.
    a.onTick = [&] {
        a.killEventTimer(a.timer);
        manager.notifySubscribers();
    };
    ticks(2);
    // First tick: a logs 1 and kills itself, the nested tick reaches only b, then the outer
    // delivery reaches b. The second tick adds b once more.
    EXPECT_EQ(log, (std::vector<int>{1, 2, 2, 2}));
    EXPECT_EQ(deinstalls, 0);
}

TEST_F(EventTimerManagerTest, AKillFromANestedTickTakesEffectWhenTheOuterDeliveryEnds)
{
    Recorder a(log, 1), b(log, 2);
    a.timer = a.setEventTimer(40, 10);
    b.timer = b.setEventTimer(40, 0);
    int depth = 0;
    a.onTick = [&] {
        // Only the outermost delivery ticks again; without the guard a would recurse forever.
        if (depth++ == 0)
            manager.notifySubscribers();
        --depth;
    };
    b.onTick = [&] { a.killEventTimer(a.timer); };
    ticks(2);
    // Outer a, nested a and b (which kills a), outer b; then b alone.
    EXPECT_EQ(log, (std::vector<int>{1, 1, 2, 2, 2}));
    b.killEventTimer(b.timer);
    EXPECT_EQ(deinstalls, 1);
}

TEST_F(EventTimerManagerTest, KillIgnoresForeignAndClearedHandles)
{
    Recorder a(log, 1), b(log, 2);
    a.timer = a.setEventTimer(40, 0);
    HEventTimer copy = a.timer;
    b.killEventTimer(copy); // not b's subscription
    // A kill through the wrong target leaves the caller's handle as it was.
    EXPECT_NE(copy, nullptr);
    a.killEventTimer(a.timer);
    a.killEventTimer(a.timer); // already cleared
    EXPECT_EQ(deinstalls, 1);
    ticks(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventTimerManagerTest, MasterTimeoutChangesOnlyWhileNothingIsSubscribed)
{
    // Zero is refused, so the default of 40 stays.
    manager.setMasterTimerTimeout(0);
    EXPECT_EQ(manager.getMasterTimerTimeout(), 40u);
    manager.setMasterTimerTimeout(20);
    EXPECT_EQ(manager.getMasterTimerTimeout(), 20u);
    Recorder a(log, 1);
    a.timer = a.setEventTimer(40, 0);
    manager.setMasterTimerTimeout(50);
    EXPECT_EQ(manager.getMasterTimerTimeout(), 20u);
    a.killEventTimer(a.timer);
}

TEST_F(EventTimerManagerTest, DestructionEndsRemainingSubscriptions)
{
    Recorder a(log, 1);
    {
        EventTimerManager local(
            [this](EventTimerManager& m) { return std::make_unique<FakeBridge>(m, installs, deinstalls); });
        a.timer = a.setEventTimer(40, 0);
        EXPECT_EQ(EventTimerManager::getSingleton(), &local);
    }
    // The local manager had replaced the fixture's as singleton, and its end does not bring the
    // older one back. With no singleton, setEventTimer returns null.
    EXPECT_EQ(EventTimerManager::getSingleton(), nullptr);
    EXPECT_EQ(deinstalls, 1);
    EXPECT_EQ(a.setEventTimer(40, 0), nullptr);
}

TEST(EventTarget, AnsweringNothingLeavesEveryEventUnhandled)
{
    EventTarget target;
    EventData none;
    for (unsigned code : {2u, 1000u, 1200u, 10002u, 1000012u})
        EXPECT_FALSE(target.sendEvent(code, &none)) << code;
    target.sendObserverEvent(1303, &none);
}
