#pragma once
// The application as its module sees it.

#include <chrono>
#include <cstdint>
#include <functional>

namespace ZQ::APX {

class AppModule;

// The id of a pending executeAfter call.
using TimerHandle = uint64_t;

class IApplication {
public:
    virtual ~IApplication() = default;
    virtual void setModuleOwner(AppModule* owner) = 0;
    virtual int run() = 0;
    virtual bool init() = 0;
    virtual void deInit(bool force) = 0;
    virtual void postQuit() = 0;
    virtual void executeOnMainThread(std::function<void()> fn) = 0;
    virtual void setMasterTimerTimeout(unsigned ms) = 0;
    virtual unsigned getMasterTimerTimeout() = 0;
    virtual TimerHandle executeAfter(std::chrono::microseconds delay, std::function<void()> fn) = 0;
    virtual void cancelTimer(TimerHandle timer) = 0;
};

} // namespace ZQ::APX
