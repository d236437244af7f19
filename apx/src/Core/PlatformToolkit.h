#pragma once

namespace ZQ::APX::DETAIL {

// Starts the windowing toolkit on X11; true when a display could be opened. Later calls only
// report whether there is one.
bool startPlatformToolkit();

} // namespace ZQ::APX::DETAIL
