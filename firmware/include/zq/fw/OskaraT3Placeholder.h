#pragma once

#include <cstddef>
#include <vector>

namespace ZQ {
namespace FW {

// We have no real Oskara T3 firmware, so the build makes a stand-in of the right size: a fixed
// header naming revision 1.4.5, then pseudo-random bytes from a fixed seed. The same function
// feeds the image built into the updater and the emulated device that checks what it receives.
constexpr std::size_t oskaraT3ImageSize = 369600;

std::vector<unsigned char> makeOskaraT3Placeholder();

} // namespace FW
} // namespace ZQ
