#include "Linux/ScreenCoordinates.h"

#include "Window/PlatformWindow.h"

#include <gdk/gdk.h>

#include <algorithm>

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

namespace ZQ::APX::DETAIL {

ZQ::FND::Rect displayBounds()
{
    GdkDisplay* display = gdk_display_get_default();
    const int count = display ? gdk_display_get_n_monitors(display) : 0;
    ZQ::FND::Rect bounds;
    for (int i = 0; i < count; ++i) {
        GdkRectangle area;
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
        const ZQ::FND::Point topLeft = COCOA::screenFromRoot(area.x, area.y);
        const ZQ::FND::Rect monitor{topLeft.x, topLeft.y, topLeft.x + area.width, topLeft.y + area.height};
        if (i == 0) {
            bounds = monitor;
            continue;
        }
        bounds.left = std::min(bounds.left, monitor.left);
        bounds.top = std::min(bounds.top, monitor.top);
        bounds.right = std::max(bounds.right, monitor.right);
        bounds.bottom = std::max(bounds.bottom, monitor.bottom);
    }
    return bounds;
}

} // namespace ZQ::APX::DETAIL
