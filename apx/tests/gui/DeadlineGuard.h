#pragma once
// For a call that must return: a call stuck in a nested main loop cannot be left from inside the
// test, so when the guard still lives after its time the process ends with a failure instead of
// hanging the run.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace ZQ::Testing {

class DeadlineGuard {
public:
    DeadlineGuard(std::string what, std::chrono::milliseconds limit)
        : m_watcher([this, what = std::move(what), limit] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (m_changed.wait_for(lock, limit, [this] { return m_done; }))
                  return;
              std::fprintf(stderr, "Failure: %s did not return within %lld ms\n", what.c_str(),
                           static_cast<long long>(limit.count()));
              std::fflush(stderr);
              std::_Exit(1);
          })
    {
    }
    ~DeadlineGuard()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_one();
        m_watcher.join();
    }
    DeadlineGuard(const DeadlineGuard&) = delete;
    DeadlineGuard& operator=(const DeadlineGuard&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    std::thread m_watcher; // last: it starts with the rest in place
};

} // namespace ZQ::Testing
