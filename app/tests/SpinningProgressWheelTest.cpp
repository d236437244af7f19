// The wheel steps its attribute on every second tick while running, and wraps after "S11".

#include "support/WizardToolkit.h"

#include "zq/app/SpinningProgressWheel.h"

#include <gtest/gtest.h>

namespace ZQ {
namespace {

std::string step(const SpinningProgressWheel& wheel)
{
    const std::string* value = wheel.getAttributes().find(zq::symbol(std::string("step")));
    return value ? *value : "(none)";
}

TEST(SpinningProgressWheelTest, StepsOnEverySecondTickOnlyWhileRunning)
{
    TEST::WizardToolkit toolkit;
    SpinningProgressWheel wheel;
    wheel.onTimer();
    wheel.onTimer();
    EXPECT_EQ(step(wheel), "(none)");

    wheel.start();
    const struct {
        int ticks;
        const char* shown;
    } cases[] = {{1, "(none)"}, {1, "S1"}, {20, "S11"}, {1, "S11"}, {1, "S0"}};
    for (const auto& c : cases) {
        for (int i = 0; i < c.ticks; ++i)
            wheel.onTimer();
        EXPECT_EQ(step(wheel), c.shown);
    }

    // Stopped, the attribute keeps its step; restarted, the count begins again from 0.
    wheel.stop();
    wheel.onTimer();
    wheel.onTimer();
    EXPECT_EQ(step(wheel), "S0");
    wheel.start();
    wheel.onTimer();
    EXPECT_EQ(step(wheel), "S0");
    wheel.onTimer();
    EXPECT_EQ(step(wheel), "S1");
}

} // namespace
} // namespace ZQ
