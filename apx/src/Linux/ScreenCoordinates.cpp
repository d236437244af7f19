#include "Linux/ScreenCoordinates.h"

#include <gdk/gdk.h>

namespace ZQ::APX::COCOA {

namespace {

// The root window's origin when there is no display or no monitor.
FND::Point firstMonitorOrigin()
{
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display ? gdk_display_get_monitor(display, 0) : nullptr;
    if (!monitor)
        return {};
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    return {area.x, area.y};
}

} // namespace

FND::Point screenFromRoot(int rootX, int rootY)
{
    const FND::Point origin = firstMonitorOrigin();
    return {rootX - origin.x, rootY - origin.y};
}

FND::Point rootFromScreen(const FND::Point& point)
{
    const FND::Point origin = firstMonitorOrigin();
    return {point.x + origin.x, point.y + origin.y};
}

} // namespace ZQ::APX::COCOA
