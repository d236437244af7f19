#pragma once

#include <vector>

namespace ZQ {
namespace FW {

// True when the program carries the generated stand-in instead of the Oskara T3's own firmware (the
// build was configured without ZQ_OSKARA_T3_FIRMWARE). Such a program is for the emulated device
// only and says so at start with oskaraT3StandInNotice.
bool isOskaraT3StandIn();

// One line for standard error.
constexpr char oskaraT3StandInNotice[] =
    "This build carries a stand-in firmware image, not the Oskara T3's own firmware: use it with the "
    "emulated device only.";

// A copy of the image the program carries, for the test tools that check what a device received.
std::vector<unsigned char> builtInOskaraT3Image();

} // namespace FW
} // namespace ZQ
