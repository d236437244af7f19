#pragma once
// An opaque, copyable reference to one device that the platform enumerated. Every copy holds
// its own reference on the platform's device object, so a handle stays valid after the device
// has gone away (requests to it then fail). Handles compare by the device object they name.

#include <cstddef>
#include <functional>

namespace ZQ::HWA2 {

class USBDeviceOSHandle {
public:
    USBDeviceOSHandle() noexcept = default;
    // Takes a new reference on a platform device object (null gives an empty handle).
    explicit USBDeviceOSHandle(void* platformDevice) noexcept;
    USBDeviceOSHandle(const USBDeviceOSHandle& other) noexcept;
    USBDeviceOSHandle(USBDeviceOSHandle&& other) noexcept;
    USBDeviceOSHandle& operator=(const USBDeviceOSHandle& other) noexcept;
    USBDeviceOSHandle& operator=(USBDeviceOSHandle&& other) noexcept;
    ~USBDeviceOSHandle();

    void reset() noexcept;
    void* platformDevice() const noexcept { return m_device; }
    explicit operator bool() const noexcept { return m_device != nullptr; }

    friend bool operator==(const USBDeviceOSHandle& a, const USBDeviceOSHandle& b) noexcept
    {
        return a.m_device == b.m_device;
    }
    friend bool operator!=(const USBDeviceOSHandle& a, const USBDeviceOSHandle& b) noexcept
    {
        return a.m_device != b.m_device;
    }
    friend bool operator<(const USBDeviceOSHandle& a, const USBDeviceOSHandle& b) noexcept
    {
        return std::less<void*>()(a.m_device, b.m_device);
    }

private:
    void* m_device = nullptr;
};

} // namespace ZQ::HWA2
