// A device that is not manifestation tolerant resets itself after manifestation and must be found again
// in application mode: the wait looks for it after 10, 20 and 30 s (wDetachTimeOut 25) and gives up at
// the fourth 10-s sleep. The clock is virtual; the device comes back when the test plugs it in.

#include "VirtualClock.h"

#include "zq/fw/OskaraT3BuiltIn.h"
#include "zq/hwa2/DFUDevice.h"
#include "zq/hwa2/TargetDeviceIds.h"
#include "zq/hwa2/USBDeviceFactory.h"
#include "zq/testing/EmulatedBus.h"

#include <gtest/gtest.h>

using namespace ZQ::Testing;
using namespace std::chrono_literals;
using ZQ::HWA2::Clock;
using ZQ::HWA2::DFUDevice;
namespace Ids = ZQ::HWA2::TargetDeviceIds;

namespace {

void connectInDFUMode(DFUDevice& device)
{
    ZQ::HWA2::USBDeviceFactory factory;
    factory.setCallbacks([&](ZQ::HWA2::USBDeviceOSHandle const& handle,
                             ZQ::HWA2::USBDeviceFilter const&) { device.connect(handle); },
                         {});
    factory.initWithDeviceFilter(ZQ::HWA2::USBDeviceFilter(ZQ::HWA2::eUSBDeviceTypeDFU, "", "IOUSBDevice",
                                                           Ids::kVendorId, Ids::kOskaraT3DFUProductId),
                                 false);
    factory.deInit();
}

TEST(ManifestationScan, FindsTheResetDeviceAtEachTenSecondStepUntilTheDetachTimeOut)
{
    struct Case {
        unsigned backAtSleep; // the 10-s sleep during which the device comes back
        bool result;
        size_t sleeps;
    } const cases[] = {{1, true, 1}, {3, true, 3}, {4, false, 4}};
    std::vector<unsigned char> const image = ZQ::FW::builtInOskaraT3Image();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.backAtSleep);
        T3DeviceSettings settings;
        settings.startMode = DeviceMode::Dfu;
        settings.dfuFunctional.bmAttributes &= ~DfuFunctional::manifestationTolerant;
        settings.dfuFunctional.wDetachTimeOut = 25;
        settings.selfResetAfterManifestMs = 600000; // only when plugged in by the test
        EmulatedDevice& emulated = EmulatedBus::shared().addDevice(settings);

        DFUDevice device;
        connectInDFUMode(device);
        ASSERT_EQ(device.getDFUMode(), DFUDevice::eModeDFU);
        ZQ::HWA2::Testing::VirtualClock clock;
        unsigned tenSecondSleeps = 0;
        clock.onSleep([&](Clock::Duration duration) {
            if (duration == 10s && ++tenSecondSleeps == c.backAtSleep) {
                emulated.plug(DeviceMode::Application);
                ASSERT_TRUE(emulated.waitForMode(DeviceMode::Application, 5s));
            }
        });
        ZQ::HWA2::DFU::GetStatus status;
        EXPECT_EQ(device.writeImage(image.data(), unsigned(image.size()), status), c.result);
        std::vector<Clock::Duration> steps;
        for (Clock::Duration sleep : clock.sleeps())
            if (sleep == 10s)
                steps.push_back(sleep);
        EXPECT_EQ(steps.size(), c.sleeps);
        if (c.result) {
            EXPECT_EQ(status.bState, 8);
            EXPECT_TRUE(device.isConnected());
            EXPECT_EQ(device.getDFUMode(), DFUDevice::eModeApplication);
            EXPECT_EQ(device.getDeviceInfo().productId, Ids::kOskaraT3ProductId);
        } else {
            EXPECT_EQ(status.bStatus, 14);
        }
        device.disconnect();
        EmulatedBus::shared().removeAll();
    }
}

} // namespace
