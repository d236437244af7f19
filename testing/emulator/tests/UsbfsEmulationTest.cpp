// What a libusb host sees of the emulated device's replies: data, a stall, a short reply, no reply
// (the host times out and discards the transfer) and a device that has left.
#include "zq/testing/EmulatedBus.h"

#include "zq/hwa2/TargetDeviceIds.h"

#include <libusb.h>

#include <gtest/gtest.h>

using namespace ZQ::Testing;
using namespace std::chrono_literals;
namespace Ids = ZQ::HWA2::TargetDeviceIds;

namespace {

// Each test gets its own libusb context and at most one open handle in m_handle, while the bus is
// shared by the whole process and has to be emptied between tests. A test that closes the handle
// itself must set m_handle back to null, or TearDown() closes it a second time.
class UsbfsEmulation : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(libusb_init(&m_context), 0); }
    void TearDown() override
    {
        // libusb wants handles closed before their context goes; the emulated devices leave last,
        // when no handle refers to them.
        if (m_handle)
            libusb_close(m_handle);
        libusb_exit(m_context);
        EmulatedBus::shared().removeAll();
    }

    // Callers must check m_handle before using it: a failed open is only an EXPECT here, since
    // ASSERT cannot be used in a function that returns a value.
    EmulatedDevice& plug(char const* fault)
    {
        FaultPlan faults;
        faults.add(fault);
        EmulatedDevice& device = EmulatedBus::shared().addDevice({}, faults);
        m_handle = libusb_open_device_with_vid_pid(m_context, Ids::kVendorId, Ids::kOskaraT3ProductId);
        EXPECT_NE(m_handle, nullptr);
        return device;
    }

    int deviceDescriptor(unsigned timeoutMs = 1000)
    {
        unsigned char buffer[64];
        // A standard GET_DESCRIPTOR (6) read from the device (0x80), value 0x0100 being descriptor
        // type 1, index 0. The buffer is larger than the 18-byte device descriptor, so a full
        // reply returns 18, a short one fewer, and a failure a negative libusb code.
        return libusb_control_transfer(m_handle, 0x80, 6, 0x0100, 0, buffer, sizeof(buffer), timeoutMs);
    }

    libusb_context* m_context = nullptr;
    libusb_device_handle* m_handle = nullptr;
};

TEST_F(UsbfsEmulation, RepliesReachLibusbAsTheKernelWouldGiveThem)
{
    struct Case {
        char const* fault; // hits the second device-descriptor request
        // A byte count or a libusb error code, as libusb_control_transfer() returns either.
        int second;
    } const cases[] = {
        {"stall:get-descriptor@2", LIBUSB_ERROR_PIPE},
        {"short:get-descriptor@2", 17},
        {"ignore:get-descriptor@2", LIBUSB_ERROR_TIMEOUT},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.fault);
        EmulatedDevice& device = plug(c.fault);
        ASSERT_TRUE(m_handle);
        // Requests made before the three transfers below are left out of the sum by counting from
        // here.
        unsigned before = device.report().count(RequestKind::GetDescriptor);
        EXPECT_EQ(deviceDescriptor(), 18);
        // The shorter timeout only matters to the ignored request, which has to run into it.
        EXPECT_EQ(deviceDescriptor(300), c.second);
        EXPECT_EQ(deviceDescriptor(), 18) << "the device answers again after the faulted request";
        // The faulted request counts as well: even the ignored one reached the device, hence 3 and
        // not 2.
        EXPECT_EQ(device.report().count(RequestKind::GetDescriptor), before + 3);
        libusb_close(m_handle);
        m_handle = nullptr;
        EmulatedBus::shared().removeAll();
    }
}

TEST_F(UsbfsEmulation, RequestsToADeviceThatLeftFailWithNoDevice)
{
    // This test sends no upload, so the fault does not come into play.
    EmulatedDevice& device = plug("stall:upload");
    ASSERT_TRUE(m_handle);
    device.unplug();
    // The handle stays open across the departure; waiting for it makes sure the request meets an
    // absent device.
    ASSERT_TRUE(device.waitUntilAbsent(2s));
    EXPECT_EQ(deviceDescriptor(), LIBUSB_ERROR_NO_DEVICE);
}

TEST_F(UsbfsEmulation, BusAddressesWrapAroundAfter127Enumerations)
{
    EmulatedDevice& device = EmulatedBus::shared().addDevice();
    for (int i = 0; i < 130; ++i) {
        device.powerCycle(DeviceMode::Application);
        // Each cycle has to finish before the next begins: the first enumeration and 130 completed
        // cycles give the 131 expected below, four more than the 127 addresses.
        ASSERT_TRUE(EmulatedBus::shared().settle(2s));
    }
    m_handle = libusb_open_device_with_vid_pid(m_context, Ids::kVendorId, Ids::kOskaraT3ProductId);
    ASSERT_NE(m_handle, nullptr);
    EXPECT_EQ(deviceDescriptor(), 18);
    EXPECT_EQ(device.report().enumerations, 131u);
}

} // namespace
