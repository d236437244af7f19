#pragma once
// A widget's painting properties, matched against the tree once per stylesheet change and kept
// with the state conditions of their rules, so that a repaint only tests states.

#include "zq/fnd/Rect.h"
#include "zq/fnd/Symbol.h"
#include "zq/wdg/LazyPicture.h"
#include "zq/wdg/Selector.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ZQ::APX {
class Font;
}

namespace ZQ::WDG {

class Widget;

// Colour roles; each has a colour and a palette property.
enum eRole : int32_t {
    eRoleBackground = 0,
    eRoleSelectionBackground = 1,
    eRoleForeground = 2,
    eRoleSelectionForeground = 3,
    eRoleDye = 4,
    eRoleBackgroundBorder = 5,
    eRoleForegroundBorder = 6,
    eRoleCount = 7,
};

// Font alignment bits of an alignment word; the comparison is exact.
int32_t getHorizontalAlignment(const std::string& word);
int32_t getVerticalAlignment(const std::string& word);

class DrawingCache {
public:
    template <typename V> using tList = std::vector<std::pair<StateSelector, V>>;
    using tTag = std::pair<zq::symbol, eRole>;

    // In the order the cache rebuilds them.
    static const std::array<tTag, eRoleCount> s_ColorTags;
    static const std::array<tTag, eRoleCount> s_ColorPaletteTags;

    explicit DrawingCache(const Widget& widget);
    DrawingCache(const DrawingCache&) = delete;
    DrawingCache& operator=(const DrawingCache&) = delete;

    void rebuildCache();

    // A border asks the background role for its background-border colour and every other role
    // for its foreground-border colour. A palette number other than 0 takes the colour from the
    // root widget's "palette<number>-color<index>", the widget's own colour as fallback.
    uint32_t getColor(eRole role, bool border, unsigned long paletteIndex) const;
    // Never null while the resource manager has its default font.
    const APX::Font* getFont() const;
    int32_t getHorizontalAlignment() const;
    int32_t getVerticalAlignment() const;
    const LazyPicture& getPicture() const;
    int32_t getAnimationIndex() const;
    const LazyPicture& getDyeMaskPicture() const;
    int32_t getDyeMaskAnimationIndex() const;
    const FND::Point& getPictureDisplacement() const;
    const FND::Point& getTextDisplacement() const;
    bool getPictureIncludesMargin() const;

private:
    const Widget& m_widget;
    std::array<tList<uint32_t>, eRoleCount> m_colors;
    std::array<tList<int32_t>, eRoleCount> m_palettes;
    tList<const APX::Font*> m_fonts;
    const APX::Font* m_defaultFont;
    tList<int32_t> m_horizontalAlignments;
    tList<int32_t> m_verticalAlignments;
    tList<LazyPicture> m_pictures;
    tList<int32_t> m_animationIndices;
    tList<LazyPicture> m_dyeMaskPictures;
    tList<int32_t> m_dyeMaskAnimationIndices;
    tList<FND::Point> m_pictureDisplacements;
    tList<FND::Point> m_textDisplacements;
    tList<bool> m_pictureIncludesMargin;
};

} // namespace ZQ::WDG
