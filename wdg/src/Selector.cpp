/*
 * Decides whether a stylesheet selector fits a widget and how much weight it has against others. A
 * Selector tests the widget's own class, style, id and attributes first, then walks up the parents
 * to satisfy m_parents, which is ordered from the nearest ancestor outwards. State conditions such
 * as "over" are kept apart in StateSelector and are not part of doesWidgetApply, so a caller that
 * cares about them must ask m_stateSelector too. Specificity is a sum of weights over all parts of
 * the selector.
 */
#include "zq/wdg/Selector.h"

#include "zq/wdg/Bar.h"
#include "zq/wdg/Widget.h"

namespace ZQ::WDG {

namespace {

// The symbol of the empty text means "no condition" in a selector part. Being a function-local
// static, it is built on first use and so is ready whenever it is asked for.
const zq::symbol& any()
{
    static const zq::symbol empty(std::string{});
    return empty;
}

// Each attribute name weighs 16, so a class with two attributes comes to 1 + 32 = 33.
uint32_t partSpecificity(const ClassSelector& part, const AttibuteSelector& attributes)
{
    return part.getSpecificity() + 16u * static_cast<uint32_t>(attributes.getNameCount());
}

// Declared without a general body: an accessor that returns a type other than the two below needs
// its own specialization to link.
template <typename T> AttibuteSelector::tAttributeValue textOf(const T& value);
template <> AttibuteSelector::tAttributeValue textOf(const zq::symbol& value)
{
    return value.string();
}
template <> AttibuteSelector::tAttributeValue textOf(const std::string& value)
{
    return value;
}

} // namespace

// decay_t strips const and reference, so getStyle's const std::string& and getClass's plain symbol
// both find their textOf.
template <typename T>
AttibuteSelector::tAttributeValue getWidgetAttribute(const Widget& widget, T (Widget::*accessor)() const)
{
    return textOf<std::decay_t<T>>((widget.*accessor)());
}

// For a widget that isn't a Bar the result is the "doesn't exist" alternative, which makes the
// attribute test fail whatever text it asks for.
AttibuteSelector::tAttributeValue isBarOrSliderHorizonzal(const Widget& widget)
{
    if (const auto* bar = dynamic_cast<const Bar*>(&widget))
        return isHorizontal(bar->getDirection());
    return AttibuteSelector::tDoesntExist{};
}

void ClassSelector::set(const std::string& className, const std::string& style, const std::string& id)
{
    m_class = zq::symbol(className);
    m_style = zq::symbol(style);
    m_id = zq::symbol(id);
}

// A selector without a type argument also fits the class with one. For the widget class
// "List<Item>" the '<' is at 4, so "List" fits by its size of 4 and equal text, while "Li" fails
// on size.
bool ClassSelector::doesClassIDapply(zq::symbol widgetClass) const
{
    if (m_class == any() || m_class == widgetClass)
        return true;
    const std::string& text = widgetClass.string();
    const auto p = text.find('<');
    return p != std::string::npos && p == m_class.string().size() &&
           text.compare(0, p, m_class.string()) == 0;
}

bool ClassSelector::doesOwnPartApply(const Widget& widget) const
{
    if (m_id != any() && m_id != widget.getIdSymbol())
        return false;
    if (m_style != any() && m_style != widget.getStyleName())
        return false;
    return doesClassIDapply(widget.getClass());
}

// The gaps between the weights rank an id above a style and a style above a class. State
// conditions (0x100) and attributes (16) fit in between.
uint32_t ClassSelector::getSpecificity() const
{
    return (m_id != any() ? 0x1000000u : 0u) + (m_style != any() ? 0x10000u : 0u) +
           (m_class != any() ? 1u : 0u);
}

// Text other than "true" or "yes" counts as false, so "no" fits a bar that isn't horizontal.
bool AttibuteSelector::tCheckValueVisitor::operator()(bool value) const
{
    return value == (text == "true" || text == "yes");
}

bool AttibuteSelector::tCheckValueVisitor::operator()(const std::string& value) const
{
    switch (rule) {
    case eContains:
    case eContainsAlso:
        return value.find(text) != std::string::npos;
    case eEquals:
        return value == text;
    case eStartsWith:
        return value.find(text) == 0;
    case eEndsWith: {
        const auto p = value.rfind(text);
        // The npos test must come first because the addition wraps: with value "ab" and text
        // "xyz", npos + 3 is 2, which equals the value's size.
        return p != std::string::npos && p + text.size() == value.size();
    }
    default:
        return true;
    }
}

// The entry with a null getter ends the table. doesBuiltInApply stops there, so new attributes
// must go before it.
const std::vector<AttibuteSelector::tDescriptor>& AttibuteSelector::s_Descriptors()
{
    static const std::vector<tDescriptor> descriptors{
        {zq::symbol(std::string("getClass")),
         [](const Widget& w) { return getWidgetAttribute<zq::symbol>(w, &Widget::getClass); }},
        {zq::symbol(std::string("getStyle")),
         [](const Widget& w) { return getWidgetAttribute<const std::string&>(w, &Widget::getStyle); }},
        {zq::symbol(std::string("getId")),
         [](const Widget& w) { return getWidgetAttribute<const std::string&>(w, &Widget::getId); }},
        {zq::symbol(std::string("isHorizontal")), &isBarOrSliderHorizonzal},
        {any(), nullptr},
    };
    return descriptors;
}

// Repeating a name with the same rule replaces the text, while different rules for one name are
// kept side by side and must all hold.
void AttibuteSelector::setAttribute(zq::symbol name, eRule rule, const std::string& value)
{
    m_attributes[name][rule] = value;
}

bool AttibuteSelector::doesApply(const Widget& widget) const
{
    for (const auto& entry : m_attributes) {
        // An attribute set on the widget hides a built-in one of the same name: if its text
        // doesn't match, the built-in is not tried.
        if (const std::string* own = widget.getAttributes().find(entry.first)) {
            if (!doesMatch(*own, entry.second))
                return false;
        } else if (!doesBuiltInApply(widget, entry)) {
            return false;
        }
    }
    return true;
}

bool AttibuteSelector::doesBuiltInApply(const Widget& widget, const tAttributes::value_type& entry)
{
    for (const auto& descriptor : s_Descriptors()) {
        if (!descriptor.get)
            break;
        if (descriptor.name == entry.first) {
            const tAttributeValue value = descriptor.get(widget);
            return value.which() != 0 && doesMatch(value, entry.second);
        }
    }
    return false;
}

bool AttibuteSelector::doesMatch(const tAttributeValue& value, const tRules& rules)
{
    for (const auto& [rule, text] : rules)
        if (rule != eNoTest && !boost::apply_visitor(tCheckValueVisitor(rule, text), value))
            return false;
    return true;
}

// The position here is also the index into m_slots: a condition on "down" is kept in slot 2. Both
// setState and doesApply depend on that.
const std::array<StateSelector::tStateDescriptor, StateSelector::eSlotCount>
    StateSelector::s_StateDescriptors{{
        {"enabled", [](const Widget& w) { return w.isEnabled(); }},
        {"selected", [](const Widget& w) { return w.isSelected(); }},
        {"down", [](const Widget& w) { return w.isDown(); }},
        {"over", [](const Widget& w) { return w.isOver(); }},
        {"focus", [](const Widget& w) { return w.isFocus(); }},
        {"input", [](const Widget& w) { return w.isInput(); }},
        {"dormant", [](const Widget& w) { return w.isDormant(); }},
    }};

// A slot holds 1 for "must be set", 0 for "must not be set", or eNoCondition. A name that isn't in
// the table changes no slot.
void StateSelector::setState(zq::symbol name, bool value)
{
    for (size_t i = 0; i < s_StateDescriptors.size(); ++i)
        if (name == s_StateDescriptors[i].name)
            m_slots[i] = value ? 1 : 0;
}

bool StateSelector::doesApply(const Widget& widget) const
{
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i] == eNoCondition)
            continue;
        const bool holds = s_StateDescriptors[i].test(widget);
        if ((m_slots[i] == 1 && !holds) || (m_slots[i] == 0 && holds))
            return false;
    }
    return true;
}

int StateSelector::getConditionCount() const
{
    int n = 0;
    for (int32_t slot : m_slots)
        n += slot != eNoCondition;
    return n;
}

Selector::tParentSelector::tParentSelector(const std::string& className, const std::string& style,
                                           const std::string& id, bool direct)
    : m_direct(direct)
{
    m_part.set(className, style, id);
}

bool Selector::tParentSelector::doesApply(const Widget& widget, bool withAttributes) const
{
    return m_part.doesOwnPartApply(widget) && (!withAttributes || m_attributes.doesApply(widget));
}

Selector::Selector(int line, std::string file) : m_file(std::move(file)), m_line(line)
{
    m_classSelector.set({}, {}, {});
}

// With withAttributes false the attribute tests are left out for the widget and its ancestors
// alike, so the answer may be true for more widgets.
bool Selector::doesWidgetApply(const Widget& widget, bool withAttributes) const
{
    if (!m_classSelector.doesOwnPartApply(widget))
        return false;
    if (withAttributes && !m_attributeSelector.doesApply(widget))
        return false;
    // The chain takes the nearest fitting ancestor, which can spoil a direct link above it, so the
    // search is repeated from one level higher. For "A::B C" in the tree A > B > B > C, the inner
    // B has no A as its parent; the second pass starts at the inner B, finds the outer one and
    // then A.
    for (const Widget* start = &widget;;) {
        const Widget* cursor = start;
        if (doesClassChainApply(cursor, withAttributes))
            return true;
        // A null cursor means the ancestors ran out, and a higher start has even fewer. A direct
        // first link ties the search to the widget's own parent. An empty m_parents never gets
        // here, since its chain has already succeeded.
        if (!cursor || m_parents.front().m_direct)
            return false;
        start = start->getParent();
        if (!start)
            return false;
    }
}

// The cursor is passed by reference so that the caller can tell the failures apart: null after
// running past the root, non-null when a direct link didn't fit.
bool Selector::doesClassChainApply(const Widget*& cursor, bool withAttributes) const
{
    for (const auto& entry : m_parents) {
        cursor = cursor->getParent();
        if (!cursor)
            return false;
        while (!entry.doesApply(*cursor, withAttributes)) {
            if (entry.m_direct)
                return false;
            cursor = cursor->getParent();
            if (!cursor)
                return false;
        }
    }
    return true;
}

// For "List::Button.big:over" this gives 0x10001 for the button, 1 for the list and 0x100 for the
// state, together 0x10102.
uint32_t Selector::getSpecificity() const
{
    uint32_t s = partSpecificity(m_classSelector, m_attributeSelector);
    for (const auto& parent : m_parents)
        s += partSpecificity(parent.m_part, parent.m_attributes);
    return s + 0x100u * static_cast<uint32_t>(m_stateSelector.getConditionCount());
}

} // namespace ZQ::WDG
