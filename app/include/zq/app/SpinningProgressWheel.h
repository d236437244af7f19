#pragma once
// The busy indicator of the wizard's info panel: a styled bar that draws nothing of its own and
// turns by stepping its "step" attribute through "S0" to "S11", one step every second tick. The
// wizard ticks it from its own timer; the wheel arms none.

#include "zq/wdg/Bar.h"

#include <cstdint>

namespace ZQ {

class SpinningProgressWheel : public WDG::Bar {
public:
    static constexpr uint32_t kStepCount = 12;

    ~SpinningProgressWheel() override;

    // Running with both counters at 0; the attribute keeps the step last shown.
    void start();
    void stop();
    bool isRunning() const { return m_running; }
    uint32_t getStep() const { return m_step; }

    void onTimer() override;

private:
    bool m_running = false;
    uint32_t m_tickCounter = 0;
    uint32_t m_step = 0;
};

} // namespace ZQ
