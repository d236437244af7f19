/*
 * Builds device filters and reads a device's information in the way the filter's type asks for.
 * Null strings are stored as empty ones, and the factory refuses to start with an empty OS class.
 * The information query goes to USBDeviceFactory, which picks the reader.
 */
#include "zq/hwa2/USBDeviceFilter.h"

#include "zq/hwa2/USBDeviceFactory.h"

namespace ZQ::HWA2 {

USBDeviceFilter::USBDeviceFilter(eUSBDeviceType type, const char* identifier, const char* osClass,
                                 std::uint16_t vendorId, std::uint16_t productId)
    : m_type(type), m_identifier(identifier ? identifier : ""), m_osClass(osClass ? osClass : ""),
      m_vendorId(vendorId), m_productId(productId)
{
}

// The identifier passes through c_str(), so it ends at its first null character.
USBDeviceFilter::USBDeviceFilter(eUSBDeviceType type, const std::string& identifier, const char* osClass,
                                 std::uint16_t vendorId, std::uint16_t productId)
    : USBDeviceFilter(type, identifier.c_str(), osClass, vendorId, productId)
{
}

bool USBDeviceFilter::getDeviceInfoForOSHandle(const USBDeviceOSHandle& handle, USBDeviceInfo& info,
                                               bool withStrings) const
{
    return USBDeviceFactory::getDeviceInfoForOSHandleWithFilter(handle, *this, info, withStrings);
}

} // namespace ZQ::HWA2
