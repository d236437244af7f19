/*
 * Builds the GTK top-level window for a creation record: the style bits choose decoration, type
 * hint and level, the flags tell which of position, size and title were given, and a vertical box
 * holds the view. createWindow makes the window first and the view second, and attaches them to
 * the implementation only when both exist. The menu bar, the signals and the content size follow,
 * because they work on what was attached. The created event goes out last, so its handlers find a
 * window that is set up.
 */
#include "Linux/WindowImpl.h"

#include "Linux/ScreenCoordinates.h"
#include "Linux/View.h"
#include "Linux/WindowMenuBar.h"
#include "zq/apx/EventCodes.h"

namespace ZQ::APX::COCOA {

namespace {

using CreateData = WindowBase::CreateData;

constexpr int kDefaultWidth = 400;
constexpr int kDefaultHeight = 300;
constexpr int kDefaultPosition = 100;

GType windowType(WindowImplBase::eWindowClass windowClass)
{
    ZQ::FND::OBJC::Class type = WindowClasses::s_window;
    if (windowClass == WindowImplBase::ePanel)
        type = WindowClasses::s_panel;
    else if (windowClass == WindowImplBase::eOverlayPanel)
        type = WindowClasses::s_overlayPanel;
    // A utility window has no type of its own here and gets s_window; a type that is still 0 falls
    // back to the plain GTK window.
    return type != 0 ? GType(type) : GTK_TYPE_WINDOW;
}

void applyStyle(GtkWindow* window, uint32_t style, WindowImplBase::eWindowClass windowClass)
{
    const bool utility = windowClass == WindowImplBase::eUtilityWindow;
    const bool panel = windowClass == WindowImplBase::ePanel || windowClass == WindowImplBase::eOverlayPanel;
    const bool bare = style & (CreateData::eNoTitleBar | CreateData::eBorderless);
    // The two kinds read opposite bits: a utility window is closable only if eUtilityClosable asks
    // for it, any other window unless eNoCloseButton forbids it.
    const bool deletable =
        utility ? (style & CreateData::eUtilityClosable) : !(style & CreateData::eNoCloseButton);
    // With neither bit set a utility window is fixed and any other resizable; with both set,
    // eResizable wins.
    const bool resizable = utility ? (style & CreateData::eResizable)
                                   : (style & CreateData::eResizable) || !(style & CreateData::eFixedSize);
    gtk_window_set_decorated(window, !bare);
    gtk_window_set_deletable(window, deletable);
    gtk_window_set_resizable(window, resizable);
    if (utility || panel)
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_UTILITY);
    if (style & CreateData::eNonActivating)
        gtk_window_set_accept_focus(window, FALSE);
}

// Before the window maps, so that the window manager knows the limits from the start.
void onWindowRealized(GtkWidget*, gpointer view)
{
    // The signal carries the view, so the implementation is looked up when the window realizes and
    // may be gone by then.
    if (WindowImplBase* impl = View::getImpl(static_cast<GtkWidget*>(view)))
        impl->applySizeLimits();
}

} // namespace

int WindowImpl::levelFor(uint32_t style, eWindowClass windowClass)
{
    int level = 0;
    // eRaisedLevel counts only together with a panel class or eFloating: eFloating alone gives 3,
    // both give 101, eRaisedLevel alone stays 0.
    if (windowClass == ePanel || windowClass == eOverlayPanel || (style & CreateData::eFloating))
        level = (style & CreateData::eRaisedLevel) ? 101 : 3;
    if (style & CreateData::eScreenSaverLevel)
        level = 1000;
    return level;
}

void WindowImpl::createWindow(const CreateData& data, eWindowClass windowClass)
{
    // Without a display there is nothing to make a window on; the implementation stays empty.
    if (gdk_display_get_default() == nullptr)
        return;
    const uint32_t style = data.m_nStyle;
    const bool sizeGiven = data.m_nFlags & CreateData::eSizeGiven;
    const ZQ::FND::Point size =
        sizeGiven ? ZQ::FND::Point{data.m_rect.right - data.m_rect.left, data.m_rect.bottom - data.m_rect.top}
                  : ZQ::FND::Point{kDefaultWidth, kDefaultHeight};
    if (m_owner.isAutoDelete())
        setDeleteWindowObject(true);

    auto* window = GTK_WINDOW(g_object_new(windowType(windowClass), "type", GTK_WINDOW_TOPLEVEL, nullptr));
    if (window == nullptr)
        return;
    applyStyle(window, style, windowClass);
    m_bPanel = windowClass == ePanel || windowClass == eOverlayPanel;
    m_nLevel = levelFor(style, windowClass);
    // GTK knows a single "above" state, so 3, 101 and 1000 look the same to the window manager;
    // the number itself lives on in m_nLevel.
    if (m_nLevel > 0)
        gtk_window_set_keep_above(window, TRUE);

    const bool positionGiven = data.m_nFlags & CreateData::ePositionGiven;
    // Position and size default separately: a rectangle 0, 0, 640, 480 with only eSizeGiven makes
    // a 640 x 480 window at 100, 100.
    const ZQ::FND::Point position{positionGiven ? data.m_rect.left : kDefaultPosition,
                                  positionGiven ? data.m_rect.top : kDefaultPosition};
    // North-west gravity: the position is the frame's top-left corner, as the window manager sees it.
    gtk_window_set_gravity(window, GDK_GRAVITY_NORTH_WEST);
    const ZQ::FND::Point root = rootFromScreen(position);
    gtk_window_move(window, root.x, root.y);

    if (style & CreateData::eClearBackground) {
        // The visual has to be chosen before the window is realized; a screen without an RGBA
        // visual leaves the default one.
        if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(GTK_WIDGET(window))))
            gtk_widget_set_visual(GTK_WIDGET(window), visual);
        gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
        m_owner.setAlphaBlending(true);
    }
    if (data.m_nFlags & CreateData::eTitleGiven)
        gtk_window_set_title(window, data.getTitle());

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_widget_show(box);
    GtkWidget* view = View::createWithImplAndSize(this, size.x, size.y);
    if (view == nullptr) {
        // Nothing is attached yet, so the destructor would not find this window; it has to be
        // destroyed here.
        gtk_widget_destroy(GTK_WIDGET(window));
        return;
    }
    gtk_box_pack_end(GTK_BOX(box), view, TRUE, TRUE, 0);
    gtk_widget_show(view);
    attach(view, window, GTK_BOX(box));
    attachMenuBar(window, GTK_BOX(box));
    View::connectWindow(view, window);
    g_signal_connect(window, "realize", G_CALLBACK(onWindowRealized), view);
    setRequestedContent({position.x, position.y, position.x + size.x, position.y + size.y});
    // Needs the attached box with its menu bar, whose height is added to that of the content.
    applyContentSize(size);
    sendEvent(eEventWindowCreated, nullptr, false);
}

} // namespace ZQ::APX::COCOA
