#pragma once
// One rasterised glyph: 8-bit coverage (0 empty, 255 full) and its placement.

#include <cstdint>
#include <vector>

namespace ZQ::APX::DETAIL {

struct FTCharBitmap {
    int advance = 0; // 26.6 fixed point
    int top = 0;     // rows from the baseline up to the first row
    int left = 0;    // columns from the pen position to the first column
    int width = 0;
    int rows = 0;
    int pitch = 0;
    std::vector<uint8_t> coverage; // rows x pitch bytes
};

} // namespace ZQ::APX::DETAIL
