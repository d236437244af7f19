/*
 * Caches, for one widget, the style rules behind its colours, fonts, pictures, alignments and
 * displacements. rebuildCache() collects each property's rules into a list of state selectors and
 * values; the getters return the value of the first entry whose selector applies to the widget at
 * that moment. A change of widget state therefore needs no rebuild, but a change of the rules
 * does. The picture and displacement getters return references into these lists or to static
 * fallbacks, and a rebuild invalidates the former.
 */
#include "zq/wdg/DrawingCache.h"

#include "zq/apx/Font.h"
#include "zq/wdg/Lib.h"
#include "zq/wdg/ManagerContainer.h"
#include "zq/wdg/Pane.h"
#include "zq/wdg/PropertyNames.h"
#include "zq/wdg/StyleLookup.h"
#include "zq/wdg/Widget.h"

#include <cstdio>
#include <map>

namespace ZQ::WDG {

namespace {

zq::symbol name(const char* text)
{
    return zq::symbol(std::string(text));
}

// The unit is checked as well as the text, so a property of another unit that holds the same
// string does not count.
bool isNo(const Property& property)
{
    const std::string* word = property.get<std::string>();
    return property.getUnit() == Property::eWord && word && *word == "no";
}

// One entry per collected rule: "no" gives the empty value, a value of the expected kind itself.
template <typename V>
void collectValues(DrawingCache::tList<V>& list, const Widget& widget, const zq::symbol& property,
                   Property::eUnit expected, const V& empty)
{
    list.clear();
    // The order from collectPropertyRules() is kept, because firstApplying() takes the first
    // match. A rule with another unit, or whose value is not a V, is skipped and leaves the
    // decision to the next one.
    for (const StyleSheet::tRulePair& rule : Algorithm::collectPropertyRules(widget, property)) {
        if (isNo(rule.second))
            list.emplace_back(rule.first.m_stateSelector, empty);
        else if (rule.second.getUnit() == expected)
            if (const V* value = rule.second.get<V>())
                list.emplace_back(rule.first.m_stateSelector, *value);
    }
}

// Words are converted here, once per rebuild. There is no special case for "no": it goes through
// convert like any other word and gives left horizontally or 0 vertically.
void collectAlignments(DrawingCache::tList<int32_t>& list, const Widget& widget, const zq::symbol& property,
                       int32_t (*convert)(const std::string&))
{
    list.clear();
    for (const StyleSheet::tRulePair& rule : Algorithm::collectPropertyRules(widget, property))
        if (const std::string* word = rule.second.get<std::string>();
            word && rule.second.getUnit() == Property::eWord)
            list.emplace_back(rule.first.m_stateSelector, convert(*word));
}

// Returns a reference into list or to fallback itself. A caller that passes a temporary such as 0
// has to copy the result within the same expression, as the getters that return by value do.
template <typename V>
const V& firstApplying(const DrawingCache::tList<V>& list, const Widget& widget, const V& fallback)
{
    for (const auto& entry : list)
        if (entry.first.doesApply(widget))
            return entry.second;
    return fallback;
}

const LazyPicture& emptyPicture()
{
    // Static, so that getters can return it by reference when no rule applies.
    static const LazyPicture picture{LazyPicture::PicturePtr()};
    return picture;
}

const FND::Point& origin()
{
    static const FND::Point point;
    return point;
}

// Formatted and interned once per (palette, index) pair.
const zq::symbol& paletteColorName(int32_t palette, unsigned long index)
{
    static std::map<std::pair<int32_t, unsigned long>, zq::symbol> names;
    auto found = names.find({palette, index});
    if (found == names.end()) {
        // The longest text is 7 + 11 + 6 + 20 characters plus the terminator, 45 bytes with a
        // 64-bit index, so the buffer holds it.
        char text[64];
        std::snprintf(text, sizeof text, "palette%d-color%lu", palette, index);
        found = names.emplace(std::make_pair(palette, index), name(text)).first;
    }
    return found->second;
}

} // namespace

// Any unknown word counts as left; only "center" gives 0.
int32_t getHorizontalAlignment(const std::string& word)
{
    if (word == "right")
        return APX::Font::eAlignRight;
    if (word == "center")
        return 0;
    return APX::Font::eAlignLeft;
}

int32_t getVerticalAlignment(const std::string& word)
{
    if (word == "top")
        return APX::Font::eAlignTop;
    if (word == "bottom")
        return APX::Font::eAlignBottom;
    // Any other word centres, like a widget without the property; it never sets a horizontal bit.
    return 0;
}

// The second member is the slot in m_colors, so rows may stand in any order, but a role without a
// row would keep an empty list. rebuildCache() walks this table and the palette table with the
// same index.
const std::array<DrawingCache::tTag, eRoleCount> DrawingCache::s_ColorTags = {{
    {name("background-color"), eRoleBackground},
    {name("foreground-color"), eRoleForeground},
    {name("selection-background-color"), eRoleSelectionBackground},
    {name("selection-foreground-color"), eRoleSelectionForeground},
    {name("dye-color"), eRoleDye},
    {name("background-border-color"), eRoleBackgroundBorder},
    {name("foreground-border-color"), eRoleForegroundBorder},
}};

const std::array<DrawingCache::tTag, eRoleCount> DrawingCache::s_ColorPaletteTags = {{
    {name("background-color-palette"), eRoleBackground},
    {name("foreground-color-palette"), eRoleForeground},
    {name("selection-background-color-palette"), eRoleSelectionBackground},
    {name("selection-foreground-color-palette"), eRoleSelectionForeground},
    {name("dye-color-palette"), eRoleDye},
    {name("background-border-color-palette"), eRoleBackgroundBorder},
    {name("foreground-border-color-palette"), eRoleForegroundBorder},
}};

// The default font is looked up once, here, so the manager container has to exist by now for
// getFont() to have a fallback.
DrawingCache::DrawingCache(const Widget& widget) : m_widget(widget), m_defaultFont(nullptr)
{
    if (ManagerContainer* container = Lib::getManagerContainer())
        m_defaultFont = container->getFont(container->getDefaultFontData());
}

void DrawingCache::rebuildCache()
{
    for (size_t i = 0; i < s_ColorTags.size(); ++i) {
        collectValues<uint32_t>(m_colors[s_ColorTags[i].second], m_widget, s_ColorTags[i].first,
                                Property::eColor, 0);
        collectValues<int32_t>(m_palettes[s_ColorPaletteTags[i].second], m_widget,
                               s_ColorPaletteTags[i].first, Property::eNone, 0);
    }
    collectValues<const APX::Font*>(m_fonts, m_widget, properties::font, Property::eFont, nullptr);
    collectAlignments(m_horizontalAlignments, m_widget, properties::horizontalAlignment,
                      &WDG::getHorizontalAlignment);
    collectAlignments(m_verticalAlignments, m_widget, properties::verticalAlignment,
                      &WDG::getVerticalAlignment);
    collectValues(m_pictures, m_widget, properties::picture, Property::ePicture, emptyPicture());
    collectValues<int32_t>(m_animationIndices, m_widget, properties::animationIndex, Property::eNone, 0);
    collectValues(m_dyeMaskPictures, m_widget, properties::dyeMaskPicture, Property::ePicture,
                  emptyPicture());
    collectValues<int32_t>(m_dyeMaskAnimationIndices, m_widget, properties::dyeMaskAnimationIndex,
                           Property::eNone, 0);
    collectValues(m_pictureDisplacements, m_widget, properties::pictureDisplacement, Property::eDisplacement,
                  origin());
    collectValues(m_textDisplacements, m_widget, properties::textDisplacement, Property::eDisplacement,
                  origin());
    m_pictureIncludesMargin.clear();
    for (const StyleSheet::tRulePair& rule :
         Algorithm::collectPropertyRules(m_widget, properties::pictureIncludesMargin))
        if (const bool* flag = rule.second.get<bool>())
            m_pictureIncludesMargin.emplace_back(rule.first.m_stateSelector, *flag);
}

uint32_t DrawingCache::getColor(eRole role, bool border, unsigned long paletteIndex) const
{
    // With border set, the background role becomes the background border and every other role the
    // foreground border, so even eRoleSelectionBackground ends up as eRoleForegroundBorder.
    if (border)
        role = role == eRoleBackground ? eRoleBackgroundBorder : eRoleForegroundBorder;
    if (role < 0 || role >= eRoleCount)
        return 0;
    const uint32_t colour = firstApplying<uint32_t>(m_colors[role], m_widget, 0);
    // Palette 0 means no palette, and the plain colour is used. Otherwise the pane's root is
    // asked: palette 2 with paletteIndex 5 reads its property "palette2-color5", and the plain
    // colour remains the fallback.
    const int32_t palette = firstApplying<int32_t>(m_palettes[role], m_widget, 0);
    if (palette == 0)
        return colour;
    const Pane* pane = m_widget.getPane();
    if (!pane || !pane->getRoot())
        return colour;
    return pane->getRoot()->getStyleProperty<uint32_t>(paletteColorName(palette, paletteIndex), colour);
}

const APX::Font* DrawingCache::getFont() const
{
    // "font: no" falls back to the default font too, so painters never get a null font.
    const APX::Font* font = firstApplying<const APX::Font*>(m_fonts, m_widget, m_defaultFont);
    return font ? font : m_defaultFont;
}

int32_t DrawingCache::getHorizontalAlignment() const
{
    return firstApplying<int32_t>(m_horizontalAlignments, m_widget, APX::Font::eAlignLeft);
}

int32_t DrawingCache::getVerticalAlignment() const
{
    // Without an applying rule the text is centred vertically, whereas horizontally it defaults to
    // left.
    return firstApplying<int32_t>(m_verticalAlignments, m_widget, 0);
}

const LazyPicture& DrawingCache::getPicture() const
{
    return firstApplying(m_pictures, m_widget, emptyPicture());
}

int32_t DrawingCache::getAnimationIndex() const
{
    return firstApplying<int32_t>(m_animationIndices, m_widget, 0);
}

const LazyPicture& DrawingCache::getDyeMaskPicture() const
{
    return firstApplying(m_dyeMaskPictures, m_widget, emptyPicture());
}

int32_t DrawingCache::getDyeMaskAnimationIndex() const
{
    return firstApplying<int32_t>(m_dyeMaskAnimationIndices, m_widget, 0);
}

const FND::Point& DrawingCache::getPictureDisplacement() const
{
    return firstApplying(m_pictureDisplacements, m_widget, origin());
}

const FND::Point& DrawingCache::getTextDisplacement() const
{
    return firstApplying(m_textDisplacements, m_widget, origin());
}

bool DrawingCache::getPictureIncludesMargin() const
{
    return firstApplying<bool>(m_pictureIncludesMargin, m_widget, false);
}

} // namespace ZQ::WDG
