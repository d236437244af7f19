#pragma once
// Frame selection and nine-slice margins of a source picture.

#include "zq/apx/Picture.h"

#include <algorithm>
#include <cstdint>

namespace ZQ::APX::DETAIL {

struct FrameGeometry {
    int frames; // at least 1
    int index;  // limited to frames - 1
    int x, y, width, height;

    FrameGeometry(const Picture& src, unsigned frame)
    {
        frames = src.getNumAnimations() == 0 ? 1 : int(src.getNumAnimations());
        index = int(std::min<unsigned>(frame, unsigned(frames - 1)));
        if (src.getAnimationOrientation() == PictureProperties::eOrientationVertical) {
            width = src.getWidth();
            height = src.getHeight() / frames;
            x = 0;
            y = index * height;
        } else {
            width = src.getWidth() / frames;
            height = src.getHeight();
            x = index * width;
            y = 0;
        }
    }
};

// Margins below 0 count as 0: they would reach outside the frame.
struct NineSliceMargins {
    int left = 0, right = 0, top = 0, bottom = 0;

    explicit NineSliceMargins(const Picture& src)
    {
        if (src.isHorzResizable()) {
            left = std::max(src.getFixedLeft(), 0);
            right = std::max(src.getFixedRight(), 0);
        }
        if (src.isVertResizable()) {
            top = std::max(src.getFixedTop(), 0);
            bottom = std::max(src.getFixedBottom(), 0);
        }
    }
    // 64-bit: margins come from style sheets and may be anything.
    int64_t middleWidth(const FrameGeometry& f) const { return int64_t(f.width) - left - right; }
    int64_t middleHeight(const FrameGeometry& f) const { return int64_t(f.height) - top - bottom; }
};

} // namespace ZQ::APX::DETAIL
