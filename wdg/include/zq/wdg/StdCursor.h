#pragma once
// The toolkit's standard cursor numbers; the window maps each to a platform cursor. The numbers
// without a name here show a crosshair or the arrow.

#include <cstdint>

namespace ZQ::WDG {

enum eStdCursor : int32_t {
    eStdCursorArrow = 0,
    eStdCursorCrosshair = 1,
    eStdCursorOpenHand = 2,
    eStdCursorIBeam = 3,
    eStdCursorNotAllowed = 4,
    eStdCursorResizeUpDown = 7,
    eStdCursorResizeLeftRight = 9,
    eStdCursorResizeUp = 10,
    eStdCursorInvisible = 12,
    eStdCursorPointingHand = 13,
    eStdCursorClosedHand = 14,
    eStdCursorDragCopy = 15,
    eStdCursorDragLink = 16,
    eStdCursorCount = 17,
};

} // namespace ZQ::WDG
