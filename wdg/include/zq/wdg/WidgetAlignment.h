#pragma once

namespace ZQ::WDG {

// Stacking directions of a container.
enum eWidgetAlignment : int {
    eAlignLeftToRight = 1,
    eAlignTopToBottom = 16,
    eAlignBottomToTop = 256,
    eAlignRightToLeft = 4096,
};

constexpr bool isHorizontal(eWidgetAlignment direction)
{
    return direction == eAlignLeftToRight || direction == eAlignRightToLeft;
}

} // namespace ZQ::WDG
