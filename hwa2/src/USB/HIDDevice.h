#pragma once
// Information of HID devices, read from the platform's description of the HID function rather
// than from the USB device, with a process-wide cache keyed by the device handle.

#include "zq/hwa2/USBDeviceInfo.h"
#include "zq/hwa2/USBDeviceOSHandle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZQ::HWA2 {

class HIDDevice {
public:
    // What the platform says of a HID function; an absent value leaves the caller's field alone.
    struct Properties {
        std::optional<std::uint16_t> vendorId;
        std::optional<std::uint16_t> productId;
        std::optional<std::uint16_t> versionNumber;
        std::optional<std::string> manufacturer;
        std::optional<std::string> product;
        std::optional<std::string> serialNumber;
    };

    class OSImpl {
    public:
        // The strings are read whatever withStrings says.
        static bool getHIDDeviceInfo(const USBDeviceOSHandle& service, USBDeviceInfo& info,
                                     bool withStrings = true);
        // Drops the cached entry of a device that went away.
        static void removeHIDDeviceInfo(const USBDeviceOSHandle& service);
        // The platform's half: false when the device has no HID function to describe.
        static bool readProperties(const USBDeviceOSHandle& service, Properties& properties);
    };
};

} // namespace ZQ::HWA2
