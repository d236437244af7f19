/*
 * Forwards a device connection to its platform object and holds that object's recursive mutex
 * while it does so. connect() opens the device, stores the handle, reads the device information,
 * calls postConnect() and claims the DFU interface last. The static information query builds a
 * temporary platform object instead, so it needs no USBDevice.
 */
#include "zq/hwa2/USBDevice.h"

#include "USB/USBDeviceOSImpl.h"

#include <memory>

namespace ZQ::HWA2 {

USBDevice::USBDevice() : m_pImpl(createOSImpl()) {}

USBDevice::~USBDevice()
{
    destroyOSImpl(m_pImpl);
}

void USBDevice::destroyOSImpl(OSImpl* impl)
{
    delete impl;
}

bool USBDevice::connect(const USBDeviceOSHandle& handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_pImpl->m_mutex);
    m_bConnected = m_pImpl->connect(handle);
    if (!m_bConnected)
        return false;
    m_hService = handle;
    // A fresh record, so no string of an earlier device survives a failed descriptor read.
    USBDeviceInfo info;
    // The result is not used: a device whose information cannot be read still counts as connected.
    m_pImpl->getDeviceInfo(info);
    m_deviceInfo = info;
    postConnect();
    m_pImpl->claimDFUInterface();
    return m_bConnected;
}

void USBDevice::disconnect()
{
    std::lock_guard<std::recursive_mutex> lock(m_pImpl->m_mutex);
    m_hService.reset();
    m_bConnected = false;
    m_pImpl->disconnect();
}

const USB::DescriptorHeader* USBDevice::getConfigurationDescriptor(unsigned int& totalLength)
{
    std::lock_guard<std::recursive_mutex> lock(m_pImpl->m_mutex);
    // Set first, so a caller without a connection gets length 0 along with the null pointer.
    totalLength = 0;
    if (!m_pImpl->hasInterface())
        return nullptr;
    return m_pImpl->configurationDescriptor(totalLength);
}

USBDevice::Status USBDevice::controlTransfer(Request& request)
{
    std::lock_guard<std::recursive_mutex> lock(m_pImpl->m_mutex);
    if (!m_pImpl->hasInterface())
        return kStatusNotConnected;
    return m_pImpl->deviceRequest(request);
}

void USBDevice::postConnect() {}

bool USBDevice::getDeviceInfoForOSHandle(const USBDeviceOSHandle& handle, USBDeviceInfo& info,
                                         bool withStrings)
{
    std::unique_ptr<OSImpl, void (*)(OSImpl*)> impl(createOSImpl(), &destroyOSImpl);
    // The ids can be read without opening the device; the strings need control transfers and so a
    // connection.
    if (!withStrings)
        return impl->readIds(handle, info);
    if (!impl->connect(handle))
        return false;
    const bool result = impl->readDeviceInfo(info, true);
    impl->disconnect();
    return result;
}

} // namespace ZQ::HWA2
