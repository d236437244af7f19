/*
 * Finds the devices that fit a filter and reports their arrival and removal through two callbacks.
 * The outer class keeps the callbacks and the watching flag; OSImpl turns the filter into match
 * settings, runs the platform scan and starts watching if asked. Devices come in through
 * onDeviceAdded() and leave through onDeviceRemoved(), which share one map of what has been seen.
 * The callbacks have to be set before initWithDeviceFilter(), because the first scan already
 * reports devices.
 */
#include "zq/hwa2/USBDeviceFactory.h"

#include "USB/FX2Device.h"
#include "USB/HIDDevice.h"
#include "USB/USBDeviceFactoryOSImpl.h"
#include "zq/hwa2/USBDevice.h"

namespace ZQ::HWA2 {

namespace {
const char* const kUSBClass = "IOUSBDevice";
const char* const kHIDClass = "IOHIDDevice";
const char* const kObrecClass = "de_obrec_driver_ZQUSBAudioDevice";
} // namespace

USBDeviceFactory::USBDeviceFactory() : m_pImpl(createOSImpl(this)) {}

USBDeviceFactory::~USBDeviceFactory()
{
    destroyOSImpl(m_pImpl);
}

USBDeviceFactory::OSImpl* USBDeviceFactory::createOSImpl(USBDeviceFactory* owner)
{
    return new OSImpl(owner);
}

void USBDeviceFactory::destroyOSImpl(OSImpl* impl)
{
    delete impl;
}

void USBDeviceFactory::setCallbacks(const Callback& found, const Callback& removed)
{
    m_foundCallback = found;
    m_removedCallback = removed;
}

bool USBDeviceFactory::initWithDeviceFilter(const USBDeviceFilter& filter, bool keepWatching)
{
    if (filter.m_osClass.empty())
        return false;
    // An earlier watch is ended first, which also empties the device map, so devices seen under
    // the old filter can be reported again.
    if (m_bWatching) {
        m_bWatching = false;
        m_pImpl->deInit();
    }
    m_bWatching = m_pImpl->initWithDeviceFilter(filter, keepWatching);
    if (keepWatching)
        return m_bWatching;
    // Without watching this was a single scan, so its result is kept while deInit() drops the
    // device map.
    const bool result = m_bWatching;
    m_pImpl->deInit();
    return result;
}

void USBDeviceFactory::deInit()
{
    m_bWatching = false;
    m_pImpl->deInit();
}

bool USBDeviceFactory::getDeviceInfoForOSHandleWithFilter(const USBDeviceOSHandle& handle,
                                                          const USBDeviceFilter& filter, USBDeviceInfo& info,
                                                          bool withStrings)
{
    switch (filter.m_type) {
    case eUSBDeviceTypeUSB:
    case eUSBDeviceTypeDFU:
        return USBDevice::getDeviceInfoForOSHandle(handle, info, withStrings);
    case eUSBDeviceTypeObrec:
        return FX2Device::getDeviceInfoForOSHandle(handle, info, withStrings);
    case eUSBDeviceTypeHID:
        return HIDDevice::OSImpl::getHIDDeviceInfo(handle, info, true);
    }
    return false;
}

USBDeviceFactory::OSImpl::OSImpl(USBDeviceFactory* owner)
    : m_owner(owner), m_filter(eUSBDeviceTypeUSB, static_cast<const char*>(nullptr), nullptr, 0, 0)
{
}

USBDeviceFactory::OSImpl::~OSImpl()
{
    deInit();
}

bool USBDeviceFactory::OSImpl::initWithDeviceFilter(const USBDeviceFilter& filter, bool watch)
{
    if (filter.m_osClass.empty())
        return false;
    m_filter = filter;
    // Ids in the filter are checked device by device, unless the platform match takes them over.
    // That happens for the plain USB class with both ids set; with a vendor alone, as in
    // ZQUSBDevices, the ids of each new device are read and compared.
    m_manualIdCheck = filter.m_vendorId != 0 || filter.m_productId != 0;
    m_matchVendorId = m_matchProductId = 0;
    if (filter.m_osClass == kHIDClass) {
        m_filter.m_type = eUSBDeviceTypeHID;
    } else if (filter.m_osClass == kObrecClass) {
        m_filter.m_type = eUSBDeviceTypeObrec;
    } else if (filter.m_osClass == kUSBClass) {
        if (filter.m_vendorId != 0 && filter.m_productId != 0) {
            m_matchVendorId = filter.m_vendorId;
            m_matchProductId = filter.m_productId;
            m_manualIdCheck = false;
        }
    } else {
        m_manualIdCheck = false;
    }
    // Set before the scan, because onDeviceAdded() ignores devices while it is false.
    m_active = true;
    if (!platformScan()) {
        m_active = false;
        return false;
    }
    // A found callback may have stopped the factory already.
    if (!m_active)
        return true;
    return !watch || platformStartWatching();
}

void USBDeviceFactory::OSImpl::deInit()
{
    m_active = false;
    platformStopWatching();
    m_devices.clear();
}

void USBDeviceFactory::OSImpl::onDeviceAdded(const USBDeviceOSHandle& handle)
{
    // A device already in the map is skipped, so one that both the scan and an arrival event
    // deliver is reported once.
    if (!m_active || !handle || m_devices.count(handle) != 0 || !platformClassMatches(handle))
        return;
    // Entered as not matched, so a device that fails the id check is still remembered and its
    // removal stays unreported.
    m_devices[handle] = false;
    if (m_manualIdCheck) {
        USBDeviceInfo info;
        bool readable = true;
        switch (m_filter.m_type) {
        case eUSBDeviceTypeUSB:
        case eUSBDeviceTypeDFU:
            // Unreadable ids stay 0 and so fail the test below.
            USBDevice::getDeviceInfoForOSHandle(handle, info, false);
            break;
        case eUSBDeviceTypeObrec:
            FX2Device::getDeviceInfoForOSHandle(handle, info, false);
            break;
        case eUSBDeviceTypeHID:
            HIDDevice::OSImpl::getHIDDeviceInfo(handle, info, false);
            break;
        default:
            readable = false;
            break;
        }
        // An id of 0 in the filter accepts any value: with a vendor and product 0, the vendor
        // alone decides.
        if (!readable || (m_filter.m_vendorId != 0 && m_filter.m_vendorId != info.vendorId) ||
            (m_filter.m_productId != 0 && m_filter.m_productId != info.productId))
            return;
    }
    // Marked before the callback runs, since the callback may call deInit() and empty the map.
    m_devices[handle] = true;
    if (m_owner->m_foundCallback)
        m_owner->m_foundCallback(handle, m_filter);
}

void USBDeviceFactory::OSImpl::onDeviceRemoved(const USBDeviceOSHandle& handle)
{
    const auto found = m_devices.find(handle);
    if (found != m_devices.end()) {
        // The flag is copied and the entry erased first, so a callback that empties the map leaves
        // no iterator in use here.
        const bool matched = found->second;
        m_devices.erase(found);
        if (matched && m_owner->m_removedCallback)
            m_owner->m_removedCallback(handle, m_filter);
    }
    HIDDevice::OSImpl::removeHIDDeviceInfo(handle);
}

} // namespace ZQ::HWA2
