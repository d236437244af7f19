// Device enumeration and hot-plug against devices listed by a umockdev testbed.

#include "SysfsTestbed.h"

#include "USB/HIDDevice.h"
#include "zq/hwa2/TargetDeviceIds.h"
#include "zq/hwa2/USBDevice.h"
#include "zq/hwa2/USBDeviceDB.h"
#include "zq/hwa2/USBDeviceFactory.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <libusb.h>

#include <algorithm>
#include <thread>
#include <vector>

using namespace ZQ::HWA2;
using ZQ::HWA2::Testing::SysfsTestbed;
using ZQ::HWA2::Testing::TestbedDevice;

namespace {

constexpr std::uint16_t kVendor = TargetDeviceIds::kVendorId;
constexpr std::uint16_t kApp = TargetDeviceIds::kOskaraT3ProductId;

// One callback invocation. The thread shows where it was delivered, and the handle lets a removal
// be matched to its arrival.
struct Reported {
    std::uint16_t productId;
    eUSBDeviceType filterType;
    std::thread::id thread;
    USBDeviceOSHandle handle;
};

// Records what a factory reports.
class Recorder {
public:
    // The callbacks hold this object's address, so reports go to the Recorder constructed here and
    // not to a copy of it.
    explicit Recorder(USBDeviceFactory& factory)
    {
        factory.setCallbacks(
            [this](const USBDeviceOSHandle& h, const USBDeviceFilter& f) { record(found, h, f); },
            [this](const USBDeviceOSHandle& h, const USBDeviceFilter& f) { record(removed, h, f); });
    }
    std::vector<Reported> found;
    std::vector<Reported> removed;

private:
    static void record(std::vector<Reported>& into, const USBDeviceOSHandle& handle,
                       const USBDeviceFilter& filter)
    {
        USBDeviceInfo info;
        // The result is not checked: a device that cannot be read is still recorded, with the
        // product id of a fresh USBDeviceInfo, so the number of entries stays equal to the number
        // of callbacks.
        USBDevice::getDeviceInfoForOSHandle(handle, info, false);
        into.push_back({info.productId, filter.m_type, std::this_thread::get_id(), handle});
    }
};

// Runs the default main context until done() or the time has passed.
template <typename Done> bool iterateUntil(Done done, int milliseconds = 2000)
{
    // The monotonic clock runs in microseconds, so the default of 2000 ms becomes 2,000,000. The
    // loop does not block in the main context and sleeps 1 ms per round, so the deadline holds
    // even if no event comes.
    const gint64 end = g_get_monotonic_time() + milliseconds * 1000;
    while (!done() && g_get_monotonic_time() < end)
        g_main_context_iteration(nullptr, FALSE), g_usleep(1000);
    // Asks once more, so an event handled in the last round before the deadline still counts.
    return done();
}

// Gives events that should not come a moment to show up.
void settle()
{
    // The condition is never met, so this runs the full 300 ms and dispatches whatever arrives; an
    // unwanted event therefore reaches the Recorder.
    iterateUntil([] { return false; }, 300);
}

// The (vendor, product) pairs in the order libusb lists the devices.
std::vector<std::pair<std::uint16_t, std::uint16_t>> listedIds()
{
    // A context of its own keeps this listing apart from the factory under test.
    libusb_context* context = nullptr;
    libusb_init(&context);
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    std::vector<std::pair<std::uint16_t, std::uint16_t>> ids;
    // A failed listing gives a negative count, so the loop is skipped and the result is empty.
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor;
        libusb_get_device_descriptor(list[i], &descriptor);
        ids.emplace_back(descriptor.idVendor, descriptor.idProduct);
    }
    // The 1 also drops the reference on each device, which has to happen before the context is
    // closed.
    libusb_free_device_list(list, 1);
    libusb_exit(context);
    return ids;
}

std::vector<std::uint16_t> productIds(const std::vector<Reported>& reported)
{
    std::vector<std::uint16_t> ids;
    for (const Reported& r : reported)
        ids.push_back(r.productId);
    return ids;
}

class EnumerationTest : public ::testing::Test {
protected:
    SysfsTestbed testbed;
};

} // namespace

TEST_F(EnumerationTest, SynchronousScanReportsEachMatchInListOrderBeforeReturning)
{
    testbed.addDevice({kVendor, kApp});
    testbed.addDevice({0x1234, 0x0777});
    testbed.addDevice({kVendor, 0x0150});
    std::vector<std::uint16_t> expected;
    // The expected order is taken from libusb and not from the order of the addDevice calls. The
    // 0x1234 device drops out, leaving two entries.
    for (const auto& [vendor, product] : listedIds())
        if (vendor == kVendor)
            expected.push_back(product);
    ASSERT_EQ(expected.size(), 2u);

    USBDeviceFactory factory;
    Recorder recorder(factory);
    ASSERT_TRUE(factory.initWithDeviceFilter(USBDeviceDB::ZQUSBDevices, false));
    // No main context iteration lies between the scan and this check, so the reports must have
    // come from inside the call.
    EXPECT_EQ(productIds(recorder.found), expected);
    for (const Reported& r : recorder.found) {
        EXPECT_EQ(r.thread, std::this_thread::get_id());
        EXPECT_EQ(r.filterType, eUSBDeviceTypeUSB);
    }
    factory.deInit();
}

TEST_F(EnumerationTest, FiltersByClassAndIds)
{
    testbed.addDevice({kVendor, kApp});
    testbed.addDevice({static_cast<std::uint16_t>(kVendor + 1), kApp});
    testbed.addDevice({kVendor, 0x0150, {0x03}}); // a HID function
    struct Case {
        const char* what;
        USBDeviceFilter filter;
        std::vector<std::uint16_t> products;
        eUSBDeviceType reportedType;
    };
    // An id of 0 matches anything: "product only" has vendor 0 and so finds kApp under both
    // vendors, while "vendor only" finds kApp and 0x0150 under kVendor. The last field is the type
    // the callback must see, which can differ from the one the filter was built with.
    const Case cases[] = {
        {"vendor and product", USBDeviceDB::OskaraT3, {kApp}, eUSBDeviceTypeDFU},
        {"vendor only", USBDeviceDB::ZQUSBDevices, {kApp, 0x0150}, eUSBDeviceTypeUSB},
        {"any USB device", USBDeviceDB::USBDevices, {kApp, kApp, 0x0150}, eUSBDeviceTypeUSB},
        {"product only",
         USBDeviceFilter(eUSBDeviceTypeUSB, "", "IOUSBDevice", 0, kApp),
         {kApp, kApp},
         eUSBDeviceTypeUSB},
        // A HID class makes a HID filter whatever its type says.
        {"HID class",
         USBDeviceFilter(eUSBDeviceTypeUSB, "", "IOHIDDevice", 0, 0),
         {0x0150},
         eUSBDeviceTypeHID},
        {"driver class",
         USBDeviceFilter(eUSBDeviceTypeUSB, "", "de_obrec_driver_ZQUSBAudioDevice", 0, 0),
         {},
         eUSBDeviceTypeObrec},
        {"unknown class",
         USBDeviceFilter(eUSBDeviceTypeUSB, "", "IOSomethingElse", 0, 0),
         {},
         eUSBDeviceTypeUSB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        USBDeviceFactory factory;
        Recorder recorder(factory);
        // A filter that matches nothing is still accepted, as the driver class and unknown class
        // cases show.
        EXPECT_TRUE(factory.initWithDeviceFilter(c.filter, false));
        std::vector<std::uint16_t> got = productIds(recorder.found);
        std::vector<std::uint16_t> expected = c.products;
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
        // For cases without products this loop has nothing to visit, so their reportedType is not
        // exercised.
        for (const Reported& r : recorder.found)
            EXPECT_EQ(r.filterType, c.reportedType);
    }
    USBDeviceFactory factory;
    Recorder recorder(factory);
    // Unlike the unknown class above, this filter is refused outright, and no callback may run.
    EXPECT_FALSE(factory.initWithDeviceFilter(USBDeviceFilter(eUSBDeviceTypeUSB, "", "", 0, 0), false));
    EXPECT_TRUE(recorder.found.empty());
}

TEST_F(EnumerationTest, WatchingDeliversArrivalAndRemovalOnTheMainContext)
{
    testbed.addDevice({kVendor, kApp});
    USBDeviceFactory factory;
    Recorder recorder(factory);
    ASSERT_TRUE(factory.initWithDeviceFilter(USBDeviceDB::ZQUSBDevices, true));
    ASSERT_EQ(productIds(recorder.found), std::vector<std::uint16_t>{kApp});

    // The present device is not reported a second time by the watch.
    settle();
    EXPECT_EQ(recorder.found.size(), 1u);

    const std::string path = testbed.addDevice({kVendor, 0x0142}, true);
    testbed.addDevice({0x1234, 0x0777}, true); // not the maker's: never reported
    // Delivery needs the main context. A report for the 0x1234 device as well would break the
    // count of two, here or at the end of the test.
    ASSERT_TRUE(iterateUntil([&] { return recorder.found.size() == 2; }));
    EXPECT_EQ(recorder.found[1].productId, 0x0142);
    EXPECT_EQ(recorder.found[1].thread, std::this_thread::get_id());

    testbed.removeDevice(path);
    ASSERT_TRUE(iterateUntil([&] { return recorder.removed.size() == 1; }));
    // The removal must carry a handle equal to the one from the arrival, since that is how a
    // caller finds the device it belongs to.
    EXPECT_EQ(recorder.removed[0].handle, recorder.found[1].handle);
    EXPECT_EQ(recorder.removed[0].thread, std::this_thread::get_id());

    factory.deInit();
    factory.deInit(); // harmless
    testbed.addDevice({kVendor, 0x0152}, true);
    settle();
    EXPECT_EQ(recorder.found.size(), 2u);
}

TEST_F(EnumerationTest, ScanWithoutWatchingReportsNoLaterDevice)
{
    USBDeviceFactory factory;
    Recorder recorder(factory);
    EXPECT_TRUE(factory.initWithDeviceFilter(USBDeviceDB::ZQUSBDevices, false));
    EXPECT_TRUE(recorder.found.empty());
    // Announced with a uevent, so a factory that was still watching would see it during settle().
    testbed.addDevice({kVendor, kApp}, true);
    settle();
    EXPECT_TRUE(recorder.found.empty());
    factory.deInit();
}

TEST_F(EnumerationTest, FoundCallbackMayStopTheFactory)
{
    testbed.addDevice({kVendor, kApp});
    testbed.addDevice({kVendor, 0x0150});
    USBDeviceFactory factory;
    int calls = 0;
    factory.setCallbacks(
        [&](const USBDeviceOSHandle&, const USBDeviceFilter&) {
            ++calls;
            // Stops the factory from inside its own scan. Two devices match, so a scan that went
            // on would raise calls to 2.
            factory.deInit();
        },
        nullptr);
    EXPECT_TRUE(factory.initWithDeviceFilter(USBDeviceDB::ZQUSBDevices, true));
    EXPECT_EQ(calls, 1);
    // Watching was requested, so this also checks that the watch does not start after the callback
    // has stopped the factory.
    settle();
    EXPECT_EQ(calls, 1);
}
