// Standard cursors by their CSS names from the display's cursor theme; X11 has no process-wide
// cursor, so the system cursor is the cursor of our window under the pointer.

#include "Linux/PlatformImage.h"
#include "Linux/PointerWarp.h"
#include "Linux/ScreenCoordinates.h"
#include "zq/apx/CursorManager.h"
#include "zq/apx/Picture.h"

#include <gdk/gdk.h>

#include <optional>

namespace ZQ::APX {

namespace {

constexpr int kInvisibleCursor = 12;

// Indexed by standard cursor number. The null entry is number 12, kInvisibleCursor, which has no
// theme name and is built by hand.
constexpr const char* kCursorNames[CursorManager::kStdCursorCount] = {
    "default",   "crosshair", "grab",      "text",      "not-allowed", "crosshair",
    "crosshair", "ns-resize", "crosshair", "ew-resize", "n-resize",    "default",
    nullptr,     "pointer",   "grabbing",  "copy",      "alias",
};

// Draws nothing because the 16 x 16 picture has an alpha channel and is cleared to 0. The cursor
// keeps what it needs of the surface, so our reference can go at once.
GdkCursor* invisibleCursor(GdkDisplay* display)
{
    Picture picture;
    picture.setSize(16, 16, true);
    picture.setAlphaChannel(true);
    picture.clear(0);
    cairo_surface_t* image = DETAIL::createSurfaceFromPicture(picture, false);
    GdkCursor* cursor = gdk_cursor_new_from_surface(display, image, 0, 0);
    cairo_surface_destroy(image);
    return cursor;
}

// Null when there is no display, no seat or no pointer, so callers need to test just the result.
GdkDevice* pointerDevice(GdkDisplay* display)
{
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

// The root position of the last warp whose motion event has not been seen yet; a newer warp
// replaces it.
std::optional<std::pair<int, int>> s_pendingWarp;

} // namespace

void CursorManager::registerDefaultCursors()
{
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr)
        return;
    for (int i = 0; i < kStdCursorCount; ++i) {
        GdkCursor* cursor = kCursorNames[i] ? gdk_cursor_new_from_name(display, kCursorNames[i]) : nullptr;
        // A theme without the name still gets a visible cursor.
        if (cursor == nullptr && i != kInvisibleCursor)
            cursor = gdk_cursor_new_for_display(display, GDK_LEFT_PTR);
        s_hStdCursors[i] = cursor;
    }
    s_hStdCursors[kInvisibleCursor] = invisibleCursor(display);
}

void CursorManager::destroyDefaultCursors()
{
    // Our references to the theme's cursors go too, since the table is rebuilt at the next start.
    for (void*& cursor : s_hStdCursors) {
        releaseCursor(cursor);
        cursor = nullptr;
    }
}

void CursorManager::releaseCursor(void* cursor)
{
    if (cursor != nullptr)
        g_object_unref(cursor);
}

// Does nothing when the pointer is over no window of ours. The window takes its own reference, so
// the caller still owns the cursor it passed.
void CursorManager::setSystemCursor(void* cursor)
{
    GdkDevice* pointer = pointerDevice(gdk_display_get_default());
    GdkWindow* under = pointer ? gdk_device_get_window_at_position(pointer, nullptr, nullptr) : nullptr;
    if (under != nullptr)
        gdk_window_set_cursor(under, static_cast<GdkCursor*>(cursor));
}

// A null cursor makes the window use its parent's cursor again.
void CursorManager::resetSystemCursor()
{
    setSystemCursor(nullptr);
}

void CursorManager::setCursorPos(const ZQ::FND::Point& position)
{
    GdkDisplay* display = gdk_display_get_default();
    GdkDevice* pointer = pointerDevice(display);
    if (pointer == nullptr)
        return;
    const ZQ::FND::Point root = COCOA::rootFromScreen(position);
    // Noted before the warp, so that the motion event it causes finds the position waiting in
    // takeWarpMotion().
    COCOA::notePointerWarp(root.x, root.y);
    gdk_device_warp(pointer, gdk_display_get_default_screen(display), root.x, root.y);
}

namespace COCOA {

void notePointerWarp(int rootX, int rootY)
{
    s_pendingWarp = std::make_pair(rootX, rootY);
}

// Tells a motion caused by our own warp from one made by the user, once per warp. After a warp to
// (300, 200), a motion at (299, 200) returns false and leaves the note; one at (300, 200) returns
// true and clears it, so a second one there returns false.
bool takeWarpMotion(int rootX, int rootY)
{
    if (!s_pendingWarp || s_pendingWarp->first != rootX || s_pendingWarp->second != rootY)
        return false;
    s_pendingWarp.reset();
    return true;
}

} // namespace COCOA

} // namespace ZQ::APX
