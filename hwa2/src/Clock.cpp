/*
 * Supplies the clock that waits run on: a built-in one over the steady system clock, or whichever
 * clock was installed last. Both accessors share one atomic pointer, and the built-in clock stands
 * in for null, so that pointer can always be dereferenced.
 */
#include "zq/hwa2/Clock.h"

#include <atomic>
#include <boost/thread/thread.hpp>
#include <thread>

namespace ZQ::HWA2 {

namespace {

class SystemClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    void sleepFor(Duration duration) override { std::this_thread::sleep_for(duration); }
    void interruptibleSleepFor(Duration duration) override
    {
        boost::this_thread::sleep_for(boost::chrono::milliseconds(duration.count()));
    }
};

SystemClock s_systemClock;
std::atomic<Clock*> s_currentClock{&s_systemClock};

} // namespace

Clock& Clock::current()
{
    return *s_currentClock.load(std::memory_order_acquire);
}

Clock* Clock::install(Clock* clock)
{
    Clock* previous = s_currentClock.exchange(clock ? clock : &s_systemClock, std::memory_order_acq_rel);
    // Handing the returned pointer back to install later restores the earlier clock.
    return previous;
}

} // namespace ZQ::HWA2
