// The USB device connection against the emulated Oskara T3.

#include "zq/hwa2/TargetDeviceIds.h"
#include "zq/hwa2/USBDescriptor.h"
#include "zq/hwa2/USBDevice.h"
#include "zq/hwa2/USBDeviceDB.h"
#include "zq/hwa2/USBDeviceFactory.h"
#include "zq/testing/EmulatedBus.h"

#include <dirent.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

using namespace ZQ::HWA2;
using ZQ::Testing::EmulatedBus;
using ZQ::Testing::EmulatedDevice;
using ZQ::Testing::FaultPlan;
using ZQ::Testing::RequestKind;
using ZQ::Testing::T3DeviceSettings;

namespace {

// Open file descriptors of this process: each connection holds one on the device node.
int openDescriptors()
{
    // The total also takes in ".", ".." and the descriptor opendir itself holds, so it is off by a
    // constant and serves only for comparison with another call. If the directory cannot be opened
    // the result is 0.
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

// The emulator serves the device node in this process and closes its end of a connection a
// moment after the host closed its own, so counts settle before they are compared.
int settledDescriptors(int expected)
{
    // Polls up to 100 times at 10 ms, so about a second at most, and returns the last count
    // whether or not it matched. A caller's EXPECT_EQ then shows the real figure on failure.
    int count = openDescriptors();
    for (int i = 0; i < 100 && count != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        count = openDescriptors();
    }
    return count;
}

// Each case starts from an empty bus and finds its devices with the target's filter.
class USBDeviceEmulatedTest : public ::testing::Test {
protected:
    // The bus is shared by the whole process, so a device left on it would turn up in the next
    // test's scan and make findTarget() return an empty handle.
    void TearDown() override { EmulatedBus::shared().removeAll(); }

    // Both arguments arrive by value and are moved on, so a caller's own settings stay intact.
    // StringDescriptorEdgeCases relies on this when it compares settings.product after plugging.
    EmulatedDevice& plug(T3DeviceSettings settings = {}, FaultPlan faults = {})
    {
        return EmulatedBus::shared().addDevice(std::move(settings), std::move(faults));
    }

    static std::vector<USBDeviceOSHandle> findTargets()
    {
        std::vector<USBDeviceOSHandle> handles;
        USBDeviceFactory factory;
        factory.setCallbacks(
            [&](const USBDeviceOSHandle& h, const USBDeviceFilter&) { handles.push_back(h); }, nullptr);
        // With watching off, the matches are reported before this call returns, so no main loop
        // has to run. The callback refers to the local vector, which is why the factory is shut
        // down before the function ends.
        factory.initWithDeviceFilter(USBDeviceDB::OskaraT3, false);
        factory.deInit();
        return handles;
    }

    static USBDeviceOSHandle findTarget()
    {
        const auto handles = findTargets();
        // Zero matches and several matches both give an empty handle, so a test cannot pick one of
        // two devices by accident. Tests with more than one device use findTargets().
        return handles.size() == 1 ? handles[0] : USBDeviceOSHandle();
    }
};

} // namespace

TEST_F(USBDeviceEmulatedTest, ConnectReadsIdsReleaseAndStrings)
{
    plug();
    const USBDeviceOSHandle handle = findTarget();
    ASSERT_TRUE(handle);
    USBDevice device;
    ASSERT_TRUE(device.connect(handle));
    EXPECT_TRUE(device.isConnected());
    const USBDeviceInfo& info = device.getDeviceInfo();
    EXPECT_EQ(info.vendorId, TargetDeviceIds::kVendorId);
    EXPECT_EQ(info.productId, TargetDeviceIds::kOskaraT3ProductId);
    // The release is the raw BCD word of the device descriptor: 0x0144 reads as 1.44 and is not
    // the decimal number 144.
    EXPECT_EQ(info.releaseNumber, 0x0144);
    const T3DeviceSettings defaults;
    EXPECT_EQ(info.manufacturer, defaults.manufacturer);
    EXPECT_EQ(info.product, defaults.product);
    EXPECT_EQ(info.serialNumber, defaults.serial);

    USBDeviceInfo withoutStrings;
    // The last argument decides whether strings are read. With false the numeric fields are still
    // filled and the serial number stays empty; the call with true below gets it while the
    // connection is open.
    ASSERT_TRUE(USBDevice::getDeviceInfoForOSHandle(handle, withoutStrings, false));
    EXPECT_EQ(withoutStrings.releaseNumber, 0x0144);
    EXPECT_EQ(withoutStrings.serialNumber, "");
    USBDeviceInfo withStrings;
    ASSERT_TRUE(USBDevice::getDeviceInfoForOSHandle(handle, withStrings, true));
    EXPECT_EQ(withStrings.serialNumber, defaults.serial);
}

// The serial number string (index 3) as the device sends it -> what the connection reads.
TEST_F(USBDeviceEmulatedTest, StringDescriptorEdgeCases)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> descriptor;
        std::string serial;
    };
    // Each descriptor is bLength, type 3, then UTF-16 units with the low byte first. In the
    // surrogate pair case the units are 0x0061, 0xD83D and 0xDE00; the last two combine to 0x10000
    // + (0x3D << 10) + 0x200 = 0x1F600, which is F0 9F 98 80 in UTF-8. A bLength of 7 leaves five
    // bytes of text, two whole units and half of a third.
    const Case cases[] = {
        {"bLength 2", {2, 3}, ""},
        {"bLength 3", {3, 3, 'A'}, ""},
        {"odd bLength drops the last byte", {7, 3, 'A', 0, 'B', 0, 'C'}, "AB"},
        {"lone low surrogate dropped", {8, 3, 'a', 0, 0x00, 0xDC, 'b', 0}, "ab"},
        {"surrogate pair", {8, 3, 'a', 0, 0x3D, 0xD8, 0x00, 0xDE}, "a\xF0\x9F\x98\x80"},
        // bLength promises more than arrives: only the bytes received count.
        {"bLength beyond the reply", {20, 3, 'x', 0, 'y', 0}, "xy"},
        {"bLength 1", {1, 3}, ""},
        {"not a string descriptor", {6, 2, 'x', 0, 'y', 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        T3DeviceSettings settings;
        settings.rawStringDescriptors[3] = c.descriptor;
        plug(settings);
        USBDevice device;
        ASSERT_TRUE(device.connect(findTarget()));
        EXPECT_EQ(device.getDeviceInfo().serialNumber, c.serial);
        // The product string is well formed in each case, so this shows that a bad serial number
        // does not spoil its neighbours.
        EXPECT_EQ(device.getDeviceInfo().product, settings.product);
        device.disconnect();
        // The next round plugs another device, and findTarget() needs exactly one on the bus.
        EmulatedBus::shared().removeAll();
    }
}

TEST_F(USBDeviceEmulatedTest, ShortDeviceDescriptorLeavesStringsEmptyButConnects)
{
    FaultPlan faults;
    // Only the first descriptor read is cut short. The connection must still succeed and know its
    // product id, with the strings left empty instead of reported as an error.
    faults.add("short:get-descriptor@first");
    plug({}, faults);
    USBDevice device;
    ASSERT_TRUE(device.connect(findTarget()));
    EXPECT_EQ(device.getDeviceInfo().productId, TargetDeviceIds::kOskaraT3ProductId);
    EXPECT_EQ(device.getDeviceInfo().serialNumber, "");
    EXPECT_EQ(device.getDeviceInfo().manufacturer, "");
}

TEST_F(USBDeviceEmulatedTest, ConfigurationWalkFindsTheDFUInterfaceAndItsFunctionalDescriptor)
{
    plug();
    USBDevice device;
    ASSERT_TRUE(device.connect(findTarget()));
    unsigned total = 0;
    const USB::DescriptorHeader* d = device.getConfigurationDescriptor(total);
    ASSERT_NE(d, nullptr);
    // Keeps the start of the block, since d moves on during the walk and the pointer comparison at
    // the end needs the original address.
    const auto* bytes = reinterpret_cast<const unsigned char*>(d);
    EXPECT_EQ(d->bDescriptorType, 2);
    // Bytes 2 and 3 hold wTotalLength, low byte first: 0x1B, 0x00 would mean 27 bytes for the
    // configuration and everything below it.
    EXPECT_EQ(total, static_cast<unsigned>(bytes[2] | (bytes[3] << 8)));
    bool sawDFU = false, sawFunctional = false;
    unsigned remaining = total;
    // The step saves d in prev before advancing, so prev is the descriptor directly before d. The
    // walk ends when getNext returns null.
    for (const USB::DescriptorHeader* prev = nullptr; d;
         prev = d, d = USB::Descriptor::getNext(d, remaining)) {
        const auto* p = reinterpret_cast<const unsigned char*>(d);
        // Type 4 is an interface descriptor; byte 2 is its number, and class 0xFE with subclass 1
        // marks DFU.
        if (d->bDescriptorType == 4 && p[5] == 0xFE && p[6] == 1) {
            sawDFU = true;
            EXPECT_NE(p[2], 0) << "the run-time DFU interface is not interface 0";
        }
        // HID descriptors share type 0x21 with the DFU functional descriptor. One that follows an
        // interface listed ahead of the DFU interface therefore leaves sawFunctional false,
        // because sawDFU is not set yet.
        if (d->bDescriptorType == 0x21 && prev && prev->bDescriptorType == 4)
            sawFunctional = sawDFU;
    }
    EXPECT_TRUE(sawDFU);
    EXPECT_TRUE(sawFunctional);
    // The pointer stays the same while the connection lasts.
    unsigned again = 0;
    EXPECT_EQ(device.getConfigurationDescriptor(again),
              reinterpret_cast<const USB::DescriptorHeader*>(bytes));
    EXPECT_EQ(again, total);
}

TEST_F(USBDeviceEmulatedTest, StalledRequestGivesThePipeStallCode)
{
    FaultPlan faults;
    faults.add("stall:getstate@every");
    plug({}, faults);
    USBDevice device;
    ASSERT_TRUE(device.connect(findTarget()));
    unsigned char state = 0xFF;
    USBDevice::Request request;
    // 0xA1 is a class request to an interface with data coming back to the host, so wIndex carries
    // the interface number.
    request.bmRequestType = 0xA1;
    request.bRequest = 5; // DFU GETSTATE
    request.wIndex = 1;
    request.wLength = 1;
    request.pData = &state;
    // A one-byte transfer cannot produce 42, so the check at the end can tell an untouched field
    // from a written one.
    request.wLenDone = 42;
    const USBDevice::Status status = device.controlTransfer(request);
    // The status values are those of IOKit, here the one for a stalled pipe, although the
    // transport underneath is Linux.
    EXPECT_EQ(status, 0xE000404Fu);
    EXPECT_STREQ(USBDevice::statusAsString(status), "Pipe has stalled");
    EXPECT_EQ(request.wLenDone, 42u); // left as it was on failure
}

TEST_F(USBDeviceEmulatedTest, DisconnectKeepsTheIdentityAndReconnectReplacesTheConnection)
{
    plug();
    const USBDeviceOSHandle handle = findTarget();
    USBDevice device;
    // One round first, so descriptors the emulator opens once per device do not count.
    ASSERT_TRUE(device.connect(handle));
    device.disconnect();
    // There is no expected count to poll for yet, so a fixed pause lets the emulator close its end
    // before the baseline is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int before = openDescriptors();
    ASSERT_TRUE(device.connect(handle));
    const int connected = openDescriptors();
    // Only an increase is checked: the emulator's end of the connection lives in this process too,
    // so the growth need not be exactly one.
    EXPECT_GT(connected, before);
    // A second connect replaces the first and releases what it held.
    ASSERT_TRUE(device.connect(handle));
    // If the replaced connection kept its descriptors, the count would stay above the figure for a
    // single connection.
    EXPECT_EQ(settledDescriptors(connected), connected);
    device.disconnect();
    EXPECT_EQ(settledDescriptors(before), before);
    EXPECT_FALSE(device.isConnected());
    EXPECT_EQ(device.getDeviceInfo().serialNumber, T3DeviceSettings().serial);
    USBDevice::Request request;
    EXPECT_EQ(device.controlTransfer(request), USBDevice::kStatusNotConnected);
    // Starts at 1 so that the 0 expected below proves the call wrote to it.
    unsigned total = 1;
    EXPECT_EQ(device.getConfigurationDescriptor(total), nullptr);
    EXPECT_EQ(total, 0u);
}

TEST_F(USBDeviceEmulatedTest, TwoDevicesAreFoundInOneScan)
{
    T3DeviceSettings first, second;
    first.serial = "T3-FIRST";
    second.serial = "T3-SECOND";
    plug(first);
    plug(second);
    const auto handles = findTargets();
    ASSERT_EQ(handles.size(), 2u);
    std::vector<std::string> serials;
    for (const USBDeviceOSHandle& h : handles) {
        USBDeviceInfo info;
        ASSERT_TRUE(USBDevice::getDeviceInfoForOSHandle(h, info, true));
        serials.push_back(info.serialNumber);
    }
    // Sorted because the order in which the scan lists the two devices is not part of what is
    // checked.
    std::sort(serials.begin(), serials.end());
    EXPECT_EQ(serials, (std::vector<std::string>{"T3-FIRST", "T3-SECOND"}));
}

TEST_F(USBDeviceEmulatedTest, RequestToAnUnpluggedDevice)
{
    EmulatedDevice& emulated = plug();
    USBDevice device;
    ASSERT_TRUE(device.connect(findTarget()));
    emulated.unplug();
    // The device may take a moment to disappear after unplug(), and the request below is meant to
    // meet one that is already gone.
    ASSERT_TRUE(emulated.waitUntilAbsent(std::chrono::milliseconds(2000)));
    unsigned char state = 0;
    USBDevice::Request request;
    request.bmRequestType = 0xA1;
    request.bRequest = 5;
    request.wIndex = 1;
    request.wLength = 1;
    request.pData = &state;
    const USBDevice::Status status = device.controlTransfer(request);
    // This is IOKit's code for a missing device, distinct from kStatusNotConnected, which a
    // USBDevice gives after disconnect().
    EXPECT_EQ(status, 0xE00002C0u) << USBDevice::statusAsString(status);
}

// A watching factory sees the device leave and come back in DFU mode after a DFU DETACH.
TEST_F(USBDeviceEmulatedTest, WatchSeesReEnumerationIntoDFUMode)
{
    plug();
    // Both results are declared before the factory whose callbacks refer to them, so they outlive
    // it even when an ASSERT leaves the test early.
    std::vector<std::uint16_t> found;
    int removed = 0;
    USBDeviceFactory factory;
    factory.setCallbacks(
        [&](const USBDeviceOSHandle& h, const USBDeviceFilter&) {
            USBDeviceInfo info;
            USBDevice::getDeviceInfoForOSHandle(h, info, false);
            found.push_back(info.productId);
        },
        [&](const USBDeviceOSHandle&, const USBDeviceFilter&) { ++removed; });
    // The vendor-wide filter is needed here: the device returns with another product id, which a
    // filter for the T3's own id would not match.
    ASSERT_TRUE(factory.initWithDeviceFilter(USBDeviceDB::ZQUSBDevices, true));
    ASSERT_EQ(found, std::vector<std::uint16_t>{TargetDeviceIds::kOskaraT3ProductId});

    USBDevice device;
    ASSERT_TRUE(device.connect(findTarget()));
    unsigned total = 0;
    const USB::DescriptorHeader* d = device.getConfigurationDescriptor(total);
    // An interface number is a single byte, so 0xFFFF can stand for "not found".
    std::uint16_t dfuInterface = 0xFFFF;
    for (unsigned remaining = total; d; d = USB::Descriptor::getNext(d, remaining)) {
        const auto* p = reinterpret_cast<const unsigned char*>(d);
        if (d->bDescriptorType == 4 && p[5] == 0xFE && p[6] == 1)
            dfuInterface = p[2];
    }
    ASSERT_NE(dfuInterface, 0xFFFF);
    USBDevice::Request detach;
    // 0x21 is a class request to an interface without data coming back; wValue is the detach
    // timeout in milliseconds, here one second.
    detach.bmRequestType = 0x21;
    detach.bRequest = 0; // DFU_DETACH
    detach.wValue = 1000;
    detach.wIndex = dfuInterface;
    ASSERT_EQ(device.controlTransfer(detach), USBDevice::kStatusSuccess);
    device.disconnect();

    // The monotonic clock counts microseconds, giving a limit of five seconds. Arrivals and
    // removals are delivered only while the main context is iterated, and the non-blocking
    // iteration lets the limit be checked even when nothing happens.
    const gint64 end = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    while ((removed < 1 || found.size() < 2) && g_get_monotonic_time() < end) {
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(found, (std::vector<std::uint16_t>{TargetDeviceIds::kOskaraT3ProductId,
                                                 TargetDeviceIds::kOskaraT3DFUProductId}));
    factory.deInit();
}
