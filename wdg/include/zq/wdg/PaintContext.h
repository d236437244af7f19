#pragma once
// What a widget's onPaint receives: the canvas (its origin at the widget's top left), the region
// being repainted and the widget's clip, both in pane coordinates, the scale and the phase. Its
// drawing operations take rectangles in the widget's coordinates and repeat the drawing once per
// repainted rectangle, clipped to it, so that only invalid pixels change.

#include "zq/fnd/Rect.h"
#include "zq/fnd/Region.h"
#include "zq/wdg/Canvas.h"

#include <cstdint>
#include <string>

namespace ZQ::APX {
class Font;
class Picture;
} // namespace ZQ::APX

namespace ZQ::WDG {

class LazyPicture;

struct PaintContext {
    // Phase bits: painting before or after the children.
    enum ePhase : uint32_t { ePhaseBeforeChildren = 1, ePhaseAfterChildren = 2 };

    Canvas* canvas;
    const ZQ::FND::Region* region;
    const ZQ::FND::Rect* clip;
    float scale;
    uint32_t phase : 2;

    // The repainted rectangles that meet `rect` within the widget's clip, in widget coordinates.
    ZQ::FND::Region::const_intersector intersectBegin(const ZQ::FND::Rect& rect) const;

    // Fills when the fill colour has alpha; outlines the whole rectangle when the border has.
    void drawFillRect(const ZQ::FND::Rect& rect, uint32_t fill, uint32_t border);
    void drawText(const std::string& text, const ZQ::FND::Rect& rect, const APX::Font& font, uint32_t colour,
                  eTextAlignment alignment, eTextRotation rotation);
    // A resizable picture is stretched over the rectangle, a fixed one drawn at its top left.
    void drawPictureImpl(const ZQ::FND::Rect& rect, const APX::Picture* picture, uint32_t frame,
                         PictureCombineMode mode);
    void dyeUsingStretchedAlphaMask(const ZQ::FND::Rect& rect, uint32_t colour, const LazyPicture& mask,
                                    uint32_t frame);
};

} // namespace ZQ::WDG
