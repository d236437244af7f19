/*
 * Keeps one libusb reference for as long as a handle holds a device pointer. Copying takes a
 * further reference, while moving hands over the existing one and leaves the source empty.
 * Destructor and assignments give the old reference back through reset(). An empty handle holds
 * nullptr and touches no count.
 */
#include "zq/hwa2/USBDeviceOSHandle.h"

#include <libusb.h>
#include <utility>

namespace ZQ::HWA2 {

namespace {
void* retained(void* device) noexcept
{
    if (device)
        libusb_ref_device(static_cast<libusb_device*>(device));
    return device;
}
} // namespace

USBDeviceOSHandle::USBDeviceOSHandle(void* platformDevice) noexcept : m_device(retained(platformDevice)) {}

USBDeviceOSHandle::USBDeviceOSHandle(const USBDeviceOSHandle& other) noexcept
    : m_device(retained(other.m_device))
{
}

USBDeviceOSHandle::USBDeviceOSHandle(USBDeviceOSHandle&& other) noexcept
    : m_device(std::exchange(other.m_device, nullptr))
{
}

USBDeviceOSHandle& USBDeviceOSHandle::operator=(const USBDeviceOSHandle& other) noexcept
{
    if (this != &other) {
        void* device = retained(other.m_device);
        reset();
        m_device = device;
    }
    return *this;
}

USBDeviceOSHandle& USBDeviceOSHandle::operator=(USBDeviceOSHandle&& other) noexcept
{
    if (this != &other) {
        reset();
        m_device = std::exchange(other.m_device, nullptr);
    }
    return *this;
}

USBDeviceOSHandle::~USBDeviceOSHandle()
{
    reset();
}

void USBDeviceOSHandle::reset() noexcept
{
    // The member is cleared before the unref call runs, so a second reset() finds nothing to
    // release.
    if (m_device)
        libusb_unref_device(static_cast<libusb_device*>(std::exchange(m_device, nullptr)));
}

} // namespace ZQ::HWA2
