/*
 * Builds the image in one pass: text at the front, zeros up to byte 64, then generator output to
 * the end, with no input but constants.
 */
#include "zq/fw/OskaraT3Placeholder.h"

#include <cstdint>
#include <cstring>

namespace ZQ {
namespace FW {

namespace {

constexpr char header[] = "OSKARA T3 FIRMWARE PLACEHOLDER\nrevision 1.4.5\n";
constexpr std::size_t headerSize = 64;
constexpr std::uint64_t seed = 0x4F534B415254330AULL;

// splitmix64: tiny, fully specified, and the same on every compiler and library.
std::uint64_t nextRandom(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

std::vector<unsigned char> makeOskaraT3Placeholder()
{
    static_assert(sizeof(header) <= headerSize, "the header fits its fixed size");
    std::vector<unsigned char> image(oskaraT3ImageSize, 0);
    std::memcpy(image.data(), header, sizeof(header) - 1);
    std::uint64_t state = seed;
    // Each word is stored low byte first by shifting, so the host's byte order doesn't matter. The
    // inner bound would cut the last word short if the size stopped being a multiple of eight.
    for (std::size_t i = headerSize; i < image.size(); i += 8) {
        std::uint64_t word = nextRandom(state);
        for (std::size_t k = 0; k < 8 && i + k < image.size(); ++k)
            image[i + k] = static_cast<unsigned char>(word >> (8 * k));
    }
    return image;
}

} // namespace FW
} // namespace ZQ
