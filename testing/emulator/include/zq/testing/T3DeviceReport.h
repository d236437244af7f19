#pragma once

#include "zq/testing/RequestKind.h"
#include "zq/testing/T3DeviceSettings.h"

#include <array>
#include <cstdint>
#include <string>

namespace ZQ {
namespace Testing {

// What happened to one emulated device, as the program's JSON report and the in-process API tell it.
struct T3DeviceReport {
    std::string serial;
    std::string finalMode; // "application", "dfu", "unplugged", or "off-bus" while re-enumerating
    std::uint16_t revision = 0;
    std::uint8_t dfuState = 0;
    bool imageCommitted = false;
    std::string committedSha256; // empty when nothing was committed
    std::size_t lastDownloadBytes = 0;
    unsigned lastDownloadBlocks = 0;
    bool lastDownloadContiguous = false;
    bool lastDownloadMatched = false;
    std::string lastDownloadSha256;
    unsigned manifestations = 0;
    unsigned earlyStatusPolls = 0; // GETSTATUS in dfuDNBUSY before the bwPollTimeout it was given
    unsigned enumerations = 0;
    std::array<unsigned, requestKindCount> requests{};

    unsigned count(RequestKind kind) const { return requests[static_cast<std::size_t>(kind)]; }
    std::string toJson(int indent = 0) const;
};

std::string sha256Hex(unsigned char const* data, std::size_t size);

} // namespace Testing
} // namespace ZQ
