#pragma once

#include <cstddef>
#include <vector>

namespace ZQ {
namespace FW {

// Without the Oskara T3's own firmware the build makes a stand-in of the right size: a fixed header
// naming revision 1.4.5, then pseudo-random bytes from a fixed seed (the same on every build).
constexpr std::size_t oskaraT3ImageSize = 369600;

std::vector<unsigned char> makeOskaraT3Placeholder();

} // namespace FW
} // namespace ZQ
