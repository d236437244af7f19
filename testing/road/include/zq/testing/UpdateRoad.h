#pragma once
// The wizard's road through an update, without a window: connect, read, reset into update mode (with
// the RETRY path after a refused reset), write, poll the worker's result, reconnect and verify.

#include "zq/app/PX3UpdaterUpgradeLogic.h"
#include "zq/hwa2/Clock.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ZQ::Testing {

struct UpdateRoadOutcome {
    enum class Kind { Success, NoDevice, NoNewerFirmware, NotInUpdateMode, Error };

    Kind kind = Kind::NoDevice;
    int32_t error = 0; // the number the failure page shows (Kind::Error)
    std::string installedBefore;
    std::string installedAfter;
    std::string serial;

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
    // How often the wizard looks at the worker's result (one widget timer tick).
    HWA2::Clock::Duration pollInterval = std::chrono::milliseconds(40);
};

UpdateRoadOutcome runUpdateRoad(PX3UpdaterUpgradeLogic& logic, UpdateRoadOptions const& options);

} // namespace ZQ::Testing
