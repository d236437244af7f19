#pragma once
// A clock for tests: sleeps return at once and move the clock on by their length, so waits of seconds
// run in virtual time. Installed for the lifetime of the object.

#include "zq/hwa2/Clock.h"

#include <boost/thread/thread.hpp>
#include <functional>
#include <mutex>
#include <vector>

namespace ZQ::HWA2::Testing {

class VirtualClock final : public Clock {
public:
    VirtualClock() : m_previous(Clock::install(this)) {}
    ~VirtualClock() override { Clock::install(m_previous); }

    TimePoint now() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::chrono::steady_clock::now() + m_advanced;
    }
    void sleepFor(Duration duration) override { recordSleep(m_sleeps, m_onSleep, duration); }
    void interruptibleSleepFor(Duration duration) override
    {
        recordSleep(m_interruptibleSleeps, m_onInterruptibleSleep, duration);
        boost::this_thread::interruption_point();
    }

    // Runs after each plain sleep has moved the clock on (for instance to let a device catch up).
    void onSleep(std::function<void(Duration)> hook)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_onSleep = std::move(hook);
    }
    void onInterruptibleSleep(std::function<void(Duration)> hook)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_onInterruptibleSleep = std::move(hook);
    }

    std::vector<Duration> sleeps() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sleeps;
    }
    std::vector<Duration> interruptibleSleeps() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_interruptibleSleeps;
    }
    Duration advanced() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_advanced;
    }

private:
    // Logs the sleep in `log` and moves the clock on, then runs `hook` outside the lock, so the hook
    // may use the clock.
    void recordSleep(std::vector<Duration>& log, const std::function<void(Duration)>& hook, Duration duration)
    {
        std::function<void(Duration)> run;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            log.push_back(duration);
            m_advanced += duration;
            run = hook;
        }
        if (run)
            run(duration);
    }

    Clock* m_previous;
    mutable std::mutex m_mutex;
    Duration m_advanced{0};
    std::vector<Duration> m_sleeps;
    std::vector<Duration> m_interruptibleSleeps;
    std::function<void(Duration)> m_onSleep;
    std::function<void(Duration)> m_onInterruptibleSleep;
};

} // namespace ZQ::HWA2::Testing
