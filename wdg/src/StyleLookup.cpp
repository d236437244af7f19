/*
 * Finds the value a stylesheet gives a widget for a named property. The sheet comes from the
 * widget's pane or, failing that, from the manager's default; its property cache supplies
 * candidate rules, which are tested here against the widget. Lookups return references into the
 * sheet, to a static empty value or to the caller's default, so nothing is copied.
 */
#include "zq/wdg/StyleLookup.h"

#include "zq/apx/Font.h"
#include "zq/wdg/Lib.h"
#include "zq/wdg/ManagerContainer.h"
#include "zq/wdg/Pane.h"
#include "zq/wdg/PropertyNames.h"
#include "zq/wdg/StyleSheetManager.h"
#include "zq/wdg/Widget.h"

namespace ZQ::WDG {

namespace Algorithm {

// A widget without a pane gets no sheet, not even the default one. Callers must handle null.
const StyleSheet* getStyleSheetFor(const Widget& widget)
{
    const Pane* pane = widget.getPane();
    if (!pane)
        return nullptr;
    if (const StyleSheet* sheet = pane->getStyleSheet())
        return sheet;
    StyleSheetManager* manager = StyleSheetManager::get();
    return manager ? &manager->getDefaultSheet() : nullptr;
}

// Keeps the cache's order and leaves state conditions untested, so a caller has to check
// m_stateSelector for the widget's current state.
tCollectedRules collectPropertyRules(const Widget& widget, const zq::symbol& name)
{
    tCollectedRules rules;
    if (const StyleSheet* sheet = getStyleSheetFor(widget))
        for (const StyleSheet::tRulePair& pair : sheet->getPropertyCache(widget, name))
            if (pair.first.doesWidgetApply(widget, true))
                rules.emplace_back(pair);
    return rules;
}

} // namespace Algorithm

namespace {

// Null means that the property holds another kind of value.
template <typename T> const T* heldValue(const Property& property)
{
    return property.get<T>();
}

template <> const bool* heldValue<bool>(const Property& property)
{
    return property.getBoolValue();
}

// What "no" stands for: one instance per type, so callers may keep the reference.
template <typename T> const T& emptyValue()
{
    static const T value{};
    return value;
}

template <> const LazyPicture& emptyValue<LazyPicture>()
{
    static const LazyPicture value{LazyPicture::PicturePtr()};
    return value;
}

} // namespace

// The result may refer to defaultValue itself, so a temporary passed as default must not be used
// beyond the full expression. The found flag is optional and tells a styled value from the
// default, even if they are equal.
template <typename T>
const T& Widget::getStyleProperty(const zq::symbol& name, const T& defaultValue, bool* found) const
{
    if (found)
        *found = false;
    const StyleSheet* sheet = Algorithm::getStyleSheetFor(*this);
    if (!sheet)
        return defaultValue;
    for (const StyleSheet::tRulePair& pair : sheet->getPropertyCache(*this, name)) {
        // doesWidgetApply ignores states, hence the second test.
        if (!pair.first.doesWidgetApply(*this, true) || !pair.first.m_stateSelector.doesApply(*this))
            continue;
        // The first fitting rule alone decides, even when it holds another kind of value.
        const Property& property = pair.second;
        if (const T* value = heldValue<T>(property)) {
            if (found)
                *found = true;
            return *value;
        }
        const std::string* word = property.get<std::string>();
        // "no" as a plain word counts as found and gives the empty value: "width: no" read as
        // int32_t is 0. Read as std::string it is the text "no", because heldValue has already
        // succeeded.
        if (property.getUnit() == Property::eWord && word && *word == "no") {
            if (found)
                *found = true;
            return emptyValue<T>();
        }
        return defaultValue;
    }
    return defaultValue;
}

// The template's body is in this source file, so other files can link only the types instantiated
// here. A new T needs its own line.
template const int32_t& Widget::getStyleProperty(const zq::symbol&, const int32_t&, bool*) const;
template const uint32_t& Widget::getStyleProperty(const zq::symbol&, const uint32_t&, bool*) const;
template const bool& Widget::getStyleProperty(const zq::symbol&, const bool&, bool*) const;
template const std::string& Widget::getStyleProperty(const zq::symbol&, const std::string&, bool*) const;
template const APX::Font* const& Widget::getStyleProperty(const zq::symbol&, const APX::Font* const&,
                                                          bool*) const;
template const LazyPicture& Widget::getStyleProperty(const zq::symbol&, const LazyPicture&, bool*) const;

// The name must not be null, since a std::string is built from it. The default has to outlive the
// returned reference here as well.
const std::string& Widget::getStyleProperty(const char* name, const std::string& defaultValue,
                                            bool* found) const
{
    return getStyleProperty<std::string>(zq::symbol(std::string(name)), defaultValue, found);
}

// The pointer is copied out at once, so passing the local defaultFont by reference is fine. The
// result can be null when there is no manager container to supply a default.
const APX::Font* Widget::getFontProperty() const
{
    ManagerContainer* container = Lib::getManagerContainer();
    const APX::Font* defaultFont = container ? container->getFont(container->getDefaultFontData()) : nullptr;
    // "font: no" and a font that could not be had both mean the default font.
    const APX::Font* font = getStyleProperty<const APX::Font*>(properties::font, defaultFont);
    return font ? font : defaultFont;
}

} // namespace ZQ::WDG
