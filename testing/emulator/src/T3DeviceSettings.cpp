/*
 * Fills new device settings with the updater's own target ids and built-in image, and names the
 * two modes.
 */
#include "zq/testing/T3DeviceSettings.h"

#include "zq/fw/OskaraT3BuiltIn.h"
#include "zq/hwa2/TargetDeviceIds.h"

namespace ZQ {
namespace Testing {

char const* deviceModeName(DeviceMode mode)
{
    return mode == DeviceMode::Application ? "application" : "dfu";
}

T3DeviceSettings::T3DeviceSettings()
    : vendorId(HWA2::TargetDeviceIds::kVendorId),
      applicationProductId(HWA2::TargetDeviceIds::kOskaraT3ProductId),
      expectedImage(FW::builtInOskaraT3Image())
{
    // Or-ing adds will-detach to the application-mode attributes and leaves their other bits
    // alone.
    applicationFunctional.bmAttributes |= DfuFunctional::willDetach;
}

} // namespace Testing
} // namespace ZQ
