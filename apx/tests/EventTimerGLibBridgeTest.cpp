/*
 * Runs event timers on GLib's default main context in real time and counts their ticks. The bounds
 * are loose because the machine's load shifts the ticks.
 */
#include "zq/apx/EventCodes.h"
#include "zq/apx/EventTimerManager.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <chrono>
#include <thread>

using namespace ZQ::APX;

namespace {

struct SlowTarget : EventTarget {
    bool onEvent(unsigned code, EventData*) override
    {
        if (code != eEventTimerTick)
            return false;
        ++ticks;
        // Sleeping here blocks the loop, as the handler runs on the thread that drives it.
        std::this_thread::sleep_for(handlerTime);
        return true;
    }
    int ticks = 0;
    std::chrono::milliseconds handlerTime{0};
    HEventTimer timer = nullptr;
};

void runMainContextFor(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        // The call does not wait; the short sleep keeps an idle loop from spinning. The end is
        // checked only between rounds, so a slow handler can overrun it.
        if (!g_main_context_iteration(nullptr, FALSE))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

TEST(EventTimerGLibBridge, ASlowHandlerDelaysTicksInsteadOfQueueingThem)
{
    EventTimerManager manager;
    SlowTarget target;
    target.handlerTime = std::chrono::milliseconds(100);
    target.timer = target.setEventTimer(40, 0);
    runMainContextFor(std::chrono::milliseconds(600));
    // Each tick takes 100 ms, so at most one tick per 100 ms, never a burst of missed ones.
    EXPECT_GE(target.ticks, 3);
    // Handlers starting at 40, 140 and so on up to 540 ms make six.
    EXPECT_LE(target.ticks, 6);
    target.killEventTimer(target.timer);
}

TEST(EventTimerGLibBridge, NoSourceRemainsAfterTheLastKill)
{
    EventTimerManager manager;
    SlowTarget target;
    target.timer = target.setEventTimer(40, 0);
    runMainContextFor(std::chrono::milliseconds(130));
    EXPECT_GE(target.ticks, 2);
    target.killEventTimer(target.timer);
    const int before = target.ticks;
    runMainContextFor(std::chrono::milliseconds(120));
    EXPECT_EQ(target.ticks, before);
    // Nothing is left ready to run once the timer is killed.
    EXPECT_FALSE(g_main_context_pending(nullptr));
}
