/*
 * Carries out a framework window's requests on its GTK window and view, either of which may be
 * missing. A new size goes from setRect through applyContentSize to GTK and comes back through
 * onAllocated, which renews the size limits and sends the size event. Until that first allocation
 * getRect answers with m_requested instead of measured geometry. Callers use screen coordinates,
 * which are converted to and from GTK's root coordinates at the GTK calls. destroy ends in
 * onViewDestroyed, which deletes the implementation, so neither may be followed by any use of it.
 */
#include "Linux/WindowImplBase.h"

#include "Linux/ScreenCoordinates.h"
#include "Linux/View.h"
#include "Linux/WindowMenuBar.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/WindowBase.h"

namespace ZQ::APX::COCOA {

namespace {

bool hasState(GdkWindowState state, GdkWindowState bit)
{
    return (state & bit) != 0;
}

// Everything in the content box but the view: the menu bar.
int heightAboveView(GtkBox* box, GtkWidget* view)
{
    int height = 0;
    GList* children = gtk_container_get_children(GTK_CONTAINER(box));
    for (GList* child = children; child != nullptr; child = child->next) {
        auto* widget = static_cast<GtkWidget*>(child->data);
        // A hidden child takes no room in the box, so a hidden menu bar adds nothing.
        if (widget == view || !gtk_widget_get_visible(widget))
            continue;
        int natural = 0;
        gtk_widget_get_preferred_height(widget, nullptr, &natural);
        height += natural;
    }
    // The list belongs to the caller, the widgets in it to the container.
    g_list_free(children);
    return height;
}

// The decoration a window manager puts around the window (_NET_FRAME_EXTENTS: left, right, top,
// bottom); none without one.
ZQ::FND::Rect windowManagerFrameExtents(GdkWindow* toplevel)
{
    GdkAtom type = GDK_NONE;
    gint format = 0;
    gint length = 0;
    guchar* data = nullptr;
    ZQ::FND::Rect extents;
    // The length asked for counts 32-bit items, 16 bytes, but the length returned counts longs: 32
    // bytes where a long has 8. A shorter or differently formatted answer leaves the extents at
    // their default.
    if (gdk_property_get(toplevel, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                         gdk_atom_intern_static_string("CARDINAL"), 0, 4 * 4, FALSE, &type, &format, &length,
                         &data) &&
        format == 32 && length >= int(4 * sizeof(long))) {
        // GDK hands 32-bit properties over as longs.
        const auto* values = reinterpret_cast<const long*>(data);
        // The property's order differs from the rectangle's: 1, 2, 30, 4 becomes left 1, top 30,
        // right 2, bottom 4.
        extents = {int(values[0]), int(values[2]), int(values[1]), int(values[3])};
    }
    // Also reached when the property was read but turned down; g_free accepts null.
    g_free(data);
    return extents;
}

} // namespace

WindowImplBase::WindowImplBase(WindowBase& owner)
    : DETAIL::WindowImpl(owner), m_pDC(std::make_unique<DeviceContext>(0, 0))
{
}

WindowImplBase::~WindowImplBase()
{
    // Nothing may reach the owner from here on, so the view goes first.
    if (m_view != nullptr)
        View::detachImpl(m_view);
    // destroy and onViewDestroyed clear both members before they delete the object, so this runs
    // only when it is deleted in another way.
    if (m_window != nullptr) {
        detachMenuBar(m_window);
        gtk_widget_destroy(GTK_WIDGET(m_window));
    }
}

void WindowImplBase::attach(GtkWidget* view, GtkWindow* window, GtkBox* box)
{
    m_view = view;
    m_window = window;
    m_box = box;
}

bool WindowImplBase::isVisible() const
{
    // A hidden window decides at once; otherwise the view answers, and without a view the mere
    // presence of a window.
    if (m_window != nullptr && !gtk_widget_get_visible(GTK_WIDGET(m_window)))
        return false;
    if (m_view != nullptr)
        return gtk_widget_get_visible(m_view);
    return m_window != nullptr;
}

void WindowImplBase::setTitle(const char* utf8)
{
    if (m_window != nullptr)
        gtk_window_set_title(m_window, utf8 ? utf8 : "");
}

void WindowImplBase::setCursor(void* platformCursor)
{
    // Stored even while the view is unrealized and has no GdkWindow to set it on. Null makes the
    // view's window use its parent's cursor.
    m_cursor = platformCursor;
    if (GdkWindow* window = m_view ? gtk_widget_get_window(m_view) : nullptr)
        gdk_window_set_cursor(window, static_cast<GdkCursor*>(platformCursor));
}

void WindowImplBase::resetCursor()
{
    setCursor(nullptr);
}

void WindowImplBase::show(bool visible)
{
    if (m_window == nullptr)
        return;
    if (!visible) {
        gtk_widget_hide(GTK_WIDGET(m_window));
        return;
    }
    gtk_widget_show(GTK_WIDGET(m_window));
    // Showing a window that is already visible does nothing in GTK, so the raise is what brings it
    // forward.
    if (GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(m_window)))
        gdk_window_raise(window);
}

void WindowImplBase::activate()
{
    if (m_window != nullptr)
        gtk_window_present(m_window);
}

void WindowImplBase::destroy()
{
    // Sent while view and window are still attached, so that handlers can query them.
    sendEvent(eEventWindowDestroyed, nullptr, false);
    GtkWindow* window = m_window;
    if (m_view != nullptr)
        View::detachImpl(m_view);
    // Destroying the widget runs signal handlers, so the members are cleared first and only the
    // local still names the window.
    m_view = nullptr;
    m_window = nullptr;
    if (window != nullptr) {
        detachMenuBar(window);
        gtk_widget_destroy(GTK_WIDGET(window));
    }
    onViewDestroyed();
}

void WindowImplBase::onViewDestroyed()
{
    // Owner and flag are read up front, because the owner is told and possibly deleted before this
    // object goes. The object must have come from new.
    WindowBase& owner = m_owner;
    const bool deleteOwner = m_bDeleteWindowObject;
    m_view = nullptr;
    m_window = nullptr;
    owner.onImplDestroyed();
    if (deleteOwner)
        delete &owner;
    delete this;
}

void WindowImplBase::minimize()
{
    if (m_window != nullptr)
        gtk_window_iconify(m_window);
}

void WindowImplBase::normalSize()
{
    // Undoes minimizing only; a maximized window stays maximized.
    if (m_window != nullptr && isMinimized())
        gtk_window_deiconify(m_window);
}

void WindowImplBase::idealSize()
{
    // The ideal size is GTK's maximized state. A minimized window is left alone, and a second call
    // does not toggle back.
    if (m_window != nullptr && !isMinimized() && !hasState(m_windowState, GDK_WINDOW_STATE_MAXIMIZED))
        gtk_window_maximize(m_window);
}

bool WindowImplBase::isMinimized() const
{
    return hasState(m_windowState, GDK_WINDOW_STATE_ICONIFIED);
}

bool WindowImplBase::isNormalSize() const
{
    // Maximized counts as normal too, as does having no window.
    return m_window == nullptr || !isMinimized();
}

bool WindowImplBase::isIdealSize() const
{
    if (m_window == nullptr)
        return DETAIL::WindowImpl::isIdealSize();
    return hasState(m_windowState, GDK_WINDOW_STATE_MAXIMIZED);
}

void WindowImplBase::invalidate()
{
    if (m_view != nullptr)
        gtk_widget_queue_draw(m_view);
}

void WindowImplBase::invalidateRect(const ZQ::FND::Rect& rect)
{
    // Right and bottom are exclusive: 10, 10, 30, 20 redraws 20 x 10 pixels of the view.
    if (m_view != nullptr)
        gtk_widget_queue_draw_area(m_view, rect.left, rect.top, rect.right - rect.left,
                                   rect.bottom - rect.top);
}

void WindowImplBase::update()
{
    GdkWindow* window = m_view ? gtk_widget_get_window(m_view) : nullptr;
    if (window == nullptr)
        return;
    // Paints the pending areas now, children included, instead of with the next frame. GTK 3 marks
    // the call deprecated, hence the silenced warning.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_process_updates(window, TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

void WindowImplBase::getRect(ZQ::FND::Rect& rect, bool content) const
{
    rect = ZQ::FND::Rect();
    if (m_view == nullptr && m_window == nullptr)
        return;
    GdkWindow* viewWindow = m_view ? gtk_widget_get_window(m_view) : nullptr;
    if (!m_bAllocated || viewWindow == nullptr) {
        // Before the view is measured, frame and content answer what was asked for.
        rect = m_requested;
        return;
    }
    // A view without a window of its own has no frame, so both questions get the content
    // rectangle.
    if (content || m_window == nullptr) {
        int x = 0;
        int y = 0;
        gdk_window_get_origin(viewWindow, &x, &y);
        const ZQ::FND::Point topLeft = screenFromRoot(x, y);
        rect = {topLeft.x, topLeft.y, topLeft.x + gtk_widget_get_allocated_width(m_view),
                topLeft.y + gtk_widget_get_allocated_height(m_view)};
        return;
    }
    GdkWindow* toplevel = gtk_widget_get_window(GTK_WIDGET(m_window));
    int x = 0;
    int y = 0;
    gdk_window_get_origin(toplevel, &x, &y);
    const ZQ::FND::Point topLeft = screenFromRoot(x, y);
    // The GdkWindow lies inside the decoration, so the extents are added outwards: 400 x 300 at
    // 100, 130 with extents 1, 30, 1, 1 gives the frame 99, 100, 501, 431.
    const ZQ::FND::Rect extents = windowManagerFrameExtents(toplevel);
    rect = {topLeft.x - extents.left, topLeft.y - extents.top,
            topLeft.x + gdk_window_get_width(toplevel) + extents.right,
            topLeft.y + gdk_window_get_height(toplevel) + extents.bottom};
}

// The top inset covers the title bar and the menu bar together. Before the first allocation both
// rectangles are m_requested and the insets come out as 0.
ZQ::FND::Rect WindowImplBase::frameInsets() const
{
    ZQ::FND::Rect frame;
    ZQ::FND::Rect content;
    getRect(frame, false);
    getRect(content, true);
    return {content.left - frame.left, content.top - frame.top, frame.right - content.right,
            frame.bottom - content.bottom};
}

void WindowImplBase::applyContentSize(const ZQ::FND::Point& size)
{
    if (m_view == nullptr)
        return;
    if (m_window == nullptr || !gtk_window_get_resizable(m_window)) {
        // GTK sizes a fixed window by what its children request, so the view has to request the
        // full size.
        gtk_widget_set_size_request(m_view, size.x, size.y);
        return;
    }
    // A larger request would become the minimum and keep the user from shrinking the window.
    gtk_widget_set_size_request(m_view, 1, 1);
    // GTK's size spans the whole box: content 300 high under a 25-pixel menu bar needs 325.
    gtk_window_resize(m_window, size.x, size.y + (m_box ? heightAboveView(m_box, m_view) : 0));
}

void WindowImplBase::setRect(const ZQ::FND::Rect& rect, bool content)
{
    if (m_view == nullptr)
        return;
    // Measured before the resize below. A frame 0, 0, 500, 400 with insets 1, 55, 1, 1 leaves the
    // content 1, 55, 499, 399, which is 498 x 344.
    const ZQ::FND::Rect insets = frameInsets();
    const ZQ::FND::Rect inner = content
                                    ? rect
                                    : ZQ::FND::Rect{rect.left + insets.left, rect.top + insets.top,
                                                    rect.right - insets.right, rect.bottom - insets.bottom};
    const ZQ::FND::Point size{inner.right - inner.left, inner.bottom - inner.top};
    applyContentSize(size);
    if (m_window == nullptr)
        return;
    // The window is moved by its frame corner, so a content rectangle has the insets taken off
    // again.
    const ZQ::FND::Point frameTopLeft{inner.left - insets.left, inner.top - insets.top};
    const ZQ::FND::Point root = rootFromScreen(frameTopLeft);
    gtk_window_move(m_window, root.x, root.y);
    if (!m_bAllocated)
        m_requested = {frameTopLeft.x, frameTopLeft.y, frameTopLeft.x + size.x, frameTopLeft.y + size.y};
}

void WindowImplBase::getState(WindowState& state)
{
    if (m_window == nullptr)
        return;
    // Minimized is tested first, since GTK may still call an iconified window visible.
    state.m_eShowState = isMinimized() ? WindowState::eMinimised
                         : isVisible() ? WindowState::eVisible
                                       : WindowState::eHidden;
    ZQ::FND::Rect frame;
    ZQ::FND::Rect content;
    getRect(frame, false);
    getRect(content, true);
    // The position is the frame's and the size is the content's; restoreState hands them back with
    // the same meaning.
    state.m_position = {frame.left, frame.top};
    state.m_size = {content.right - content.left, content.bottom - content.top};
    // Panels come first because levelFor can give them level 3 as well.
    state.m_eKind = m_bPanel        ? WindowState::ePanel
                    : m_nLevel == 3 ? WindowState::eFloating
                                    : WindowState::eOrdinary;
}

void WindowImplBase::restoreState(const WindowState& state)
{
    if (m_window == nullptr)
        return;
    // A size the check turned down comes back as 0 x 0, which keeps the current size.
    const WindowState checked = WindowBase::fixupWindowState(state);
    if (checked.m_size.x > 0 && checked.m_size.y > 0)
        setSize({checked.m_size.x, checked.m_size.y}, true);
    // A coordinate below -9999 means no position: the window stays where it is.
    if (state.m_position.x >= -9999 && state.m_position.y >= -9999)
        setPosition({state.m_position.x, state.m_position.y}, false);
    // A hidden window still gets its size and position first, ready for the next show.
    if (state.m_eShowState == WindowState::eHidden) {
        gtk_widget_hide(GTK_WIDGET(m_window));
        return;
    }
    if (!isVisible())
        gtk_widget_show(GTK_WIDGET(m_window));
    if (state.m_eShowState == WindowState::eMinimised)
        gtk_window_iconify(m_window);
}

void WindowImplBase::toScreen(ZQ::FND::Point& point) const
{
    // Without a view the point is left as it is, which the rectangle version and fromScreen
    // inherit.
    if (m_view == nullptr)
        return;
    ZQ::FND::Rect content;
    getRect(content, true);
    point.x += content.left;
    point.y += content.top;
}

void WindowImplBase::toScreen(ZQ::FND::Rect& rect) const
{
    // Converting the origin yields the offset for all four edges, so the size is kept.
    ZQ::FND::Point offset;
    toScreen(offset);
    rect.left += offset.x;
    rect.right += offset.x;
    rect.top += offset.y;
    rect.bottom += offset.y;
}

void WindowImplBase::fromScreen(ZQ::FND::Point& point) const
{
    // The inverse of toScreen: with the content at 100, 120 the screen point 130, 150 becomes 30,
    // 30.
    ZQ::FND::Point origin;
    toScreen(origin);
    point.x -= origin.x;
    point.y -= origin.y;
}

void WindowImplBase::setKeyFocus()
{
    if (m_window != nullptr)
        gtk_window_present(m_window);
    // Grabbing focus only picks the widget within its window; keys arrive once the window itself
    // is active, hence the present before it.
    if (m_view != nullptr)
        gtk_widget_grab_focus(m_view);
}

void WindowImplBase::startRelativeMouseMove()
{
    m_bRelativeMouseMode = true;
    if (m_view != nullptr)
        View::dropPendingMouseDelta(m_view);
}

void WindowImplBase::textInputResetMarkedRange()
{
    if (m_view != nullptr)
        View::resetInputMethod(m_view);
}

DeviceContext* WindowImplBase::attachDCTo(cairo_t* context)
{
    // The device context stays owned here and is reused; each attach needs a detachDC before the
    // cairo context goes away.
    m_pDC->attachOSHandle(context);
    return m_pDC.get();
}

void WindowImplBase::detachDC()
{
    m_pDC->detachOSHandle();
}

void WindowImplBase::onAllocated()
{
    // Set before the events below, so that a handler calling getRect gets measured values.
    m_bAllocated = true;
    const ZQ::FND::Point size{gtk_widget_get_allocated_width(m_view),
                              gtk_widget_get_allocated_height(m_view)};
    // GTK also allocates without a change of size; such calls end here and send nothing.
    if (size.x == m_lastAllocatedSize.x && size.y == m_lastAllocatedSize.y)
        return;
    m_lastAllocatedSize = size;
    applySizeLimits();
    SizeChangedEventData record;
    sendEvent(eEventWindowSizeChanged, &record, false);
}

void WindowImplBase::applySizeLimits()
{
    // A fixed window is held by its view's size request and needs no limits.
    if (m_window == nullptr || !gtk_window_get_resizable(m_window))
        return;
    SizeLimitsEventData answer;
    // An unanswered event gives default hints, which lift limits set earlier. The menu bar's
    // height goes in because GTK's limits apply to the whole window.
    const SizeLimitHints hints = sendEvent(eEventWindowSizeLimits, &answer, false)
                                     ? sizeLimitHints(answer, m_box ? heightAboveView(m_box, m_view) : 0)
                                     : SizeLimitHints();
    // Setting hints makes GTK lay out the window again, which leads back to onAllocated, so equal
    // hints are not set twice.
    if (hints == m_sizeLimits)
        return;
    m_sizeLimits = hints;
    // GTK takes a non-const pointer, hence the copy.
    GdkGeometry geometry = hints.geometry;
    gtk_window_set_geometry_hints(m_window, nullptr, hints.mask != 0 ? &geometry : nullptr, hints.mask);
}

} // namespace ZQ::APX::COCOA
