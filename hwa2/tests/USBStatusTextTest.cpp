/*
 * Checks the fixed texts for USB status codes and the behaviour of a device object that was never
 * connected. Neither test needs hardware: the first calls a static function, the second a
 * default-constructed device.
 */
#include "zq/hwa2/USBDevice.h"

#include <gtest/gtest.h>

#include <string>

using ZQ::HWA2::USBDevice;

TEST(USBDeviceStatusAsString, Table)
{
    struct Case {
        USBDevice::Status status;
        const char* text;
    };
    // Codes without a text of their own give "unknown", including ones right beside known codes,
    // such as 0xE00002CB after 0xE00002CA. Two codes may share a text, as 0xE000400E and
    // 0xE000400F do.
    const Case cases[] = {
        {0x00000000, "success"},
        {0x0BADBABE, "device not connected"},
        {0xFFFFFFFF, "(Minus One: -1)"},
        {0xE0000001, "kIOReturnInvalid: should never be seen"},
        {0xE00002BC, "general error"},
        {0xE00002C0, "no such device"},
        {0xE00002CA, "General I/O error"},
        {0xE00002CB, "unknown"},
        {0xE00002CC, "can't acquire lock"},
        {0xE00002D5, "Device Busy"},
        {0xE00002F0, "data was not found"},
        {0xE000400C, "Buffer Overrun (Host hardware failure on data out, PCI busy?)"},
        {0xE000400E, "Transaction not sent"},
        {0xE000400F, "Transaction not sent"},
        {0xE000404F, "Pipe has stalled"},
        {0xE0004051, "Transaction timed out"},
        {0xE0004061, "Pipe ref not recognized"},
        {0xE0004062, "unknown"},
        {0x00000001, "unknown"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(USBDevice::statusAsString(c.status), c.text) << std::hex << c.status;
}

TEST(USBDeviceUnconnected, ControlTransferReportsNotConnectedAndLeavesTheCount)
{
    USBDevice device;
    USBDevice::Request request;
    request.bmRequestType = 0x80;
    request.bRequest = 6;
    // An arbitrary non-zero value, so a failed transfer that reset the count would show.
    request.wLenDone = 77;
    EXPECT_EQ(device.controlTransfer(request), USBDevice::kStatusNotConnected);
    EXPECT_EQ(request.wLenDone, 77u);
    // Unlike the transfer count, this output is overwritten on failure: it starts at 5 and must
    // come back as 0.
    unsigned total = 5;
    EXPECT_EQ(device.getConfigurationDescriptor(total), nullptr);
    EXPECT_EQ(total, 0u);
    EXPECT_FALSE(device.isConnected());
    EXPECT_FALSE(device.connect(ZQ::HWA2::USBDeviceOSHandle()));
    // Disconnecting without a connection must simply return, so there is nothing to compare
    // afterwards.
    device.disconnect();
}
