/*
 * Turns the property names and keyword values of stylesheets into symbols during static
 * initialization, so that lookups can pass a ready symbol instead of text.
 * Widget::getFontProperty, for one, hands properties::font to getStyleProperty, which asks the
 * sheet's cache for it. The quoted text is what a sheet has to contain, and the C++ name beside it
 * is free to differ. Code that runs during the static initialization of another source file can't
 * count on these objects being built yet.
 */
#include "zq/wdg/PropertyNames.h"

#include <string>

namespace ZQ::WDG {

namespace {
// The literal goes through a std::string, so text must be non-null and zero-terminated.
zq::symbol name(const char* text)
{
    return zq::symbol(std::string(text));
}
} // namespace

namespace properties {

// Spellings mix hyphens, underscores and inner capitals, as in max-width, has_title and isChecked.
// They have to stay as they are: the grammar takes a declaration's name as written, so max_width
// in a sheet would not be max-width.
const zq::symbol drawForeground = name("draw_foreground");
const zq::symbol font = name("font");
const zq::symbol height = name("height");
const zq::symbol maxHeight = name("max-height");
const zq::symbol maxWidth = name("max-width");
const zq::symbol minHeight = name("min-height");
const zq::symbol minWidth = name("min-width");
const zq::symbol picture = name("picture");
// Has the same text as pictureIncludesMargin, so both ask for one property.
const zq::symbol pictureIncludeMargin = name("picture-includes-margin");
const zq::symbol pictureIncludesMargin = name("picture-includes-margin");
const zq::symbol width = name("width");
const zq::symbol x = name("x");
const zq::symbol y = name("y");
const zq::symbol zIndex = name("z-index");
const zq::symbol animationIndex = name("animation-index");
const zq::symbol dyeMaskAnimationIndex = name("dye-mask-animation-index");
const zq::symbol dyeMaskPicture = name("dye-mask-picture");
const zq::symbol horizontalAlignment = name("horizontal-alignment");
const zq::symbol pictureDisplacement = name("picture-displacement");
const zq::symbol textDisplacement = name("text-displacement");
const zq::symbol verticalAlignment = name("vertical-alignment");
const zq::symbol animationsForRange = name("animations_for_range");
const zq::symbol betweenRows = name("between_rows");
const zq::symbol cancelable = name("cancelable");
const zq::symbol checkstate = name("checkstate");
const zq::symbol color = name("color");
const zq::symbol cursorWidth = name("cursor-width");
const zq::symbol enabled = name("enabled");
const zq::symbol hasFocus = name("HasFocus");
const zq::symbol hasMinimumSize = name("HasMinimumSize");
const zq::symbol hasTitle = name("has_title");
const zq::symbol hasValue = name("has_value");
const zq::symbol isActive = name("isActive");
const zq::symbol isChecked = name("isChecked");
const zq::symbol isHorizontal = name("isHorizontal");
const zq::symbol isInput = name("isInput");
const zq::symbol isSeparator = name("isSeparator");
const zq::symbol isSubMenu = name("isSubMenu");
const zq::symbol lineSpacing = name("line-spacing");
const zq::symbol menuOffsetX = name("menu-offset-x");
const zq::symbol menuOffsetY = name("menu-offset-y");
const zq::symbol moveBorder = name("move-border");
const zq::symbol moveBorderBottom = name("move-border-bottom");
const zq::symbol moveBorderLeft = name("move-border-left");
const zq::symbol moveBorderRight = name("move-border-right");
const zq::symbol moveBorderTop = name("move-border-top");
const zq::symbol row = name("row");
const zq::symbol spacing = name("spacing");
const zq::symbol state = name("state");
const zq::symbol submenuDelay = name("submenu-delay");
const zq::symbol layout = name("layout");
const zq::symbol direction = name("direction");
const zq::symbol verticalContentAlignment = name("vertical-content-alignment");
const zq::symbol horizontalContentAlignment = name("horizontal-content-alignment");

namespace values {
// Words that a sheet gives as values. The namespace of their own is needed because row is both a
// property name and a value.
const zq::symbol auto_ = name("auto");
const zq::symbol bottom = name("bottom");
const zq::symbol center = name("center");
const zq::symbol column = name("column");
const zq::symbol left = name("left");
const zq::symbol no = name("no");
const zq::symbol right = name("right");
const zq::symbol row = name("row");
const zq::symbol top = name("top");
} // namespace values

} // namespace properties

namespace Algorithm {
// The five margin names come first and their outer counterparts follow in the same order, so index
// i pairs with i + 5: margin-left is at 1 and outer-margin-left at 6.
const std::array<zq::symbol, 10> s_marginPropertyNames{
    name("margin"),
    name("margin-left"),
    name("margin-right"),
    name("margin-top"),
    name("margin-bottom"),
    name("outer-margin"),
    name("outer-margin-left"),
    name("outer-margin-right"),
    name("outer-margin-top"),
    name("outer-margin-bottom"),
};
} // namespace Algorithm

} // namespace ZQ::WDG
