/*
 * Arranges child widgets along one direction and can derive its own breadth, the size across that
 * direction, from them. The style calls choose the direction and the functions to run. onAlign
 * then fixes the breadth, gives the flexible child the remaining length and places the children,
 * in that order, because each step uses sizes set before it. A style sheet change is checked
 * against these computed sizes, and a value given twice is logged as a contradiction.
 */
#include "zq/wdg/Bar.h"

#include "zq/wdg/PropertyNames.h"
#include "zq/wdg/StyleLookup.h"
#include "zq/wdg/StyleSheetErrorsLogSource.h"

#include <fmt/format.h>

#include <algorithm>

namespace ZQ::WDG {

using ZQ::FND::Point;

namespace {

bool takesPartInLayout(const Widget& child)
{
    // Both flags are required, so a child that is active itself still drops out when its parent is
    // not.
    const uint64_t both = Widget::eFlagActive | Widget::eFlagParentActive;
    return (child.getFlags() & both) == both;
}

} // namespace

zq::symbol Bar::getClassName()
{
    static const zq::symbol name(std::string("Bar"));
    return name;
}

Bar& Bar::style(eWidgetAlignment direction, const char* styleName)
{
    // A new alignment is requested only when the direction really changes.
    if (direction != m_direction) {
        m_direction = direction;
        setAlign();
    }
    setPainter([](const Bar& bar, PaintContext& context) { bar.m_panelDrawer.drawPanelItem(bar, context); });
    setInvalid(0);
    styleDefault(styleName);
    return *this;
}

Bar& Bar::styleBreadthMax()
{
    // The breadth is computed twice: before the children are placed, and again in the hook, since
    // their sizes may have changed in between.
    m_breadthFunction = [](Bar& bar) { bar.setBreadthMax(); };
    setChildsAlignedHook([](Bar& bar) { bar.setBreadthMax(); });
    setAlign();
    m_automaticLength = false;
    return *this;
}

void Bar::setBreadthMax()
{
    const bool horizontal = isHorizontal(m_direction);
    int32_t largest = 0;
    for (const auto& child : getChildren()) {
        if (!takesPartInLayout(*child))
            continue;
        const Margin& outer = child->getOuterMargin();
        // In a horizontal bar, children 20 and 30 high with outer margins of 2 + 2 and 0 count as
        // 24 and 30. With inner margins of 5 + 5 the bar becomes 40 high.
        const int32_t breadth = horizontal ? child->getSize().y + outer.top + outer.bottom
                                           : child->getSize().x + outer.left + outer.right;
        largest = std::max(largest, breadth);
    }
    const Margin& inner = getMargin();
    const Point& size = getSize();
    // The length along the bar is passed back unchanged.
    setSize(horizontal ? Point(size.x, largest + inner.top + inner.bottom)
                       : Point(largest + inner.left + inner.right, size.y));
}

void Bar::fitFlexibleChild()
{
    Children& children = getChildren();
    // A negative index means there is no flexible child, and the index may also point past the
    // present children.
    if (m_flexibleChild < 0 || size_t(m_flexibleChild) >= children.size() || !children[m_flexibleChild])
        return;
    const bool horizontal = isHorizontal(m_direction);
    if (!horizontal && m_direction != eAlignTopToBottom && m_direction != eAlignBottomToTop)
        return;
    int32_t others = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const Widget& child = *children[i];
        // Children that are inactive or excluded from alignment take up no length and are skipped.
        if (int32_t(i) == m_flexibleChild || !takesPartInLayout(child) || child.isNoAlign())
            continue;
        const Margin& outer = child.getOuterMargin();
        // One spacing is counted per other child, which equals the number of gaps once the
        // flexible child is added.
        others += horizontal ? child.getSize().x + outer.left + outer.right + m_spacing
                             : child.getSize().y + outer.top + outer.bottom + m_spacing;
    }
    Widget& flexible = *children[m_flexibleChild];
    const Margin& inner = getMargin();
    const Margin& outer = flexible.getOuterMargin();
    const Point& size = flexible.getSize();
    // A bar 200 wide with inner margins of 5 + 5, two other children of 40, spacing 4 and outer
    // margins of 1 + 1 leaves 200 - 10 - 88 - 2 = 100.
    if (horizontal)
        flexible.setSize(
            Point(getSize().x - inner.left - inner.right - others - outer.left - outer.right, size.y));
    else
        flexible.setSize(
            Point(size.x, getSize().y - inner.top - inner.bottom - others - outer.top - outer.bottom));
}

void Bar::onAlign()
{
    if (m_breadthFunction)
        m_breadthFunction(*this);
    fitFlexibleChild();
    arrangeChilds(m_direction, m_spacing);
}

void Bar::warnComputedProperty(const zq::symbol& name, const char* computedBy) const
{
    // The first collected rule supplies the file and line for the message; without a rule the
    // location stays empty.
    const Algorithm::tCollectedRules rules = Algorithm::collectPropertyRules(*this, name);
    std::string location;
    if (!rules.empty()) {
        const Selector& selector = rules.front().get().first;
        location = fmt::format("{0}:{1}", selector.m_file.string(), selector.m_line);
    }
    StyleSheetErrorsLogSource::log(
        fmt::format("Layout contradiction - {0} of Bar {1} is given at line {2} of the "
                    "stylesheet but also computed automatically by {3}!!!",
                    name.string(), getId(), location, computedBy));
}

void Bar::onStyleSheetChanged()
{
    // The present spacing is the default, so a value set in code survives a sheet that does not
    // mention it.
    m_spacing = getStyleProperty<int32_t>(properties::spacing, m_spacing);
    Widget::onStyleSheetChanged();
    const bool horizontal = isHorizontal(m_direction);
    const zq::symbol& breadthName = horizontal ? properties::height : properties::width;
    const zq::symbol& lengthName = horizontal ? properties::width : properties::height;
    bool found = false;
    if (m_breadthFunction) {
        // The value is ignored; the call serves to learn whether the sheet gives the property.
        getStyleProperty<int32_t>(breadthName, 0, &found);
        if (found)
            warnComputedProperty(breadthName, "styleBreadthXXX");
    }
    if (!m_automaticLength)
        return;
    if (m_flexibleChild != -1)
        StyleSheetErrorsLogSource::log(fmt::format(
            " Layout contradiction - Bar {0} has a flexible element, but is also computed automatically by "
            "styleLengthXXX!!!",
            getId()));
    // Reset so that a breadth found above cannot count as a length.
    found = false;
    getStyleProperty<int32_t>(lengthName, 0, &found);
    if (found)
        warnComputedProperty(lengthName, "styleLengthXXX");
}

void Bar::setArrangedWidth(int width)
{
    // An automatic length is computed by the bar, so a width imposed from outside along its
    // direction is ignored. The breadth is still accepted.
    if (m_automaticLength && isHorizontal(m_direction))
        return;
    Widget::setArrangedWidth(width);
}

void Bar::setArrangedHeight(int height)
{
    if (m_automaticLength && !isHorizontal(m_direction))
        return;
    Widget::setArrangedHeight(height);
}

} // namespace ZQ::WDG
