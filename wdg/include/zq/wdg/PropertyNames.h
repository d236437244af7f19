#pragma once
// The property names and keywords the toolkit compares with, interned once at start-up so that a
// name test is a comparison of two symbols.

#include "zq/fnd/Symbol.h"

#include <array>

namespace ZQ::WDG {

namespace properties {

extern const zq::symbol drawForeground;             // "draw_foreground"
extern const zq::symbol font;                       // "font"
extern const zq::symbol height;                     // "height"
extern const zq::symbol maxHeight;                  // "max-height"
extern const zq::symbol maxWidth;                   // "max-width"
extern const zq::symbol minHeight;                  // "min-height"
extern const zq::symbol minWidth;                   // "min-width"
extern const zq::symbol picture;                    // "picture"
extern const zq::symbol pictureIncludeMargin;       // "picture-includes-margin"
extern const zq::symbol pictureIncludesMargin;      // "picture-includes-margin"
extern const zq::symbol width;                      // "width"
extern const zq::symbol x;                          // "x"
extern const zq::symbol y;                          // "y"
extern const zq::symbol zIndex;                     // "z-index"
extern const zq::symbol animationIndex;             // "animation-index"
extern const zq::symbol dyeMaskAnimationIndex;      // "dye-mask-animation-index"
extern const zq::symbol dyeMaskPicture;             // "dye-mask-picture"
extern const zq::symbol horizontalAlignment;        // "horizontal-alignment"
extern const zq::symbol pictureDisplacement;        // "picture-displacement"
extern const zq::symbol textDisplacement;           // "text-displacement"
extern const zq::symbol verticalAlignment;          // "vertical-alignment"
extern const zq::symbol animationsForRange;         // "animations_for_range"
extern const zq::symbol betweenRows;                // "between_rows"
extern const zq::symbol cancelable;                 // "cancelable"
extern const zq::symbol checkstate;                 // "checkstate"
extern const zq::symbol color;                      // "color"
extern const zq::symbol cursorWidth;                // "cursor-width"
extern const zq::symbol enabled;                    // "enabled"
extern const zq::symbol hasFocus;                   // "HasFocus"
extern const zq::symbol hasMinimumSize;             // "HasMinimumSize"
extern const zq::symbol hasTitle;                   // "has_title"
extern const zq::symbol hasValue;                   // "has_value"
extern const zq::symbol isActive;                   // "isActive"
extern const zq::symbol isChecked;                  // "isChecked"
extern const zq::symbol isHorizontal;               // "isHorizontal"
extern const zq::symbol isInput;                    // "isInput"
extern const zq::symbol isSeparator;                // "isSeparator"
extern const zq::symbol isSubMenu;                  // "isSubMenu"
extern const zq::symbol lineSpacing;                // "line-spacing"
extern const zq::symbol menuOffsetX;                // "menu-offset-x"
extern const zq::symbol menuOffsetY;                // "menu-offset-y"
extern const zq::symbol moveBorder;                 // "move-border"
extern const zq::symbol moveBorderBottom;           // "move-border-bottom"
extern const zq::symbol moveBorderLeft;             // "move-border-left"
extern const zq::symbol moveBorderRight;            // "move-border-right"
extern const zq::symbol moveBorderTop;              // "move-border-top"
extern const zq::symbol row;                        // "row"
extern const zq::symbol spacing;                    // "spacing"
extern const zq::symbol state;                      // "state"
extern const zq::symbol submenuDelay;               // "submenu-delay"
extern const zq::symbol layout;                     // "layout"
extern const zq::symbol direction;                  // "direction"
extern const zq::symbol verticalContentAlignment;   // "vertical-content-alignment"
extern const zq::symbol horizontalContentAlignment; // "horizontal-content-alignment"

namespace values {
extern const zq::symbol auto_;
extern const zq::symbol bottom;
extern const zq::symbol center;
extern const zq::symbol column;
extern const zq::symbol left;
extern const zq::symbol no;
extern const zq::symbol right;
extern const zq::symbol row;
extern const zq::symbol top;
} // namespace values

} // namespace properties

namespace Algorithm {
// "margin" and its four sides, then "outer-margin" and its four sides.
extern const std::array<zq::symbol, 10> s_marginPropertyNames;
} // namespace Algorithm

} // namespace ZQ::WDG
