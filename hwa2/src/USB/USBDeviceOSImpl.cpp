/*
 * Reads the ids and strings of a connected device over the platform's deviceRequest().
 * readDeviceInfo() gets the ids first and then, if strings are wanted, the device descriptor with
 * its three string indexes. stringOrEmpty() fetches each string and converts it from UTF-16. A
 * string that cannot be read ends up empty and does not fail the whole read.
 */
#include "USB/USBDeviceOSImpl.h"

#include "zq/fnd/StringUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ZQ::HWA2 {

namespace {
constexpr std::uint8_t kGetDescriptor = 6;
constexpr std::uint8_t kDeviceToHostStandard = 0x80;
constexpr unsigned kDeviceDescriptorSize = 18;

std::string stringOrEmpty(const USBDevice::OSImpl& impl, unsigned index)
{
    std::u16string units;
    // In USB, index 0 says that there is no such string; requesting it would return the language
    // list.
    if (index == 0 || !impl.getDescriptorString(index, units))
        return {};
    return FND::StringUtil::fromUTF<char16_t>(units.data(), units.size());
}
} // namespace

bool USBDevice::OSImpl::getDescriptorString(unsigned index, std::u16string& result) const
{
    unsigned char buffer[512];
    std::memset(buffer, 0, sizeof buffer);
    Request request;
    request.bmRequestType = kDeviceToHostStandard;
    request.bRequest = kGetDescriptor;
    // The high byte is the descriptor type, 3 for strings, and the low byte the index: index 2
    // gives 0x0302.
    request.wValue = static_cast<std::uint16_t>(0x0300 | (index & 0xFF));
    request.wIndex = 0;
    request.wLength = sizeof buffer;
    request.pData = buffer;
    if (deviceRequest(request) != kStatusSuccess)
        return false;
    // Only the bytes that arrived count, whatever bLength claims.
    const unsigned length = std::min<unsigned>(buffer[0], request.wLenDone);
    if (length < 2 || buffer[1] != 3)
        return false;
    result.clear();
    // Two header bytes come off and an odd last byte is dropped: length 9 gives 3 units.
    const unsigned count = (length - 2) / 2;
    result.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        result.push_back(static_cast<char16_t>(buffer[2 + 2 * i] | (buffer[3 + 2 * i] << 8)));
    return true;
}

bool USBDevice::OSImpl::readDeviceInfo(USBDeviceInfo& info, bool withStrings) const
{
    // The ids are filled in before the strings are tried, so they stay in info when a later step
    // returns false.
    if (!hasInterface() || !readIds(m_hService, info))
        return false;
    if (!withStrings)
        return true;

    unsigned char descriptor[256];
    std::memset(descriptor, 0, sizeof descriptor);
    Request request;
    request.bmRequestType = kDeviceToHostStandard;
    request.bRequest = kGetDescriptor;
    request.wValue = 0x0100;
    request.wIndex = 0;
    request.wLength = sizeof descriptor;
    request.pData = descriptor;
    const Status status = deviceRequest(request);
    if (status != kStatusSuccess) {
        std::printf("getDeviceDescriptor() failed with status 0x%x (%s)\n", status, statusAsString(status));
        return false;
    }
    // Both the claimed and the received length must cover the 18 bytes before offsets 14 to 16 are
    // used.
    if (std::min<unsigned>(descriptor[0], request.wLenDone) < kDeviceDescriptorSize)
        return false;
    info.manufacturer = stringOrEmpty(*this, descriptor[14]);
    info.product = stringOrEmpty(*this, descriptor[15]);
    info.serialNumber = stringOrEmpty(*this, descriptor[16]);
    return true;
}

} // namespace ZQ::HWA2
