#pragma once
// The toolkit's default font (DejaVu Sans), compiled into the program as the "TTFd" resource 1.

namespace ZQ::WDG::DETAIL {

// Registers the compiled-in bytes; harmless when repeated.
void registerDefaultFont();

} // namespace ZQ::WDG::DETAIL
