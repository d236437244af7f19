#pragma once
// The application's platform part: the main-thread task queue with delayed, cancellable tasks and
// the platform's terminate request.

#include "zq/apx/IApplication.h"

#include <map>
#include <mutex>

namespace ZQ::APX::DETAIL {

class ImplApplication {
public:
    ImplApplication() = default;
    // Cancels every pending delayed task.
    ~ImplApplication();
    ImplApplication(const ImplApplication&) = delete;
    ImplApplication& operator=(const ImplApplication&) = delete;

    TimerHandle executeAfter(std::chrono::microseconds delay, std::function<void()> fn);
    void cancelTimer(TimerHandle timer);
    static void executeOnMainThread(std::function<void()> fn);
    // Asks the platform to end the application once the current event is done.
    static void postTerminate();

private:
    struct DelayedTask;
    static int runDelayedTask(void* task);
    void forget(TimerHandle id);

    std::mutex m_mutex;
    std::map<TimerHandle, unsigned> m_mapTimers; // id -> platform source of its pending task
    TimerHandle m_nextTimerId = 0;
};

} // namespace ZQ::APX::DETAIL
