#pragma once
// What is known of one USB device: its ids, its release number and its three strings.

#include <cstdint>
#include <string>

namespace ZQ::HWA2 {

struct USBDeviceInfo {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t releaseNumber = 0; // bcdDevice: the firmware revision of the target
    std::string manufacturer;        // UTF-8, empty when the device has none
    std::string product;
    std::string serialNumber;
};

} // namespace ZQ::HWA2
