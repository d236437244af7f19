/*
 * Checks that a command line becomes device settings, a fault plan and the command to run, and
 * that malformed ones throw std::invalid_argument.
 */
#include "zq/testing/EmulatorOptions.h"

#include <gtest/gtest.h>

using namespace ZQ::Testing;

namespace {

TEST(EmulatorOptions, SettingsApplyToOneDevicePerSerialAndTheCommandFollowsTheSeparator)
{
    EmulatorOptions options = EmulatorOptions::parse(
        {"--serial", "A1,B2", "--not-tolerant", "--no-will-detach", "--transfer-size", "0x40", "--revision",
         "0x0210", "--start-mode", "dfu", "--fault", "stall:dnload@3", "--", "dfu-util", "-l"});
    // The serial list "A1,B2" is split at the comma, and the options after it apply to both
    // devices.
    ASSERT_EQ(options.devices.size(), 2u);
    EXPECT_EQ(options.devices[0].serial, "A1");
    EXPECT_EQ(options.devices[1].serial, "B2");
    for (T3DeviceSettings const& device : options.devices) {
        EXPECT_FALSE(device.dfuFunctional.has(DfuFunctional::manifestationTolerant));
        EXPECT_FALSE(device.applicationFunctional.has(DfuFunctional::willDetach));
        // Numbers may be given in hexadecimal: 0x40 is 64.
        EXPECT_EQ(device.dfuFunctional.wTransferSize, 64);
        EXPECT_EQ(device.revisionBefore, 0x0210);
        EXPECT_EQ(device.startMode, DeviceMode::Dfu);
    }
    EXPECT_TRUE(options.faults.onRequest(RequestKind::DfuDnload, 3).has_value());
    EXPECT_EQ(options.command, (std::vector<std::string>{"dfu-util", "-l"}));
}

TEST(EmulatorOptions, MistakesAreExplained)
{
    // Among the mistakes are a separator with no command, a command with no separator, an option
    // without its value, and 70000, which is above the 65535 a 16-bit transfer size can hold.
    std::vector<std::vector<std::string>> const mistakes = {
        {
            "--",
        },
        {"dfu-util"},
        {"--bogus", "--", "x"},
        {"--transfer-size", "70000", "--", "x"},
        {"--start-mode", "boot", "--", "x"},
        {"--fault", "melt", "--", "x"},
        {"--serial"},
    };
    for (auto const& arguments : mistakes)
        EXPECT_THROW(EmulatorOptions::parse(arguments), std::invalid_argument) << arguments.front();
}

} // namespace
