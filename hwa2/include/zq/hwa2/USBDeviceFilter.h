#pragma once
// Which devices a search accepts, and how a found device's information is read.

#include "zq/hwa2/USBDeviceInfo.h"
#include "zq/hwa2/USBDeviceOSHandle.h"

#include <cstdint>
#include <string>

namespace ZQ::HWA2 {

enum eUSBDeviceType : std::uint32_t {
    eUSBDeviceTypeUSB = 0,   // plain USB device
    eUSBDeviceTypeObrec = 1, // served by the maker's Obrec audio driver
    eUSBDeviceTypeHID = 2,   // HID device
    eUSBDeviceTypeDFU = 3,   // USB device with a DFU interface
};

class USBDeviceFilter {
public:
    USBDeviceFilter(eUSBDeviceType type, const char* identifier, const char* osClass, std::uint16_t vendorId,
                    std::uint16_t productId);
    USBDeviceFilter(eUSBDeviceType type, const std::string& identifier, const char* osClass,
                    std::uint16_t vendorId, std::uint16_t productId);

    bool getDeviceInfoForOSHandle(const USBDeviceOSHandle& handle, USBDeviceInfo& info,
                                  bool withStrings) const;

    eUSBDeviceType m_type;
    std::string m_identifier;  // driver interface GUID or a magic string; not read by this system
    std::string m_osClass;     // "IOUSBDevice", "IOHIDDevice" or a driver class; empty matches nothing
    std::uint16_t m_vendorId;  // 0: any
    std::uint16_t m_productId; // 0: any
};

} // namespace ZQ::HWA2
