/*
 * Looks a device up in a map shared by the whole process and, on a miss, reads its properties,
 * merges those present into the caller's info and stores the result. Removal erases the entry, so
 * the next query reads afresh. The mutex guards the map alone.
 */
#include "USB/HIDDevice.h"

#include <map>
#include <mutex>

namespace ZQ::HWA2 {

namespace {
std::mutex s_csHIDDeviceInfos;
std::map<USBDeviceOSHandle, USBDeviceInfo> s_mapHIDDeviceInfos;

template <typename T> void assignIfPresent(T& field, const std::optional<T>& value)
{
    if (value)
        field = *value;
}
} // namespace

bool HIDDevice::OSImpl::getHIDDeviceInfo(const USBDeviceOSHandle& service, USBDeviceInfo& info, bool)
{
    {
        std::lock_guard<std::mutex> lock(s_csHIDDeviceInfos);
        const auto found = s_mapHIDDeviceInfos.find(service);
        if (found != s_mapHIDDeviceInfos.end()) {
            // A hit replaces the whole of info, including fields the caller had filled in.
            info = found->second;
            return true;
        }
    }
    // Read without the lock: two readers of a new device may both read it; the later insert wins.
    Properties properties;
    // A failed read returns before info or the map is touched, so a later call tries again.
    if (!readProperties(service, properties))
        return false;
    assignIfPresent(info.vendorId, properties.vendorId);
    assignIfPresent(info.productId, properties.productId);
    assignIfPresent(info.releaseNumber, properties.versionNumber);
    assignIfPresent(info.manufacturer, properties.manufacturer);
    assignIfPresent(info.product, properties.product);
    assignIfPresent(info.serialNumber, properties.serialNumber);
    std::lock_guard<std::mutex> lock(s_csHIDDeviceInfos);
    s_mapHIDDeviceInfos[service] = info;
    return true;
}

void HIDDevice::OSImpl::removeHIDDeviceInfo(const USBDeviceOSHandle& service)
{
    std::lock_guard<std::mutex> lock(s_csHIDDeviceInfos);
    s_mapHIDDeviceInfos.erase(service);
}

} // namespace ZQ::HWA2
