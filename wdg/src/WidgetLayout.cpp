// The layout half of the widget: reading sizes, margins and positions from the style and
// stacking children.

#include "zq/apx/Picture.h"
#include "zq/wdg/LazyPicture.h"
#include "zq/wdg/PropertyNames.h"
#include "zq/wdg/StyleBounds.h"
#include "zq/wdg/StyleSheetManager.h"
#include "zq/wdg/Widget.h"

namespace ZQ::WDG {

using ZQ::FND::Point;

namespace {

// One shared holder without a picture, used as the default of the picture lookup. It is static
// because callers get a reference, which must stay valid after the call.
const LazyPicture& noPicture()
{
    static const LazyPicture picture{LazyPicture::PicturePtr()};
    return picture;
}

} // namespace

// Expects five names in a row: all sides, left, right, top, bottom. The all-sides value is applied
// first and a single side then overrides it: with all = 4 and left = 9 the result is 9 on the left
// and 4 on the other three. A name the style lacks keeps the value passed in.
Margin Widget::readMarginProperties(const zq::symbol* names, Margin current) const
{
    bool found = false;
    const int32_t all = getStyleProperty<int32_t>(names[0], 0, &found);
    if (found)
        current = Margin{all, all, all, all};
    current.left = getStyleProperty<int32_t>(names[1], current.left);
    current.right = getStyleProperty<int32_t>(names[2], current.right);
    current.top = getStyleProperty<int32_t>(names[3], current.top);
    current.bottom = getStyleProperty<int32_t>(names[4], current.bottom);
    return current;
}

// Fixes both limits of an axis to the picture's size when the picture cannot stretch along it. It
// reads m_innerMargin and overwrites limits, so the margins and the size properties must be read
// before.
void Widget::readPictureSize()
{
    bool found = false;
    const LazyPicture& lazy = getStyleProperty<LazyPicture>(properties::picture, noPicture(), &found);
    const APX::Picture* picture = found ? lazy.resolve(1.0f) : nullptr;
    if (!picture)
        return;
    const bool includesMargin = getStyleProperty<bool>(properties::pictureIncludesMargin, false);
    // A picture 20 high with inner margins of 3 above and 2 below fixes the height at 25, or at 20
    // when it already includes the margin.
    if (!picture->isVertResizable()) {
        const int32_t h =
            picture->getAnimationHeight() + (includesMargin ? 0 : m_innerMargin.top + m_innerMargin.bottom);
        m_minSize.y = m_maxSize.y = h;
    }
    if (!picture->isHorzResizable()) {
        const int32_t w =
            picture->getAnimationWidth() + (includesMargin ? 0 : m_innerMargin.left + m_innerMargin.right);
        m_minSize.x = m_maxSize.x = w;
    }
}

void Widget::onStyleSheetChanged()
{
    if (StyleSheetManager* manager = StyleSheetManager::get())
        manager->getDrawingCache(*this).rebuildCache();

    // The name table holds the five inner names first and the five outer ones after them;
    // readMarginProperties relies on that order.
    const zq::symbol* marginNames = Algorithm::s_marginPropertyNames.data();
    setMargin(readMarginProperties(marginNames, m_innerMargin));
    m_outerMargin = readMarginProperties(marginNames + 5, m_outerMargin);

    m_minSize.x = getStyleProperty<int32_t>(properties::minWidth, m_minSize.x);
    m_maxSize.x = getStyleProperty<int32_t>(properties::maxWidth, m_maxSize.x);
    m_minSize.y = getStyleProperty<int32_t>(properties::minHeight, m_minSize.y);
    m_maxSize.y = getStyleProperty<int32_t>(properties::maxHeight, m_maxSize.y);
    bool found = false;
    // An exact width is read after the limits and replaces both, so it wins over minWidth and
    // maxWidth. The found flag tells a missing property from a width of 0.
    const int32_t width = getStyleProperty<int32_t>(properties::width, 0, &found);
    if (found)
        m_minSize.x = m_maxSize.x = width;
    const int32_t height = getStyleProperty<int32_t>(properties::height, 0, &found);
    if (found)
        m_minSize.y = m_maxSize.y = height;

    const bool foreground = getStyleProperty<bool>(properties::drawForeground, false, &found);
    // Both flags are cleared before one is set, so exactly one of them is left. Without the
    // property the flags stay as they were.
    if (found) {
        m_flags &= ~uint64_t(eFlagPaintBeforeChildren | eFlagPaintAfterChildren);
        m_flags |= foreground ? eFlagPaintAfterChildren : eFlagPaintBeforeChildren;
    }

    readPictureSize();
    // The size itself is unchanged; it is set again because the limits may have moved.
    setSize(m_size);

    bool foundX = false;
    bool foundY = false;
    const int32_t x = getStyleProperty<int32_t>(properties::x, 0, &foundX);
    const int32_t y = getStyleProperty<int32_t>(properties::y, 0, &foundY);
    // One coordinate is enough to place the widget by hand: with only x = 12 it goes to (12, 0).
    // Its parent then leaves it out when stacking children.
    if (foundX || foundY) {
        setPos(Point(x, y));
        setNoAlign(true);
    }

    const int32_t z = getStyleProperty<int32_t>(properties::zIndex, 0, &found);
    if (found)
        setZIndex(z);

    m_needsAlignment.store(1);
    m_flags &= ~uint64_t(eFlagStyleSheetChanged);
}

void Widget::arrangeChilds(eWidgetAlignment direction, int spacing)
{
    if (direction != eAlignLeftToRight && direction != eAlignTopToBottom && direction != eAlignBottomToTop &&
        direction != eAlignRightToLeft)
        return;
    const Margin& inner = m_innerMargin;
    // The reverse directions count from the far inner edge, measured from the outer origin. The
    // running offset is 64-bit and positions are held to the length range, so that many children
    // with long extents cannot leave 32 bits.
    int64_t offset = direction == eAlignBottomToTop   ? int64_t(m_size.y) - inner.bottom
                     : direction == eAlignRightToLeft ? int64_t(m_size.x) - inner.right
                                                      : 0;
    for (const auto& child : m_children) {
        const uint64_t flags = child->m_flags;
        // Both active flags must be set. A skipped child takes up no room and no spacing.
        if ((flags & (eFlagActive | eFlagParentActive)) != (eFlagActive | eFlagParentActive) ||
            (flags & eFlagNoAlign))
            continue;
        const Margin& outer = child->m_outerMargin;
        // The room across the stacking direction: a width of 100 with inner margins of 5 and outer
        // margins of 2 on both sides leaves 86. The first operand is widened so that the
        // subtraction runs in 64 bits.
        const int32_t breadthX =
            StyleBounds::boundLength(int64_t(m_size.x) - inner.right - inner.left - outer.right - outer.left);
        const int32_t breadthY =
            StyleBounds::boundLength(int64_t(m_size.y) - inner.bottom - inner.top - outer.bottom - outer.top);
        switch (direction) {
        case eAlignLeftToRight:
            child->setPos(Point(StyleBounds::boundLength(offset + outer.left), outer.top));
            child->setArrangedHeight(breadthY);
            offset += int64_t(spacing) + child->m_size.x + outer.right + outer.left;
            break;
        case eAlignTopToBottom:
            child->setPos(Point(outer.left, StyleBounds::boundLength(offset + outer.top)));
            child->setArrangedWidth(breadthX);
            offset += int64_t(spacing) + child->m_size.y + outer.bottom + outer.top;
            break;
        case eAlignBottomToTop: {
            // From an offset of 95, a child 20 high with outer margins of 3 below and 2 above
            // lands at y = 72; with spacing 4 the next child counts from 66.
            const int64_t y = offset - child->m_size.y - outer.bottom;
            child->setPos(Point(outer.left, StyleBounds::boundLength(y)));
            child->setArrangedWidth(breadthX);
            offset = y - outer.top - spacing;
            break;
        }
        case eAlignRightToLeft: {
            const int64_t x = offset - child->m_size.x - outer.right;
            child->setPos(Point(StyleBounds::boundLength(x), outer.top));
            child->setArrangedHeight(breadthY);
            offset = x - outer.left - spacing;
            break;
        }
        }
    }
}

void Widget::updateClipRectFromParent()
{
    if (!m_parent)
        return;
    ZQ::FND::Region scratch;
    updateClipRect(m_parent->getChildrenClip(), scratch, false);
}

} // namespace ZQ::WDG
