/*
 * Paints wrapped text line by line over a panel. MultilineText supplies the line breaks, and after
 * recomputing them the label can fit its own height to the result. With auto-resize off,
 * getPaintedLines() instead places the lines by vertical alignment and ends the text with ".."
 * where the height runs out.
 */
#include "zq/wdg/MultilineLabel.h"

#include "zq/apx/Font.h"
#include "zq/wdg/DrawingCache.h"
#include "zq/wdg/PropertyNames.h"
#include "zq/wdg/StyleBounds.h"

#include <algorithm>

namespace ZQ::WDG {

using ZQ::FND::Point;
using ZQ::FND::Rect;

zq::symbol MultilineLabel::getClassName()
{
    static const zq::symbol name(std::string("MultilineLabel"));
    return name;
}

void MultilineLabel::updateLineBreaks()
{
    if (!getPane())
        return;
    MultilineText::updateLineBreaks();
    autoResize();
}

void MultilineLabel::autoResize()
{
    if (!m_autoResize)
        return;
    // Three lines of 14 with a spacing of 2 give 48. The product is computed in 64 bits and passes
    // through boundLength() before it becomes an int. A maximum height of 0 means no limit.
    int height = StyleBounds::boundLength(int64_t(getLineCount()) * (getLineHeight() + m_lineSpacing));
    if (getMaxSize().y != 0)
        height = std::min(height, getMaxSize().y);
    setSize(Point(getSize().x, height));
}

void MultilineLabel::onStyleSheetChanged()
{
    static const std::string left("left"), top("top");
    // Both alignments are stored before the base handler runs, because that one recomputes the
    // line breaks.
    m_horizontalAlignment =
        WDG::getHorizontalAlignment(getStyleProperty<std::string>(properties::horizontalAlignment, left));
    m_verticalAlignment =
        WDG::getVerticalAlignment(getStyleProperty<std::string>(properties::verticalAlignment, top));
    MultilineText::onStyleSheetChanged();
}

void MultilineLabel::onPaint(PaintContext& context)
{
    m_panelDrawer.drawPanelItem(*this, context);
    // The rectangles already include the vertical alignment, so each text is drawn from the top of
    // its own.
    const auto alignment = eTextAlignment(uint32_t(m_horizontalAlignment) | eTextAlignTop);
    for (const tPaintedLine& line : getPaintedLines())
        m_panelDrawer.drawTextItemInRect(*this, line.text, line.rect, context, alignment, eTextRotationNone);
}

std::vector<MultilineLabel::tPaintedLine> MultilineLabel::getPaintedLines() const
{
    std::vector<tPaintedLine> lines;
    const Margin& inner = getMargin();
    const Point& size = getSize();
    const int lineHeight = getLineHeight() + m_lineSpacing;
    const int available = getAvailableWidth();
    const size_t count = getLineCount();
    if (lineHeight <= 0 || inner.left >= size.x - inner.right)
        return lines;
    // 64-bit: a long text times its line height may pass 32 bits.
    int64_t dy = 0;
    if (!m_autoResize) {
        // In a widget 100 high with margins of 10, three lines of 20 leave 20 free: centred text
        // moves down by 10, bottom text by 20. Text that is too tall makes this negative, and its
        // first lines may then fall above the inner area and be skipped.
        const int64_t free = int64_t(size.y) - inner.top - inner.bottom - int64_t(count) * lineHeight;
        dy = m_verticalAlignment == 0 ? free / 2 : m_verticalAlignment == 0x10 ? free : 0;
    }
    for (size_t i = 0; i < count; ++i) {
        const int64_t top = getLineTop(i) + dy;
        // Lines go down the widget: once one starts below the inner area, so do all that follow.
        if (top >= size.y - inner.bottom)
            break;
        if (top + lineHeight <= inner.top)
            continue;
        Rect rect;
        rect.top = int32_t(top);
        rect.bottom = rect.top + lineHeight;
        // Left-aligned lines start where the line's text does, inside the left inner margin.
        const bool leftAligned = m_horizontalAlignment & 0x1000;
        rect.left = leftAligned ? toPositionInPixel({0, i}).x : 0;
        rect.right = rect.left + available;
        if (rect.left >= rect.right || inner.left >= rect.right || rect.left >= size.x - inner.right)
            continue;
        std::string text = getLine(i);
        // With a height of 50 and lines of 20, a line starting at 10 is the last one: 10 + 40
        // reaches 50, so the next would touch the bottom edge. Newlines are removed to keep the
        // dots on the same line.
        if (!m_autoResize && i + 1 < count && top + 2 * int64_t(lineHeight) >= size.y) {
            text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
            lines.push_back({rect, text + ".."});
            break;
        }
        lines.push_back({rect, std::move(text)});
    }
    return lines;
}

} // namespace ZQ::WDG
