#pragma once
// The wizard's road through an update, without a window: the product's wizard in a headless pane on
// the update logic, its buttons clicked the way a user would (UPDATE, RETRY after a power cycle) and
// its timer ticked by the pane until it reaches a final page.

#include "zq/app/PX3UpdaterUpgradeLogic.h"
#include "zq/hwa2/Clock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ZQ::Testing {

struct UpdateRoadOutcome {
    enum class Kind { Success, NoDevice, NoNewerFirmware, NotInUpdateMode, Error };

    Kind kind = Kind::NoDevice;
    int32_t error = 0; // the number the failure page shows (Kind::Error)
    std::string installedBefore;
    std::string installedAfter;
    // The serial number shown when the device was found, and on the final page.
    std::string serial;
    std::string serialAfter;
    // The wizard states in the order the pages were shown.
    std::vector<int32_t> pages;

    // "success", "no device", "no newer firmware", "not in update mode" or "error N".
    std::string text() const;
};

struct UpdateRoadOptions {
    // RETRY clicks on the power-cycle page before the road gives up there.
    unsigned retries = 0;
    // Runs before each RETRY: the user power-cycles the device.
    std::function<void(unsigned retry)> beforeRetry;
    // Receives one line per step.
    std::function<void(std::string const& line)> print;
    // The time between two pane ticks, waited on the update clock.
    HWA2::Clock::Duration pollInterval = std::chrono::milliseconds(40);
};

UpdateRoadOutcome runUpdateRoad(PX3UpdaterUpgradeLogic& logic, UpdateRoadOptions const& options);

} // namespace ZQ::Testing
