#pragma once

#include "zq/testing/FaultPlan.h"
#include "zq/testing/T3DeviceSettings.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace ZQ {
namespace Testing {

// The command line of oskara-t3-emulator: [options] -- COMMAND [ARGS...].
struct EmulatorOptions {
    std::vector<T3DeviceSettings> devices; // one per serial number given
    FaultPlan faults;                      // applies to every device
    std::string reportPath;                // empty: standard output
    std::vector<std::string> command;
    bool help = false;

    static char const* usage();
    // Throws std::invalid_argument with a readable message.
    static EmulatorOptions parse(std::vector<std::string> const& arguments);
};

} // namespace Testing
} // namespace ZQ
