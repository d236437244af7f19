#pragma once
// Between X root-window pixels and the framework's screen coordinates (origin at the first
// monitor's top-left corner, y downwards). Windows, cursors and displays all convert here.

#include "zq/fnd/Rect.h"

namespace ZQ::APX::COCOA {

FND::Point screenFromRoot(int rootX, int rootY);
FND::Point rootFromScreen(const FND::Point& point);

} // namespace ZQ::APX::COCOA
