/*
 * Holds the rules of one style sheet, grouped by property name, and finds those that apply to a
 * widget. Text goes through StyleParser2, and a successful parse replaces the old rules. During
 * the transfer, numbers are held to their ranges, and the font, picture and displacement
 * declarations of a rule are folded into composite properties stored beside the plain ones.
 * Lookups remember their matches by widget address, so the cache has to be cleared when the rules
 * change, and a widget has to be taken out when it changes in a way selectors test or is
 * destroyed.
 */
#include "zq/wdg/StyleSheet.h"

#include "zq/apx/Font.h"
#include "zq/apx/PictureProperties.h"
#include "zq/fnd/Stream.h"
#include "zq/wdg/ManagerContainer.h"
#include "zq/wdg/PropertyNames.h"
#include "zq/wdg/StyleBounds.h"
#include "zq/wdg/StyleParser2.h"
#include "zq/wdg/Widget.h"

#include <cstring>
#include <optional>

namespace ZQ::WDG {

namespace {

// What one rule's declarations say about its composite font, pictures and displacements.
struct tFoldState {
    // Starting from the default font lets a rule that sets one font value keep the others: with a
    // default size of 12, a lone font-style of bold asks for size 12 in bold.
    explicit tFoldState(const APX::Font::CreateData& defaultFont)
        : resourceId(defaultFont.resourceId), pixelSize(defaultFont.pixelSize),
          styleFlags(defaultFont.styleFlags)
    {
    }

    std::string fontName;
    uint32_t resourceId;
    int32_t pixelSize;
    uint32_t styleFlags;
    // Set by font-family; adds eStyleCompiledIn to the font request.
    bool family = false;
    // Tells a rule that switches its image off, leaving the URL empty, from a rule that declares
    // no image.
    bool imageGiven = false;
    bool dyeMaskGiven = false;
    std::string imageUrl;
    std::string dyeMaskUrl;
    APX::PictureProperties imageProperties;
    APX::PictureProperties dyeMaskProperties;
    bool pictureDisplacementGiven = false;
    bool textDisplacementGiven = false;
    FND::Point pictureDisplacement;
    FND::Point textDisplacement;
};

// The numbers that layout, the picture margins and the displacements add up.
const std::set<zq::symbol>& lengthNames()
{
    // Built once, on the first call, which puts off reading s_marginPropertyNames until then.
    static const std::set<zq::symbol> names = [] {
        std::set<zq::symbol> set(Algorithm::s_marginPropertyNames.begin(),
                                 Algorithm::s_marginPropertyNames.end());
        set.insert({properties::width, properties::height, properties::minWidth, properties::maxWidth,
                    properties::minHeight, properties::maxHeight, properties::x, properties::y,
                    properties::spacing, properties::lineSpacing});
        for (const char* name :
             {"fixed", "fixed-top", "fixed-bottom", "fixed-left", "fixed-right", "relative-left",
              "relative-top", "foreground-relative-left", "foreground-relative-top"})
            set.insert(zq::symbol(std::string(name)));
        return set;
    }();
    return names;
}

// The property with its number held to the range its name allows; nothing when it is inside.
std::optional<Property> heldToRange(const Property& property)
{
    static const zq::symbol fontSize(std::string("font-size"));
    const int32_t* number = property.get<int32_t>();
    if (!number)
        return std::nullopt;
    int32_t held = *number;
    if (property.getName() == fontSize)
        held = StyleBounds::boundFontPixelSize(held);
    else if (lengthNames().count(property.getName()))
        held = StyleBounds::boundLength(held);
    if (held == *number)
        return std::nullopt;
    // The unit is carried over because fold() chooses by it.
    return Property(property.getName(), held, property.getUnit());
}

bool isNumberUnit(Property::eUnit unit)
{
    return unit == Property::eNone || unit == Property::ePixels;
}

// A picture given by url(...) or switched off by the word "no"; false when neither.
bool readPictureUrl(const Property& property, bool& given, std::string& url)
{
    const std::string* text = property.get<std::string>();
    if (!text)
        return false;
    if (property.getUnit() == Property::eUrl)
        url = *text;
    else if (property.getUnit() == Property::eWord && *text == "no")
        url.clear();
    else
        return false;
    // Set for the word "no" as well, so that an empty picture is stored as a property in its own
    // right.
    given = true;
    return true;
}

// A null side means all four. Both pictures get the margins, whichever of them the rule declares.
// A margin also makes its axis resizable: fixed-left turns on horizontal resizing and leaves the
// vertical setting alone.
void setFixedMargins(tFoldState& fold, const char* side, int value)
{
    for (APX::PictureProperties* p : {&fold.imageProperties, &fold.dyeMaskProperties}) {
        if (!side || !std::strcmp(side, "top"))
            p->setFixedTop(value);
        if (!side || !std::strcmp(side, "bottom"))
            p->setFixedBottom(value);
        if (!side || !std::strcmp(side, "left"))
            p->setFixedLeft(value);
        if (!side || !std::strcmp(side, "right"))
            p->setFixedRight(value);
        const bool vertical = !side || !std::strcmp(side, "top") || !std::strcmp(side, "bottom");
        const bool horizontal = !side || !std::strcmp(side, "left") || !std::strcmp(side, "right");
        if (vertical)
            p->setVertResizable(true);
        if (horizontal)
            p->setHorzResizable(true);
    }
}

// Applies the first fitting row of the folding table. A value of another kind than the row reads
// (a float font size, a number as font family) changes nothing.
void fold(tFoldState& state, const Property& property)
{
    const std::string& name = property.getName().string();
    const Property::eUnit unit = property.getUnit();
    // Null for numbers in other units, which makes the rows that test it skip them.
    const int32_t* number = isNumberUnit(unit) ? property.get<int32_t>() : nullptr;
    const std::string* text = property.get<std::string>();

    if (name == "font-size") {
        if (number)
            state.pixelSize = *number;
    } else if (name == "font-hinting") {
        if (unit == Property::eBool && property.get<bool>())
            state.styleFlags = *property.get<bool>() ? state.styleFlags | APX::Font::eStyleHinting
                                                     : state.styleFlags & ~uint32_t(APX::Font::eStyleHinting);
    } else if (name == "font-style") {
        if (unit == Property::eWord && text) {
            // Flags add up over several font-style declarations, starting from those of the
            // default font; no word here takes one away.
            if (*text == "bold")
                state.styleFlags |= APX::Font::eStyleBold;
            else if (*text == "italic")
                state.styleFlags |= APX::Font::eStyleItalic;
            else if (*text == "underline")
                state.styleFlags |= APX::Font::eStyleUnderline;
        }
    } else if (name == "font-resid") {
        if (unit == Property::eNone && number)
            state.resourceId = static_cast<uint32_t>(*number);
    } else if (name == "font-name") {
        if (unit == Property::eUrl && text)
            state.fontName = *text;
    } else if (name == "font-family") {
        if ((unit == Property::eWord || unit == Property::eNone) && text) {
            state.fontName = *text;
            state.family = true;
        }
    } else if (name == "image") {
        readPictureUrl(property, state.imageGiven, state.imageUrl);
    } else if (name == "dye-mask") {
        readPictureUrl(property, state.dyeMaskGiven, state.dyeMaskUrl);
    } else if (name == "animations" || name == "dye-mask-animations") {
        // A negative count is dropped, since the cast to unsigned would make it huge.
        if (unit == Property::eNone && number && *number >= 0)
            (name == "animations" ? state.imageProperties : state.dyeMaskProperties)
                .setNumAnimations(static_cast<unsigned>(*number));
    } else if (name == "fixed" || name == "fixed-top" || name == "fixed-bottom" || name == "fixed-left" ||
               name == "fixed-right") {
        // Skipping the six characters of "fixed-" turns fixed-left into left. Order matters: fixed
        // 4 followed by fixed-left 2 leaves 2 on the left and 4 elsewhere, while the reverse order
        // leaves 4 on all sides.
        if (number)
            setFixedMargins(state, name == "fixed" ? nullptr : name.c_str() + 6, *number);
    } else if (name == "relative-left" || name == "relative-top") {
        if (number) {
            (name == "relative-left" ? state.pictureDisplacement.x : state.pictureDisplacement.y) = *number;
            // One coordinate is enough to store a displacement; the other keeps its initial value.
            state.pictureDisplacementGiven = true;
        }
    } else if (name == "foreground-relative-left" || name == "foreground-relative-top") {
        if (number) {
            (name == "foreground-relative-left" ? state.textDisplacement.x : state.textDisplacement.y) =
                *number;
            state.textDisplacementGiven = true;
        }
    }
}

} // namespace

StyleSheet::StyleSheet(ManagerContainer& container) : m_container(container)
{
    m_propertyCache.reserve(2048);
    m_propertyCache.max_load_factor(1.0f);
}

StyleSheet::StyleSheet(const StyleSheet& other) : StyleSheet(other.m_container)
{
    // Just the rules are taken over; the copy starts with an empty cache and fills its own.
    m_rules = other.m_rules;
}

void StyleSheet::load(const FND::CharSequence<char>& name)
{
    if (std::shared_ptr<FND::Stream> stream =
            m_container.getResourceStream(name, ManagerContainer::eResourceStyleSheet, true)) {
        StyleParser2 parser(this);
        // A failed parse leaves the rules already loaded in place.
        if (parser.processStream(*stream, std::string(name.data(), name.size()))) {
            transferParsedRules(parser);
            m_files = parser.getImported();
        }
    }
    // Cached matches may come from replaced rules and must go before the next lookup.
    clearPropertyCache();
}

void StyleSheet::createDirect(const FND::CharSequence<char>& text)
{
    StyleParser2 parser(this);
    if (parser.processString(text))
        transferParsedRules(parser);
    clearPropertyCache();
}

void StyleSheet::transferParsedRules(const StyleParser2& parser)
{
    // Emptied first, because the parsed rules replace the old ones and do not add to them.
    m_rules.clear();
    m_temporary.clear();
    const APX::Font::CreateData& defaultFont = m_container.getDefaultFontData();
    for (const auto& rule : parser.getRules()) {
        // A new state for each rule keeps its declarations out of the next rule's composites.
        tFoldState state(defaultFont);
        for (const auto& parsed : rule.properties) {
            // Bounding comes first, so the plain property and the composites carry the same
            // number. The reference below may point into held, which therefore has to live to the
            // end of the loop body.
            const std::optional<Property> held = heldToRange(parsed);
            const Property& property = held ? *held : parsed;
            fold(state, property);
            insertRulesIntoTemporary(rule.selectors, property);
        }
        const auto composite = [&](const char* name, Property::Value value, Property::eUnit unit) {
            insertRulesIntoTemporary(rule.selectors, Property(zq::symbol(name), std::move(value), unit));
        };
        // An empty URL gives an empty picture without asking getImage().
        const auto picture = [&](const std::string& url, const APX::PictureProperties& properties) {
            return url.empty() ? LazyPicture(LazyPicture::PicturePtr())
                               : m_container.getImage(url, properties);
        };
        // Pictures are made after all declarations are folded, so margins and animation counts may
        // stand before or after the image. A rule with margins but no image stores no picture.
        if (state.imageGiven)
            composite("picture", picture(state.imageUrl, state.imageProperties), Property::ePicture);
        if (state.dyeMaskGiven)
            composite("dye-mask-picture", picture(state.dyeMaskUrl, state.dyeMaskProperties),
                      Property::ePicture);
        if (state.pictureDisplacementGiven)
            composite("picture-displacement", state.pictureDisplacement, Property::eDisplacement);
        if (state.textDisplacementGiven)
            composite("text-displacement", state.textDisplacement, Property::eDisplacement);

        APX::Font::CreateData request;
        request.fontEngine = defaultFont.fontEngine;
        request.pixelSize = state.pixelSize;
        // A font name takes precedence over a resource id. Without a name, a font is requested
        // when some value differs from the default: with a default size of 12, font-size 20 leads
        // to a request and font-size 12 to none.
        if (!state.fontName.empty()) {
            request.name = state.fontName;
            request.styleFlags = state.styleFlags | (state.family ? APX::Font::eStyleCompiledIn : 0u);
        } else if (state.resourceId != defaultFont.resourceId || state.pixelSize != defaultFont.pixelSize ||
                   state.styleFlags != defaultFont.styleFlags) {
            request.resourceId = state.resourceId;
            request.styleFlags = state.styleFlags;
        } else {
            // The font is the last step for a rule; anything added after it would be skipped here
            // too.
            continue;
        }
        // A font that cannot be had is left out, so less specific rules or the default font apply.
        if (const APX::Font* font = m_container.getFont(request))
            composite("font", font, Property::eFont);
    }
    // The lists take on the iteration order of m_temporary, and getPropertyCache() keeps that
    // order in its results.
    for (auto& entry : m_temporary) {
        tRuleList& list = m_rules[entry.first];
        for (auto& pair : entry.second)
            list.emplace_back(pair.first, pair.second);
    }
}

void StyleSheet::insertRulesIntoTemporary(const std::vector<Selector>& selectors, const Property& property)
{
    auto& sorted = m_temporary[property.getName()];
    for (const auto& selector : selectors)
        sorted.emplace(selector, property);
}

// Tests the selectors of the rules for this name on the first request and keeps the matches, so
// later changes to the widget go unnoticed until it is dropped from the cache. The returned
// reference points into the cache and must not be used after clearPropertyCache().
const StyleSheet::tCachedRules& StyleSheet::getPropertyCache(const Widget& widget,
                                                             const zq::symbol& name) const
{
    auto& perWidget = m_propertyCache[&widget];
    if (auto found = perWidget.find(name); found != perWidget.end())
        return found->second;
    // The entry is made even if no rule matches, so an empty result is remembered too.
    tCachedRules& list = perWidget[name];
    if (auto rules = m_rules.find(name); rules != m_rules.end()) {
        for (const auto& pair : rules->second)
            if (pair.first.doesWidgetApply(widget, false))
                list.emplace_back(pair);
    }
    return list;
}

void StyleSheet::clearPropertyCache()
{
    m_propertyCache.clear();
}

} // namespace ZQ::WDG
