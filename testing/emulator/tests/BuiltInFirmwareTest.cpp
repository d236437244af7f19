// The image built into the updater, the copy the test tools use and the one the emulated device
// waits for are the same bytes; without a supplied image they are the generated stand-in.
#include "zq/fw/OskaraT3BuiltIn.h"
#include "zq/fw/OskaraT3Image.inc"
#include "zq/fw/OskaraT3Placeholder.h"
#include "zq/testing/T3DeviceSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(BuiltInFirmware, TheProgramTheToolsAndTheEmulatedDeviceShareOneImage)
{
    std::vector<unsigned char> const image = ZQ::FW::builtInOskaraT3Image();
    ASSERT_EQ(image.size(), 369600u);
    ASSERT_EQ(sizeof(ZQ::FW::OskaraT3), image.size());
    EXPECT_EQ(std::memcmp(ZQ::FW::OskaraT3, image.data(), image.size()), 0);
    EXPECT_EQ(ZQ::Testing::T3DeviceSettings().expectedImage, image);
    EXPECT_EQ(ZQ::FW::isOskaraT3StandIn(), image == ZQ::FW::makeOskaraT3Placeholder());
}

TEST(BuiltInFirmware, TheStandInIsAFixedHeaderAndSeededBytes)
{
    std::vector<unsigned char> const image = ZQ::FW::makeOskaraT3Placeholder();
    ASSERT_EQ(image.size(), 369600u);
    EXPECT_EQ(ZQ::FW::makeOskaraT3Placeholder(), image) << "the same bytes on every call";
    std::string header(reinterpret_cast<char const*>(image.data()), 64);
    EXPECT_NE(header.find("revision 1.4.5"), std::string::npos);
    // The body is not a constant fill: count distinct byte values in the first kilobyte after the header.
    bool seen[256] = {};
    int distinct = 0;
    for (std::size_t i = 64; i < 64 + 1024; ++i)
        distinct += seen[image[i]] ? 0 : (seen[image[i]] = true, 1);
    EXPECT_GT(distinct, 200);
}

} // namespace
