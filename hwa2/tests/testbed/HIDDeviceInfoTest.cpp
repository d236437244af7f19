// HID information from the platform's description of a HID function, and its cache.

#include "SysfsTestbed.h"

#include "USB/HIDDevice.h"
#include "zq/hwa2/TargetDeviceIds.h"
#include "zq/hwa2/USBDeviceDB.h"
#include "zq/hwa2/USBDeviceFactory.h"

#include <glib.h>
#include <gtest/gtest.h>

using namespace ZQ::HWA2;
using ZQ::HWA2::Testing::SysfsTestbed;
using ZQ::HWA2::Testing::TestbedDevice;
using ZQ::HWA2::Testing::TestbedHIDFunction;

namespace {

constexpr std::uint16_t kVendor = TargetDeviceIds::kVendorId;
constexpr std::uint16_t kApp = TargetDeviceIds::kOskaraT3ProductId;

// Watches the maker's HID devices; the found handles are what a HID search hands out.
class HIDDeviceInfoTest : public ::testing::Test {
protected:
    // A failed ASSERT in here leaves only this helper, not the test, so the tests check the size
    // of found right after calling it.
    void watch()
    {
        factory.setCallbacks(
            [this](const USBDeviceOSHandle& h, const USBDeviceFilter&) { found.push_back(h); },
            [this](const USBDeviceOSHandle&, const USBDeviceFilter&) { ++removed; });
        ASSERT_TRUE(factory.initWithDeviceFilter(USBDeviceDB::HIDDevices, true));
    }
    // Gives up after two seconds without reporting a failure; the caller has to check removed
    // itself.
    void iterateUntilRemoved()
    {
        const gint64 end = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
        while (removed == 0 && g_get_monotonic_time() < end)
            g_main_context_iteration(nullptr, FALSE), g_usleep(1000);
    }

    // Declared before the factory and so destroyed after it: the simulated devices still exist
    // while the factory shuts down.
    SysfsTestbed testbed;
    USBDeviceFactory factory;
    std::vector<USBDeviceOSHandle> found;
    int removed = 0;
};

} // namespace

TEST_F(HIDDeviceInfoTest, ReadsTheHIDFunctionAndCachesItUntilTheDeviceGoes)
{
    TestbedDevice device(kVendor, kApp, {0x03});
    device.bcdDevice = 0x0144;
    device.manufacturer = "Trellan";
    device.product = "Oskara T3";
    const std::string path = testbed.addDevice(device);
    // The first value is HID_ID: bus, vendor and product in hexadecimal, with bus 3 for USB. The
    // last is HID_UNIQ.
    testbed.addHIDFunction(path, {"0003:00003A5C:00000310", "Trellan Oskara T3", "T3A0012345"});
    watch();
    ASSERT_EQ(found.size(), 1u);

    USBDeviceInfo info;
    ASSERT_TRUE(USBDeviceDB::OskaraT3HID.getDeviceInfoForOSHandle(found[0], info, false));
    EXPECT_EQ(info.vendorId, kVendor);
    EXPECT_EQ(info.productId, kApp);
    EXPECT_EQ(info.releaseNumber, 0x0144);
    EXPECT_EQ(info.manufacturer, "Trellan");
    // The product attribute takes precedence over the longer HID name.
    EXPECT_EQ(info.product, "Oskara T3");
    // The device was added without a serial attribute, so this value can only come from HID_UNIQ.
    EXPECT_EQ(info.serialNumber, "T3A0012345");

    // The second read comes from the cache, not from the platform.
    testbed.setAttribute(path, "product", "Renamed");
    USBDeviceInfo again;
    ASSERT_TRUE(HIDDevice::OSImpl::getHIDDeviceInfo(found[0], again));
    EXPECT_EQ(again.product, "Oskara T3");

    // Its removal drops the entry; the device is gone, so nothing can be read any more.
    testbed.removeDevice(path);
    // The entry is dropped when the removal is handled, which needs the main context to run.
    iterateUntilRemoved();
    ASSERT_EQ(removed, 1);
    USBDeviceInfo afterRemoval;
    EXPECT_FALSE(HIDDevice::OSImpl::getHIDDeviceInfo(found[0], afterRemoval));
    factory.deInit();
}

TEST_F(HIDDeviceInfoTest, AbsentValuesKeepWhatTheCallerHeld)
{
    const std::string path = testbed.addDevice({kVendor, 0x0150, {0x03}});
    testbed.addHIDFunction(path, {"0003:00003A5C:00000150", "Some Pad", ""});
    watch();
    ASSERT_EQ(found.size(), 1u);
    USBDeviceInfo info;
    // Filled in beforehand because this device has neither a serial nor a manufacturer attribute
    // and its HID_UNIQ is empty: such a value must leave the field alone, not clear it.
    info.serialNumber = "kept";
    info.manufacturer = "kept too";
    ASSERT_TRUE(HIDDevice::OSImpl::getHIDDeviceInfo(found[0], info));
    EXPECT_EQ(info.productId, 0x0150);
    EXPECT_EQ(info.serialNumber, "kept");
    EXPECT_EQ(info.manufacturer, "kept too");
    EXPECT_EQ(info.product, "Some Pad"); // no product attribute: the HID name
    factory.deInit();
}

TEST_F(HIDDeviceInfoTest, DeviceWithoutHIDFunctionIsNotReadable)
{
    testbed.addDevice({kVendor, kApp});
    // The fixture's factory looks for HID devices and would not report this one, whose single
    // interface has the default class 0xFF, so a separate scan supplies the handle.
    USBDeviceFactory scan;
    std::vector<USBDeviceOSHandle> all;
    scan.setCallbacks([&](const USBDeviceOSHandle& h, const USBDeviceFilter&) { all.push_back(h); }, nullptr);
    ASSERT_TRUE(scan.initWithDeviceFilter(USBDeviceDB::ZQUSBDevices, false));
    ASSERT_EQ(all.size(), 1u);
    USBDeviceInfo info;
    EXPECT_FALSE(HIDDevice::OSImpl::getHIDDeviceInfo(all[0], info));
    // Type 1 devices belong to a driver this platform does not have.
    EXPECT_FALSE(USBDeviceFactory::getDeviceInfoForOSHandleWithFilter(
        all[0], USBDeviceFilter(eUSBDeviceTypeObrec, "", "de_obrec_driver_ZQUSBAudioDevice", 0, 0), info,
        true));
    // A type number without a reader of its own must give false, even though the class string
    // names ordinary USB devices and the handle is valid.
    EXPECT_FALSE(USBDeviceFactory::getDeviceInfoForOSHandleWithFilter(
        all[0], USBDeviceFilter(static_cast<eUSBDeviceType>(4), "", "IOUSBDevice", 0, 0), info, true));
}
