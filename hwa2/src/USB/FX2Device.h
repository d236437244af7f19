#pragma once
// Devices served by the maker's Obrec audio driver report their information through a call
// into that driver. The driver does not exist on this platform, so such devices cannot be read.

#include "zq/hwa2/USBDeviceInfo.h"
#include "zq/hwa2/USBDeviceOSHandle.h"

namespace ZQ::HWA2 {

class FX2Device {
public:
    // Always false here: there is no driver to ask.
    static bool getDeviceInfoForOSHandle(const USBDeviceOSHandle& handle, USBDeviceInfo& info,
                                         bool withStrings);
};

} // namespace ZQ::HWA2
