#pragma once
// The process-wide list of screens, their bounding rectangle and whether they are stacked
// vertically. A screen change is followed, one second later, by a rescan and the application's
// event 10005; each change gets its own rescan.

#include "zq/apx/Display.h"

#include <cstdint>
#include <set>
#include <vector>

namespace ZQ::APX {

class DisplayManager {
public:
    // The first call starts watching the screens and scans them; true when the list is not empty.
    static bool init();
    // Stops watching and cancels the rescans still pending; harmless when not started.
    static void deInit();
    // Rebuilds the list, the bounds and the layout from the screens as they are now.
    static void onDisplayChange();
    static void detectVerticalLayout();

    static std::vector<Display> s_collDisplays;
    // All frames together with (0, 0, 1, 1); zero when there is no screen at all.
    static FND::Rect s_rectDisplayBounds;
    static bool s_bVerticalDisplays;
    static bool s_bInited;

private:
    static void onScreensChanged();
    static void onRescanTimer(uint64_t timer);

    static std::set<uint64_t> s_setPendingTimers;
};

} // namespace ZQ::APX
