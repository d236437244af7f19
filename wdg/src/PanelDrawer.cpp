/*
 * Paints a widget from its style rules: background colours and picture, dye mask, and text cropped
 * to the space it has. The drawing methods look up the widget's DrawingCache through fetchCache,
 * which also stores it in m_cache; helpers that take no widget, such as the alignment, length and
 * cropping ones, work from that stored cache. They therefore describe whichever widget was fetched
 * last, and the fetch has to come before them.
 */
#include "zq/wdg/PanelDrawer.h"

#include "zq/apx/Font.h"
#include "zq/apx/Picture.h"
#include "zq/wdg/PaintContext.h"
#include "zq/wdg/StyleSheetManager.h"
#include "zq/wdg/Widget.h"

#include <cmath>

namespace ZQ::WDG {

using ZQ::FND::Point;
using ZQ::FND::Rect;

namespace {

void moveBy(Rect& r, const Point& by)
{
    r.offset(by.x, by.y);
}

} // namespace

// Even though the methods are const, each fetch replaces the shared pointer, so a fetch for
// another widget in between would change what the helpers answer.
DrawingCache& PanelDrawer::fetchCache(const Widget& widget) const
{
    m_cache = &StyleSheetManager::get()->getDrawingCache(widget);
    return *m_cache;
}

Rect PanelDrawer::pictureRect(const Widget& widget, const Rect& rect) const
{
    Rect r = rect;
    // The margins are cut off unless the picture is meant to cover them: margins of 4 turn (0, 0,
    // 100, 30) into (4, 4, 96, 26).
    if (!m_cache->getPictureIncludesMargin()) {
        const Margin& m = widget.getMargin();
        r = Rect(r.left + m.left, r.top + m.top, r.right - m.right, r.bottom - m.bottom);
    }
    return r;
}

uint32_t PanelDrawer::alignmentOf() const
{
    // The cache answers left when no rule sets the horizontal alignment.
    return uint32_t(m_cache->getHorizontalAlignment()) | uint32_t(m_cache->getVerticalAlignment());
}

void PanelDrawer::drawPanelItem(const Widget& widget, PaintContext& context) const
{
    const Rect whole(0, 0, widget.getSize().x, widget.getSize().y);
    drawPanelRect(widget, whole, eRoleBackground, context);
    // The mask comes second so that it is applied over the background already drawn.
    drawDyeMask(widget, whole, context);
}

void PanelDrawer::drawPanelRect(const Widget& widget, const Rect& rect, eRole role,
                                PaintContext& context) const
{
    DrawingCache& cache = fetchCache(widget);
    const uint32_t fill = cache.getColor(role, false, m_paletteIndex);
    const uint32_t border = cache.getColor(role, true, m_paletteIndex);
    if (fill || border)
        context.drawFillRect(rect, fill, border);
    // Other roles get only their fill and border; the picture belongs to the background.
    if (role != eRoleBackground)
        return;
    const APX::Picture* picture = cache.getPicture().resolve(context.canvas->getBackingScaleFactor());
    if (!picture)
        return;
    Rect r = pictureRect(widget, rect);
    int index = cache.getAnimationIndex();
    if (m_animationIndexHook)
        m_animationIndexHook(index);
    // Moved after the margins are cut, so the displacement shifts the picture without changing its
    // size.
    moveBy(r, cache.getPictureDisplacement());
    context.drawPictureImpl(r, cache.getPicture().resolve(context.scale), uint32_t(index), eCopySource);
}

void PanelDrawer::drawDyeMask(const Widget& widget, const Rect& rect, PaintContext& context) const
{
    DrawingCache& cache = fetchCache(widget);
    const LazyPicture& mask = cache.getDyeMaskPicture();
    // Without a mask at this scale there is nothing to dye, and the animation hook is not called.
    if (!mask.resolve(context.scale))
        return;
    Rect r = pictureRect(widget, rect);
    int index = cache.getDyeMaskAnimationIndex();
    if (m_animationIndexHook)
        m_animationIndexHook(index);
    const uint32_t colour = cache.getColor(eRoleDye, false, m_paletteIndex);
    moveBy(r, cache.getPictureDisplacement());
    context.dyeUsingStretchedAlphaMask(r, colour, mask, uint32_t(index));
}

void PanelDrawer::drawTextItem(const Widget& widget, const std::string& text, PaintContext& context,
                               eTextRotation rotation) const
{
    const Margin& m = widget.getMargin();
    const Rect inner(m.left, m.top, widget.getSize().x - m.right, widget.getSize().y - m.bottom);
    drawTextItemInRect(widget, text, inner, context, rotation);
}

void PanelDrawer::drawTextItemInRect(const Widget& widget, const std::string& text, const Rect& rect,
                                     PaintContext& context, eTextRotation rotation) const
{
    // alignmentOf reads m_cache, so this fetch must come before the call below.
    fetchCache(widget);
    drawTextItemInRect(widget, text, rect, context, eTextAlignment(alignmentOf()), rotation);
}

void PanelDrawer::drawTextItemInRect(const Widget& widget, const std::string& text, const Rect& rect,
                                     PaintContext& context, eTextAlignment alignment,
                                     eTextRotation rotation) const
{
    DrawingCache& cache = fetchCache(widget);
    const uint32_t colour = cache.getColor(eRoleForeground, false, m_paletteIndex);
    // A foreground colour of 0 draws no text, and neither does a missing font.
    if (colour == 0)
        return;
    const APX::Font* font = getFont(widget);
    if (!font)
        return;
    // Cropping uses the length before the shift, because getMaxTextLength takes the displacement
    // off itself.
    const int length = getMaxTextLength(rect, rotation);
    const std::string shown = getCroppedString(widget.getBackingScaleFactor(), text, length);
    Rect moved = rect;
    moveBy(moved, cache.getTextDisplacement());
    context.drawText(shown, moved, *font, colour, alignment, rotation);
}

const APX::Font* PanelDrawer::getFont(const Widget& widget) const
{
    const APX::Font* font = fetchCache(widget).getFont();
    // The font comes from the cache and may have served another scale, so its scale is set on
    // every fetch.
    if (font)
        font->setBackingScaleFactor(widget.getBackingScaleFactor());
    return font;
}

int PanelDrawer::getHorizontalAlignmentOffset(const Widget& widget, const char* text, int width) const
{
    const APX::Font* font = getFont(widget);
    if (!font)
        return 0;
    const float s = widget.getBackingScaleFactor();
    // The font measures in backing pixels, so the width is scaled up and the result back down: at
    // scale 2 a width of 50 is passed as 100, and an offset of 15 comes back as 8, since halves
    // round away from zero.
    const int offset = font->getHorizontalAlignmentOffset(text, APX::Font::eAlignment(alignmentOf()),
                                                          int(lroundf(float(width) * s)));
    return int(lroundf(float(offset) / s));
}

// The length runs along the text: the width when upright, the height when turned by 90 degrees. A
// width of 100 with a displacement of 4 leaves 96; a displacement larger than the side gives a
// negative length.
int PanelDrawer::getMaxTextLength(const Rect& rect, eTextRotation rotation) const
{
    const Point displacement = m_cache ? m_cache->getTextDisplacement() : Point();
    switch (rotation) {
    case eTextRotationNone:
        return rect.getWidth() - displacement.x;
    case eTextRotation90:
        return rect.getHeight() - displacement.y;
    }
    return 0;
}

std::string PanelDrawer::getCroppedString(float scale, const std::string& text, int length) const
{
    const APX::Font* font = m_cache ? m_cache->getFont() : nullptr;
    // Without a font nothing can be measured, so the text is returned whole.
    if (!font)
        return text;
    const int width = int(lroundf(float(length) * scale));
    // A cropper that has been set replaces the built-in one, and also gets the width in backing
    // pixels.
    if (m_textCropper)
        return m_textCropper(text, *font, width);
    return m_stringCropper.cropString(text, *font, width);
}

} // namespace ZQ::WDG
