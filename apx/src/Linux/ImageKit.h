#pragma once
// Our stand-in for the platform's imaging kit: "over" compositing of straight-alpha 8-bit
// four-channel pixels, nearest-neighbour resizing and smooth (bilinear) scaling.

#include <cstdint>

namespace ZQ::APX::DETAIL::ImageKit {

// Composites the w x h source area onto the destination area in place; strides in pixels.
void alphaCompOver(const uint32_t* src, int srcStride, uint32_t* dst, int dstStride, int w, int h);
// Composites a repeated tileWidth x tileHeight source area onto the w x h destination area:
// pixel (x, y) takes the tile's pixel ((phaseX + x) mod tileWidth, (phaseY + y) mod tileHeight).
// Phases lie inside the tile; strides in pixels.
void alphaCompOverTiled(const uint32_t* tile, int tileStride, int tileWidth, int tileHeight, int phaseX,
                        int phaseY, uint32_t* dst, int dstStride, int w, int h);
// Composites one colour onto `count` pixels that lie `step` pixels apart.
void alphaCompOverColour(uint32_t colour, uint32_t* dst, int count, int step);
// Destination pixel d takes source pixel floor((d + 0.5) * sw / dw), in both directions.
void resizeNearest(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh);
void scaleBilinear(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh);

} // namespace ZQ::APX::DETAIL::ImageKit
