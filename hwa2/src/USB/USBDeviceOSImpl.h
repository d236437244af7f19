#pragma once
// The platform half of a USB device connection. The portable part of this class reads the
// device's information over the primitives that each platform supplies.

#include "zq/hwa2/USBDevice.h"

#include <mutex>
#include <string>

namespace ZQ::HWA2 {

class USBDevice::OSImpl {
public:
    virtual ~OSImpl() = default;

    // Opens the device; on failure whatever was held from before stays held.
    virtual bool connect(const USBDeviceOSHandle& handle) = 0;
    // Releases the device and everything read from it.
    virtual void disconnect() = 0;
    // Ids, release number and the three strings of the connected device.
    virtual bool getDeviceInfo(USBDeviceInfo& info) const { return readDeviceInfo(info, true); }
    virtual bool getDriverVersion(std::string&) const { return false; }
    virtual bool getDriverVersion(unsigned&) const { return false; }

    virtual bool hasInterface() const = 0;
    // idVendor, idProduct and bcdDevice as the platform enumerated them; needs no connection.
    virtual bool readIds(const USBDeviceOSHandle& handle, USBDeviceInfo& info) const = 0;
    // One control transfer on the default pipe; fills wLenDone on success only.
    virtual Status deviceRequest(Request& request) const = 0;
    // Configuration 0 as the device sent it, owned by the connection.
    virtual const USB::DescriptorHeader* configurationDescriptor(unsigned int& totalLength) = 0;
    // Claims the DFU interface where the platform wants class requests to go to a claimed
    // interface; failures are ignored.
    virtual void claimDFUInterface() = 0;

    bool readDeviceInfo(USBDeviceInfo& info, bool withStrings) const;
    // Reads string descriptor index into result (UTF-16 units).
    bool getDescriptorString(unsigned index, std::u16string& result) const;

    USBDeviceOSHandle m_hService; // the connected device, held while connected
    std::recursive_mutex m_mutex;
};

} // namespace ZQ::HWA2
