#include "zq/wdg/MultilineLabel.h"

#include "zq/apx/Font.h"
#include "zq/wdg/DrawingCache.h"
#include "zq/wdg/PropertyNames.h"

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
    int height = int(getLineCount()) * (getLineHeight() + m_lineSpacing);
    if (getMaxSize().y != 0)
        height = std::min(height, getMaxSize().y);
    setSize(Point(getSize().x, height));
}

void MultilineLabel::onStyleSheetChanged()
{
    static const std::string left("left"), top("top");
    m_horizontalAlignment =
        WDG::getHorizontalAlignment(getStyleProperty<std::string>(properties::horizontalAlignment, left));
    m_verticalAlignment =
        WDG::getVerticalAlignment(getStyleProperty<std::string>(properties::verticalAlignment, top));
    MultilineText::onStyleSheetChanged();
}

void MultilineLabel::onPaint(PaintContext& context)
{
    m_panelDrawer.drawPanelItem(*this, context);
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
    const int count = int(getLineCount());
    int dy = 0;
    if (!m_autoResize) {
        const int free = size.y - inner.top - inner.bottom - count * lineHeight;
        dy = m_verticalAlignment == 0 ? free / 2 : m_verticalAlignment == 0x10 ? free : 0;
    }
    for (int i = 0; i < count; ++i) {
        const Point position = toPositionInPixel({0, uint64_t(i)});
        Rect rect;
        rect.top = position.y + dy;
        rect.bottom = rect.top + lineHeight;
        // Left-aligned lines start where the line's text does, inside the left inner margin.
        const bool leftAligned = m_horizontalAlignment & 0x1000;
        rect.left = leftAligned ? position.x : 0;
        rect.right = rect.left + available;
        const bool visible = inner.left < size.x - inner.right && lineHeight > 0 && rect.left < rect.right &&
                             inner.top < rect.bottom && rect.top < size.y - inner.bottom &&
                             inner.left < rect.right && rect.left < size.x - inner.right;
        if (!visible)
            continue;
        std::string text = getLine(size_t(i));
        if (!m_autoResize && i + 1 < count && rect.top + 2 * lineHeight >= size.y) {
            text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
            lines.push_back({rect, text + ".."});
            break;
        }
        lines.push_back({rect, std::move(text)});
    }
    return lines;
}

} // namespace ZQ::WDG
