#pragma once
// The ranges a style sheet holds its numbers to when it folds its rules: font sizes whose glyphs
// stay small, and lengths small enough that layout can add up many of them inside 32 bits.

#include <algorithm>
#include <cstdint>

namespace ZQ::WDG {

struct StyleBounds {
    // Pixels at backing scale 1.
    static constexpr int32_t kMinFontPixelSize = 1;
    static constexpr int32_t kMaxFontPixelSize = 256;
    // Logical units, either sign: far beyond any screen, and 2^15 such terms still add up
    // inside 32 bits.
    static constexpr int32_t kMaxLength = 1 << 16;

    static constexpr int32_t boundFontPixelSize(int32_t size)
    {
        return std::clamp(size, kMinFontPixelSize, kMaxFontPixelSize);
    }
    // Also for lengths computed from such values, such as line counts times line heights.
    static constexpr int32_t boundLength(int64_t length)
    {
        return int32_t(std::clamp<int64_t>(length, -kMaxLength, kMaxLength));
    }
};

} // namespace ZQ::WDG
