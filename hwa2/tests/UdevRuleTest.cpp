#include "zq/hwa2/TargetDeviceIds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {
std::string hex4(unsigned value)
{
    char text[5];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}
} // namespace

// The generated rule must grant access to the target in both modes, with the ids the code uses.
TEST(UdevRule, NamesTheTargetInBothModes)
{
    std::ifstream in(ZQ_UDEV_RULE_PATH);
    ASSERT_TRUE(in) << ZQ_UDEV_RULE_PATH;
    std::stringstream text;
    text << in.rdbuf();
    namespace Ids = ZQ::HWA2::TargetDeviceIds;
    for (unsigned product : {unsigned(Ids::kOskaraT3ProductId), unsigned(Ids::kOskaraT3DFUProductId)}) {
        const std::string line = "SUBSYSTEM==\"usb\", ATTR{idVendor}==\"" + hex4(Ids::kVendorId) +
                                 "\", ATTR{idProduct}==\"" + hex4(product) + "\", TAG+=\"uaccess\"";
        EXPECT_NE(text.str().find(line), std::string::npos) << line;
    }
}
