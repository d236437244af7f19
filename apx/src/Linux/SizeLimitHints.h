#pragma once
// A window's answer to the size-limits query (1000010) as GTK geometry hints: on X11 the window
// manager resizes the window, and the hints are how it learns the limits.

#include "zq/apx/EventRecords.h"

#include <gdk/gdk.h>

namespace ZQ::APX::COCOA {

struct SizeLimitHints {
    GdkWindowHints mask = GdkWindowHints(0); // none: no limits of ours
    GdkGeometry geometry{};                  // only the minimum and maximum sizes are set

    bool operator==(const SizeLimitHints& other) const;
    bool operator!=(const SizeLimitHints& other) const { return !(*this == other); }
};

// The answer limits the content size; the top-level window is `above` pixels taller (the menu
// bar). A maximum below the minimum wins, since it is applied last; a limit below one pixel is one.
SizeLimitHints sizeLimitHints(const SizeLimitsEventData& answer, int above);

} // namespace ZQ::APX::COCOA
