#pragma once
// Scripted stand-ins for the five update callbacks: each answer comes from a queue (the last
// answer repeats), and every call is logged by name.

#include "zq/app/UpdateWizardMainWidget.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace ZQ::TEST {

class FakeUpdateCallbacks {
public:
    std::deque<bool> connectNormal{false};
    std::deque<bool> reset{true};
    std::deque<bool> connectUpdate{false};
    bool performStarts = true;
    // What getDeviceInfo reports, in order; the last repeats.
    std::deque<std::string> installed{"1.4.4"};
    std::string newest = "1.4.5";
    std::deque<std::string> serials{"T3-000417"};
    std::vector<std::string> calls;
    // The result the wizard handed to performUpdate; the test plays the worker through it.
    std::atomic<int32_t>* result = nullptr;

    void bind(UpdateWizardMainWidget& wizard)
    {
        wizard.run([this] { return answer("connectInNormalMode", connectNormal); },
                   [this] { return answer("resetIntoUpdateMode", reset); },
                   [this] { return answer("connectInUpdateMode", connectUpdate); },
                   [this](std::atomic<int32_t>& r) {
                       calls.push_back("performUpdate");
                       result = &r;
                       if (!performStarts)
                           r.store(-1, std::memory_order_release);
                       return performStarts;
                   },
                   [this](HWA2::USBDeviceInfo& info, std::string& inst, std::string& newestText, bool& needed) {
                       calls.push_back("getDeviceInfo");
                       info.serialNumber = next(serials);
                       inst = next(installed);
                       newestText = newest;
                       needed = inst != newest;
                   });
    }
    // The worker ends with this outcome.
    void finishWorker(int32_t outcome) { result->store(outcome, std::memory_order_release); }

private:
    template <typename T> static T next(std::deque<T>& queue)
    {
        T value = queue.front();
        if (queue.size() > 1)
            queue.pop_front();
        return value;
    }
    bool answer(const char* name, std::deque<bool>& queue)
    {
        calls.push_back(name);
        return next(queue);
    }
};

} // namespace ZQ::TEST
