#pragma once

#include <cstdint>

namespace ZQ {
namespace HWA2 {

// The maker's USB vendor id and the Oskara T3's product ids, kept in this one place.
// The DFU-mode product id is derived from the application-mode one, whose low four bits
// stay clear so that (DFU-mode id & 0xFFF0) gives the application-mode id back.
struct TargetDeviceIds {
    static constexpr std::uint16_t vendorId = 0x3A5C;
    static constexpr std::uint16_t applicationProductId = 0x0310;

    static constexpr std::uint16_t dfuProductId = (applicationProductId & 0xFFF0) | 2;

    static_assert((applicationProductId & 0x000F) == 0, "the application-mode id keeps its low bits clear");
};

} // namespace HWA2
} // namespace ZQ
