#pragma once
// The one source of time for the update's waits (the 2.5 s settle, poll timeouts, manifestation steps,
// the worker's final wait), so tests can run them in virtual time.

#include <chrono>

namespace ZQ::HWA2 {

class Clock {
public:
    using Duration = std::chrono::milliseconds;
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;

    virtual TimePoint now() const = 0;
    // A plain sleep: an interruption request to the calling boost::thread does not end it.
    virtual void sleepFor(Duration duration) = 0;
    // A boost::this_thread interruption point: throws boost::thread_interrupted when interrupted.
    virtual void interruptibleSleepFor(Duration duration) = 0;

    // The clock every wait uses; the steady system clock unless a test installed another.
    static Clock& current();
    // Installs clock (null restores the system clock); returns the one it replaces.
    static Clock* install(Clock* clock);
};

} // namespace ZQ::HWA2
