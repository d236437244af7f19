// The wizard on the real update logic and the emulated Oskara T3, ticked by its pane's timers:
// the pages it shows on the way to the end, in real time.

#include "zq/testing/EmulatedBus.h"
#include "zq/testing/UpdateRoad.h"

#include <gtest/gtest.h>

namespace ZQ {
namespace {

using Testing::EmulatedBus;

TEST(WizardOnEmulatedDeviceTest, UpdatesThroughTheUpdatingPageOrEndsOnTheFailurePage)
{
    const struct {
        const char* fault;
        std::vector<int32_t> pages;
        const char* outcome;
        const char* installedAfter;
    } cases[] = {
        {nullptr, {0, 2, 3, 5}, "success", "1.4.5"},
        {"stall:dnload@361", {0, 2, 3, 6}, "error -2", "1.4.4"},
    };
    for (const auto& c : cases) {
        EmulatedBus& bus = EmulatedBus::shared();
        Testing::FaultPlan faults;
        if (c.fault)
            faults.add(c.fault);
        bus.addDevice(Testing::T3DeviceSettings(), faults);
        std::string steps;
        Testing::UpdateRoadOutcome outcome;
        {
            PX3UpdaterUpgradeLogic logic;
            Testing::UpdateRoadOptions options;
            options.print = [&](const std::string& line) { steps += line + "\n"; };
            outcome = Testing::runUpdateRoad(logic, options);
        }
        bus.removeAll();
        SCOPED_TRACE(steps);
        EXPECT_EQ(outcome.pages, c.pages);
        EXPECT_EQ(outcome.text(), c.outcome);
        EXPECT_EQ(outcome.installedBefore, "1.4.4");
        EXPECT_EQ(outcome.installedAfter, c.installedAfter);
    }
}

} // namespace
} // namespace ZQ
