/*
 * Answers each query with false and leaves the info argument untouched.
 */
#include "USB/FX2Device.h"

namespace ZQ::HWA2 {

bool FX2Device::getDeviceInfoForOSHandle(const USBDeviceOSHandle&, USBDeviceInfo&, bool)
{
    return false;
}

} // namespace ZQ::HWA2
