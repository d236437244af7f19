#pragma once
// The maker's USB devices and their named filters. Built before main, never changed.

#include "zq/hwa2/USBDeviceFilter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZQ::HWA2 {

class USBDeviceDB {
public:
    struct Entry {
        std::vector<const char*> names;              // display name, short name, further variants
        std::vector<const USBDeviceFilter*> filters; // the first carries the vendor id tested by lookups
        std::uint16_t productId = 0;                 // 0 in the generic rows
        std::uint16_t secondId = 0;
        const char* layout = nullptr;
    };

    static const USBDeviceFilter* getDeviceFilter(unsigned short productId, eUSBDeviceType type);
    static const USBDeviceFilter* getDeviceFilter(unsigned short vendorId, unsigned short productId,
                                                  eUSBDeviceType type);

    static const std::string USBGUID;
    static const std::string HIDGUID;
    static const std::string ZQDFUGUID;
    static const std::string ZQiAPGUID;
    static const std::string ZQBulkDisplayGUID;

    static const USBDeviceFilter USBDevices;
    static const USBDeviceFilter HIDDevices;
    static const USBDeviceFilter ZQUSBDevices;
    static const USBDeviceFilter ZQHIDDevices;
    static const USBDeviceFilter OskaraT3;
    static const USBDeviceFilter OskaraT3HID;

    static const std::vector<Entry> devices;
};

} // namespace ZQ::HWA2
