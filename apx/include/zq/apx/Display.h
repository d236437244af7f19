#pragma once
// One screen in the framework's screen coordinates (origin at the first screen's top-left corner,
// y downwards).

#include "zq/fnd/Rect.h"

namespace ZQ::APX {

struct Display {
    FND::Rect frame;
    FND::Rect visibleFrame; // without the panels and docks of the desktop
    bool highResolution = false;
    bool valid = false;

    // Top edges first when the screens are stacked vertically, else left edges.
    struct tSorter {
        bool vertical = false;
        bool operator()(const Display& a, const Display& b) const
        {
            return vertical ? a.frame.top < b.frame.top : a.frame.left < b.frame.left;
        }
    };
};

} // namespace ZQ::APX
