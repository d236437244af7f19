#pragma once
// One straight segment stroked anti-aliased into a picture's pixels.

#include <cstdint>

namespace ZQ::APX {
class Picture;
}

namespace ZQ::WDG::DETAIL {

// Buffer pixel coordinates (the picture's origin and clip are not applied); the stroke is width
// pixels wide with butt caps and is composited "over" in straight alpha. Non-finite coordinates
// or widths draw nothing.
void strokeSegment(APX::Picture& picture, double x0, double y0, double x1, double y1, double width,
                   uint32_t colour);

} // namespace ZQ::WDG::DETAIL
