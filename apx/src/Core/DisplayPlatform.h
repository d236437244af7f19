#pragma once
// The platform half of the display manager: the screens, their change notifications and the
// one-shot timers of the rescans.

#include "zq/fnd/Rect.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ZQ::APX::DETAIL {

class DisplayPlatform {
public:
    struct tScreen {
        FND::Rect frame; // in the framework's screen coordinates
        FND::Rect visibleFrame;
        double scale = 1.0;
    };

    virtual ~DisplayPlatform() = default;
    // In the platform's order, its first screen first.
    virtual std::vector<tScreen> screens() = 0;
    // onChange runs once for every change that may move, add, remove or rescale a screen.
    virtual void watch(std::function<void()> onChange) = 0;
    virtual void unwatch() = 0;
    virtual uint64_t startTimer(std::chrono::milliseconds delay, std::function<void()> fn) = 0;
    virtual void cancelTimer(uint64_t timer) = 0;
};

// The platform the display manager uses; GDK unless a test installed another.
DisplayPlatform& displayPlatform();
// Installs platform (null restores GDK's) and returns the one it replaces.
std::unique_ptr<DisplayPlatform> installDisplayPlatform(std::unique_ptr<DisplayPlatform> platform);
std::unique_ptr<DisplayPlatform> createGdkDisplayPlatform();

} // namespace ZQ::APX::DETAIL
