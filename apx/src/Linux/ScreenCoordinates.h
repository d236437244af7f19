#pragma once
// Between X root-window pixels and the framework's screen coordinates (origin at the first
// monitor's top-left corner, y downwards). Every window and cursor conversion goes through here.

#include "zq/fnd/Rect.h"

namespace ZQ::APX::COCOA {

ZQ::FND::Point screenFromRoot(int rootX, int rootY);
ZQ::FND::Point rootFromScreen(const ZQ::FND::Point& point);

} // namespace ZQ::APX::COCOA
