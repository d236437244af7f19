#pragma once
// Fixture files of the reader tests, and the expected pixels that come with them.

#include "zq/apx/Picture.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ZQ::APX::TEST {

inline std::vector<uint8_t> readFixture(const std::string& name)
{
    std::ifstream in(std::string(ZQ_APX_FIXTURES) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The .rgba file holds R, G, B, A bytes; pictures hold 0xAARRGGBB.
inline std::vector<uint32_t> expectedPixels(const std::string& name)
{
    const std::vector<uint8_t> rgba = readFixture(name);
    std::vector<uint32_t> pixels(rgba.size() / 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(rgba[4 * i + 3]) << 24 | uint32_t(rgba[4 * i]) << 16 |
                    uint32_t(rgba[4 * i + 1]) << 8 | rgba[4 * i + 2];
    return pixels;
}

inline std::vector<uint32_t> picturePixels(const Picture& p)
{
    return std::vector<uint32_t>(p.getPixels(), p.getPixels() + size_t(p.getWidth()) * p.getHeight());
}

} // namespace ZQ::APX::TEST
