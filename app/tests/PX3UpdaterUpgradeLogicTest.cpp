/*
 * Checks how a release number becomes text and a yes or no on updating, and what the logic reports
 * with no device connected. The first test needs no object; the others build a fresh one each, so
 * no state passes between them. Outputs are preset to telltale values, which shows whether a call
 * overwrote them or left them alone.
 */
#include "zq/app/PX3UpdaterUpgradeLogic.h"

#include <gtest/gtest.h>

#include <chrono>

using ZQ::PX3UpdaterUpgradeLogic;

namespace {

TEST(ReleaseText, ShowsMajorMinorPatchAndDecidesTheUpdate)
{
    // The high byte is the major number and the two low nibbles are minor and patch, so 0x01AB
    // reads 1.10.11. Releases below 0x145 need the update.
    struct Case {
        uint16_t release;
        char const* text;
        bool needed;
    } const cases[] = {{0x144, "1.4.4", true},     {0x145, "1.4.5", false}, {0x0210, "2.1.0", false},
                       {0x01AB, "1.10.11", false}, {0x0000, "0.0.0", true}, {0xFFFF, "255.15.15", false}};
    for (Case const& c : cases) {
        EXPECT_EQ(PX3UpdaterUpgradeLogic::releaseText(c.release), c.text);
        EXPECT_EQ(PX3UpdaterUpgradeLogic::isUpdateNeeded(c.release), c.needed) << c.text;
    }
}

TEST(UpdateLogicWithoutDevice, ReportsNothingConnected)
{
    PX3UpdaterUpgradeLogic logic;
    ZQ::HWA2::USBDeviceInfo info;
    info.releaseNumber = 0x144;
    info.serialNumber = "kept";
    std::string installed = "as passed";
    std::string newest;
    bool updateNeeded = true;
    logic.getDeviceInfo(info, installed, newest, updateNeeded);
    EXPECT_EQ(info.releaseNumber, 0);
    EXPECT_EQ(info.serialNumber, "kept");
    EXPECT_EQ(installed, "as passed");
    EXPECT_EQ(newest, "1.4.5");
    EXPECT_FALSE(updateNeeded);

    EXPECT_FALSE(logic.resetIntoUpdateMode());
    std::atomic<int32_t> result{7};
    EXPECT_FALSE(logic.performUpdate(result));
    EXPECT_EQ(result.load(), -1);
    EXPECT_FALSE(logic.isUpdateRunning());
}

TEST(UpdateLogicWithoutDevice, CloseRequestWithoutWorkerReturnsAtOnce)
{
    PX3UpdaterUpgradeLogic logic;
    auto const start = std::chrono::steady_clock::now();
    logic.applicationCloseRequest();
    EXPECT_FALSE(logic.isUpdateRunning());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

} // namespace
