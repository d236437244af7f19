/*
 * Holds one integer per side, zero unless set; two values are equal only when all four sides
 * match.
 */
#pragma once

#include <cstdint>

namespace ZQ::WDG {

struct Margin {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool operator==(const Margin& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    // Negates operator==, so a field added to the comparison there counts here too.
    bool operator!=(const Margin& o) const { return !(*this == o); }
};

} // namespace ZQ::WDG
