/*
 * Paints fills, borders, text, pictures and dye masks so that only the invalid parts of the canvas
 * are touched. Each drawing method walks the pieces that intersectBegin yields; apart from plain
 * fills, it clips to the piece and draws with the full rectangle, so alignment and stretching do
 * not depend on how the region is cut.
 */
#include "zq/wdg/PaintContext.h"

#include "zq/apx/Picture.h"
#include "zq/wdg/LazyPicture.h"

namespace ZQ::WDG {

using ZQ::FND::Point;
using ZQ::FND::Rect;
using ZQ::FND::Region;

Region::const_intersector PaintContext::intersectBegin(const Rect& rect) const
{
    // The region and the clip are in pane coordinates, so the rectangle is moved by the canvas
    // origin first: with origin (10, 20), a rectangle starting at (0, 0) is tested from (10, 20).
    const Point origin = canvas->getOrigin();
    Rect inPane = rect;
    inPane.offset(origin.x, origin.y);
    return Region::const_intersector(region, inPane.intersection(*clip), origin);
}

void PaintContext::drawFillRect(const Rect& rect, uint32_t fill, uint32_t border)
{
    for (auto it = intersectBegin(rect); !it.isDone(); it.advance()) {
        const Rect r = it.getRect();
        // A colour whose top byte is zero paints nothing: 0x00FF0000 is skipped, 0x01FF0000 is
        // drawn. The border test below is the same limit.
        if (fill > 0xFFFFFF)
            canvas->fillRect(r, fill);
        if (border >= 0x1000000) {
            // The outline belongs to the whole rectangle; outlining each piece instead would leave
            // lines along the cuts.
            canvas->setClip(r);
            canvas->drawRect(rect, border);
            canvas->resetClip();
        }
    }
}

void PaintContext::drawText(const std::string& text, const Rect& rect, const APX::Font& font, uint32_t colour,
                            eTextAlignment alignment, eTextRotation rotation)
{
    for (auto it = intersectBegin(rect); !it.isDone(); it.advance()) {
        canvas->setClip(it.getRect());
        canvas->drawText(text, rect, font, colour, alignment, rotation);
        canvas->resetClip();
    }
}

void PaintContext::drawPictureImpl(const Rect& rect, const APX::Picture* picture, uint32_t frame,
                                   PictureCombineMode mode)
{
    const bool resizable = picture->isHorzResizable() || picture->isVertResizable();
    for (auto it = intersectBegin(rect); !it.isDone(); it.advance()) {
        canvas->setClip(it.getRect());
        if (resizable)
            canvas->drawPictureStretched(rect, *picture, frame, nullptr, mode);
        else
            canvas->drawPicture(Point(rect.left, rect.top), *picture, frame, nullptr, mode);
        canvas->resetClip();
    }
}

void PaintContext::dyeUsingStretchedAlphaMask(const Rect& rect, uint32_t colour, const LazyPicture& mask,
                                              uint32_t frame)
{
    const APX::Picture* picture = mask.resolve(scale);
    if (!picture)
        return;
    for (auto it = intersectBegin(rect); !it.isDone(); it.advance()) {
        canvas->setClip(it.getRect());
        canvas->dyeUsingStretchedAlphaMask(rect, colour, *picture, frame, nullptr);
        canvas->resetClip();
    }
}

} // namespace ZQ::WDG
