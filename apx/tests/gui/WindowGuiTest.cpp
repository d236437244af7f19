// A real GTK window on the X display: creation with the updater's record, geometry read back,
// XTest input arriving as the framework's events, cursors and pointer warps, the frame a window
// manager adds.

#include "ToplevelXid.h"
#include "zq/apx/AppModule.h"
#include "zq/apx/Application.h"
#include "zq/apx/CursorManager.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/EventRecords.h"
#include "zq/apx/Keys.h"
#include "zq/apx/StandaloneWindow.h"
#include "zq/apx/WindowImpl.h"
#include "zq/testing/MissingTestNeed.h"
#include "zq/testing/XTestDriver.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace ZQ::APX;
using ZQ::FND::Point;
using ZQ::FND::Rect;
using ZQ::Testing::XTestDriver;

namespace {

// Drives a real GTK window with synthetic X input and compares the events that reach it with what
// was sent. The recording window flattens each event into a tSeen entry; a test clears that list,
// injects input, spins the main loop until an expected event or state appears, then reads the
// list. The fixture holds the X driver and the window, sets up GTK, the key tables and the cursors
// once per suite, and destroys a window that is still alive after a test. Tests about the
// application attach one to a module before they open the window. Waiting on a condition that is
// never true just lets time pass, so that an unwanted event would have had its chance to arrive.
struct tSeen {
    unsigned code = 0;
    Point position;
    // Holds the key of a key event, or axis and delta of a wheel event packed into one number.
    uint32_t key = 0;
    bool first = false;
    std::string text;
    eMouseButtonState state = eMouseButtonPressed;
    Point delta; // of a relative move
    int command = 0;
};

// The updater's window as the application makes it, recording what reaches it.
class RecordingWindow : public StandaloneWindow {
public:
    // The event code decides which record the data pointer is cast to, so each cast stands behind
    // a test of the code. Without data the entry keeps its defaults but is still recorded.
    bool onEvent(unsigned code, EventData* data) override
    {
        tSeen seen;
        seen.code = code;
        if (isPointerEvent(code) && data)
            seen.position = static_cast<MouseEventData*>(data)->position;
        if (code == eEventMouseButton && data)
            seen.state = static_cast<MouseButtonEventData*>(data)->state;
        // Axis 1 with delta +1 is stored as 11, axis 1 with delta -1 as 9.
        if (code == eEventMouseWheel && data)
            seen.key = uint32_t(static_cast<MouseWheelEventData*>(data)->axis * 10 +
                                static_cast<MouseWheelEventData*>(data)->delta);
        if ((code == eEventKeyDown || code == eEventKeyUp) && data) {
            seen.key = static_cast<KeyEventData*>(data)->key;
            seen.first = static_cast<KeyEventData*>(data)->first;
        }
        if (code == eEventTextInserted && data)
            seen.text = static_cast<TextInsertedEventData*>(data)->text;
        // The conversion to int drops any fraction of a move, so sums of these deltas are whole
        // pixels.
        if (code == eEventMouseRelativeMove && data)
            seen.delta = {int(static_cast<MouseRelativeMoveEventData*>(data)->dx),
                          int(static_cast<MouseRelativeMoveEventData*>(data)->dy)};
        if (code == eEventCommand && data)
            seen.command = static_cast<CommandEventData*>(data)->command;
        // The base class decides in this mode, and the close and size-limit answers further down
        // are not reached. The entry is stored before the call so that the order of the list is
        // the order of arrival.
        if (mainWindowPolicy) {
            events.push_back(seen);
            return StandaloneWindow::onEvent(code, data);
        }
        // The answer travels back in the event's data; returning true at the end of the method
        // marks the query as answered.
        if (code == eEventWindowCloseQuery && data) {
            ++closeQueries;
            static_cast<QueryEventData*>(data)->allow = allowClose;
            seen.text = allowClose ? "allow" : "refuse";
        }
        // Answers the query when a test has set limits. Otherwise the event is recorded like any
        // other and reported as not handled.
        if (code == eEventWindowSizeLimits && data && limits) {
            auto* answer = static_cast<SizeLimitsEventData*>(data);
            answer->flags = limits->flags;
            answer->minimumSize = limits->minimumSize;
            answer->maximumSize = limits->maximumSize;
            events.push_back(seen);
            return true;
        }
        events.push_back(seen);
        // Commands count as not handled here, which lets them go on to the application; the
        // accelerator test relies on that.
        return code == eEventWindowCloseQuery;
    }
    // Keeps order and duplicates, so one click shows up as two button codes, press and release.
    std::vector<unsigned> codes(std::initializer_list<unsigned> only) const
    {
        std::vector<unsigned> result;
        for (const tSeen& seen : events)
            if (std::find(only.begin(), only.end(), seen.code) != only.end())
                result.push_back(seen.code);
        return result;
    }
    bool saw(unsigned code) const
    {
        return std::any_of(events.begin(), events.end(), [code](const tSeen& s) { return s.code == code; });
    }

    // Grows until a test clears it. Stale entries would satisfy saw() at once and end a wait too
    // early.
    std::vector<tSeen> events;
    bool allowClose = true;
    int closeQueries = 0;
    std::optional<SizeLimitsEventData> limits; // the answer to the size-limits query
    // When true, events go on to StandaloneWindow, and closing becomes the application's question.
    // Set it before the window is created so that the base class sees the creation events too.
    bool mainWindowPolicy = false;
};

// Answers the quit query from allowQuit and counts how often it was asked. The default refuses, so
// a first close request leaves the window open.
class QuitQueryApp : public Application {
public:
    bool onEvent(unsigned code, EventData* data) override
    {
        if (code != eEventQuitQuery)
            return Application::onEvent(code, data);
        ++quitQueries;
        static_cast<QueryEventData*>(data)->allow = allowQuit;
        return true;
    }
    bool allowQuit = false;
    int quitQueries = 0;
};

// Records the commands that reach it.
class CommandApp : public Application {
public:
    // A command is reported as handled and stops here; other events take the normal route through
    // Application.
    bool onEvent(unsigned code, EventData* data) override
    {
        if (code == eEventCommand && data)
            commands.push_back(static_cast<CommandEventData*>(data)->command);
        return code == eEventCommand || Application::onEvent(code, data);
    }
    std::vector<int> commands;
};

// The least a module needs to carry an application: init reports success and there is nothing to
// tear down.
class GuiModule : public AppModule {
public:
    bool init() override { return true; }
    void deInit(bool) override {}
};

// The size is flagged as given but the position is not, so the rectangle's 0, 0 does not place the
// window. A caller that wants a certain place has to add ePositionGiven, as openFramed does.
Window::CreateData updaterRecord()
{
    Window::CreateData data;
    data.m_nFlags = Window::CreateData::eSizeGiven | Window::CreateData::eFlag4;
    data.m_nStyle = Window::CreateData::eFixedSize;
    data.m_rect = {0, 0, 627, 335};
    data.setTitle("Oskara T3 Updater");
    return data;
}

// The native view handle is a GtkWidget here. It is the content view, so the title and the
// resizable flag must be read from its top-level widget.
GtkWidget* viewOf(const WindowBase& window)
{
    return static_cast<GtkWidget*>(window.getNSView());
}

// Close requests are addressed to the top-level X window, not to the content view.
unsigned long xidOf(const WindowBase& window)
{
    return ZQ::Testing::toplevelXid(viewOf(window));
}

class WindowGuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Has to come before GTK is initialised, because the backend is chosen then. XTest and X
        // window ids need the X11 backend, even in a session where GDK could use another.
        gdk_set_allowed_backends("x11");
        // Unlike gtk_init, the checking form returns false without a display instead of ending the
        // process, so the tests can report the missing need themselves.
        s_haveDisplay = gtk_init_check(nullptr, nullptr);
        if (s_haveDisplay) {
            DETAIL::Keys::init();
            CursorManager::init();
        }
    }
    void SetUp() override
    {
        if (!s_haveDisplay || !m_x.isOpen())
            ZQ_MISSING_TEST_NEED() << "needs an X display with XTest";
    }
    void TearDown() override
    {
        // Tests that close their window leave no implementation behind; the check keeps destroy
        // for windows that are still alive, such as after a failed assertion.
        if (m_window.getImpl())
            m_window.destroy();
        XTestDriver::spinIdle();
    }
    // Creates and shows the window and waits until it is on screen and measured.
    void open(const Window::CreateData& data = updaterRecord())
    {
        m_window.create(data);
        m_window.show(true);
        // Being mapped is not enough, as size event and allocation arrive later through the main
        // loop. Input sent before they agree could be measured against an old layout. A failed
        // assertion leaves this helper but not the test that called it.
        ASSERT_TRUE(XTestDriver::spinUntil([&] {
            GtkWidget* view = viewOf(m_window);
            return view && gtk_widget_get_mapped(view) && m_window.saw(eEventWindowSizeChanged) &&
                   gtk_widget_get_allocated_width(view) == m_window.getSize(true).x;
        }));
        // The condition never holds, so the loop runs for the whole time limit and late events are
        // handled before the test begins.
        XTestDriver::spinUntil([] { return false; }, 100);
    }
    // Opens the updater's kind of window with the style, its frame's top-left at the place, under
    // a running window manager, and waits until the frame surrounds the content there.
    void openFramed(uint32_t style, Point at, Rect& frame, Rect& content)
    {
        Window::CreateData data = updaterRecord();
        data.m_nFlags |= Window::CreateData::ePositionGiven;
        data.m_nStyle = style;
        // The rectangle stores edges, not a size: a place of 200, 150 gives 200, 150, 827, 485.
        data.m_rect = {at.x, at.y, at.x + 627, at.y + 335};
        auto framed = [&] {
            return XTestDriver::spinUntil(
                [&] {
                    // The flag selects the rectangle: false reads the outer frame, true the
                    // content inside it.
                    m_window.getImpl()->getRect(frame, false);
                    m_window.getImpl()->getRect(content, true);
                    // A frame that starts above the content proves that the title bar has been
                    // added. The requested place is compared with the frame's corner, not the
                    // content's.
                    return frame.top < content.top && frame.left == data.m_rect.left &&
                           frame.top == data.m_rect.top;
                },
                5000);
        };
        open(data);
        // On a loaded machine openbox may still be settling when the first window maps; a second
        // window is certain to meet it ready.
        if (framed())
            return;
        m_window.destroy();
        // Without this the first window's size event would satisfy the wait in open() before the
        // second window has been measured.
        m_window.events.clear();
        open(data);
        // The assertion returns from this helper alone, so callers check HasFatalFailure before
        // they use the rectangles.
        ASSERT_TRUE(framed()) << frame.left << "," << frame.top << "," << frame.right << "," << frame.bottom
                              << " content " << content.left << "," << content.top << "," << content.right
                              << "," << content.bottom;
    }
    // Turns the content's top-left corner into screen coordinates, which the X driver needs. The
    // window must be open, and the result goes stale when the window moves.
    Point contentOrigin() const
    {
        Point origin;
        m_window.toScreen(origin);
        return origin;
    }

    static bool s_haveDisplay;
    XTestDriver m_x;
    RecordingWindow m_window;
};

bool WindowGuiTest::s_haveDisplay = false;

} // namespace

TEST_F(WindowGuiTest, TheUpdatersWindowOpensWithItsContentSizeAtItsPlace)
{
    // Created but not shown yet, so these checks cover the state before anything is on screen.
    m_window.create(updaterRecord());
    ASSERT_FALSE(m_window.events.empty());
    EXPECT_EQ(m_window.events.front().code, unsigned(eEventWindowCreated));
    // Asked for before the window is realised, the size is the requested content size.
    EXPECT_EQ(m_window.getSize(true).x, 627);
    EXPECT_EQ(m_window.getSize(true).y, 335);
    EXPECT_FALSE(m_window.isVisible());
    EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(gtk_widget_get_toplevel(viewOf(m_window)))));

    m_window.events.clear();
    open(updaterRecord());
    EXPECT_EQ(m_window.codes({eEventWindowWillShow}).size(), 1u);
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_EQ(m_window.getSize(true).x, 627);
    EXPECT_EQ(m_window.getSize(true).y, 335);
    Rect content;
    m_window.getImpl()->getRect(content, true);
    // No position was given in the record, so the window stands at 100, 100 and not at the
    // rectangle's 0, 0.
    EXPECT_EQ(content.left, 100);
    EXPECT_EQ(content.top, 100);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(gtk_widget_get_toplevel(viewOf(m_window)))),
                 "Oskara T3 Updater");
}

TEST_F(WindowGuiTest, XTestClicksAndTypingArriveInOrder)
{
    open();
    const Point origin = contentOrigin();
    m_window.events.clear();
    m_x.click(origin.x + 10, origin.y + 12);
    m_x.typeText("a");
    // The key release is the last event of the sequence, so once it is here the earlier ones are
    // in the list too.
    ASSERT_TRUE(XTestDriver::spinUntil([&] { return m_window.saw(eEventKeyUp); }));
    EXPECT_EQ(m_window.codes({eEventMouseButton, eEventKeyDown, eEventTextInserted, eEventKeyUp}),
              (std::vector<unsigned>{eEventMouseButton, eEventMouseButton, eEventKeyDown, eEventTextInserted,
                                     eEventKeyUp}));
    const auto press = std::find_if(m_window.events.begin(), m_window.events.end(),
                                    [](const tSeen& s) { return s.code == eEventMouseButton; });
    // Sent at origin + 10 on the screen, the click arrives as 10: events carry positions relative
    // to the content.
    EXPECT_EQ(press->position.x, 10);
    EXPECT_EQ(press->position.y, 12);
    EXPECT_EQ(press->state, eMouseButtonPressed);
    const auto key = std::find_if(m_window.events.begin(), m_window.events.end(),
                                  [](const tSeen& s) { return s.code == eEventKeyDown; });
    // The key event names the key as the capital letter although no Shift was held; the typed
    // character itself comes with the text event.
    EXPECT_EQ(key->key, uint32_t('A'));
    EXPECT_TRUE(key->first);
    const auto text = std::find_if(m_window.events.begin(), m_window.events.end(),
                                   [](const tSeen& s) { return s.code == eEventTextInserted; });
    EXPECT_EQ(text->text, "a");

    // The wheel: X button 4 scrolls up, one vertical step.
    m_window.events.clear();
    // The pointer still rests on the window from the click above, so the wheel step goes there.
    m_x.pressButton(4);
    m_x.releaseButton(4);
    ASSERT_TRUE(XTestDriver::spinUntil([&] { return m_window.saw(eEventMouseWheel); }));
    const auto wheel = std::find_if(m_window.events.begin(), m_window.events.end(),
                                    [](const tSeen& s) { return s.code == eEventMouseWheel; });
    EXPECT_EQ(wheel->key, 11u) << "axis 1, delta +1";
    EXPECT_FALSE(m_window.saw(eEventMouseButton)) << "wheel buttons are not buttons";
}

TEST_F(WindowGuiTest, ACloseRequestAsksTheCloseQueryAndARefusalKeepsTheWindow)
{
    open();
    m_window.allowClose = false;
    m_x.sendDeleteRequest(xidOf(m_window));
    ASSERT_TRUE(XTestDriver::spinUntil([&] { return m_window.closeQueries == 1; }));
    // A refusal shows only in what does not happen, so the loop runs on for a while before the
    // window is checked.
    XTestDriver::spinUntil([] { return false; }, 50);
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_FALSE(m_window.saw(eEventWindowDestroyed));

    // Ctrl+W is the same request; allowed, the window goes with one destroyed event.
    m_window.allowClose = true;
    const Point origin = contentOrigin();
    m_x.movePointer(origin.x + 5, origin.y + 5);
    m_x.typeChord({"Control_L"}, "w");
    ASSERT_TRUE(XTestDriver::spinUntil([&] { return m_window.getImpl() == nullptr; }));
    // The counter is not reset between the two requests: one refused and one allowed make 2.
    EXPECT_EQ(m_window.closeQueries, 2);
    EXPECT_EQ(m_window.codes({eEventWindowDestroyed}).size(), 1u);
}

TEST_F(WindowGuiTest, ClosingTheMainWindowIsTheApplicationsQuitQuestion)
{
    GuiModule module;
    auto* app = new QuitQueryApp;
    ASSERT_TRUE(module.attachApplication(app));
    // Must be set before open(), otherwise the base class would miss the window's creation events.
    m_window.mainWindowPolicy = true;
    open();
    EXPECT_EQ(app->getMainWindow(), &m_window);
    m_x.sendDeleteRequest(xidOf(m_window));
    // The close request reaches the application as a quit query, which is why the application's
    // counter is watched and not the window's.
    ASSERT_TRUE(XTestDriver::spinUntil([&] { return app->quitQueries == 1; }));
    XTestDriver::spinUntil([] { return false; }, 50);
    EXPECT_TRUE(m_window.isVisible()) << "a refusal keeps the window open";

    app->allowQuit = true;
    m_x.sendDeleteRequest(xidOf(m_window));
    ASSERT_TRUE(XTestDriver::spinUntil([&] { return m_window.getImpl() == nullptr; }));
    EXPECT_EQ(app->quitQueries, 2);
    EXPECT_TRUE(app->isQuitting()) << "the main window's end posts the quit";
    module.destroyApplication();
}

TEST_F(WindowGuiTest, StandardCursorsAndAPointerWarpWithoutAMoveEvent)
{
    // Several indices share one cursor: 5, 6 and 8 are the same handle as 1, and 11 is the same as
    // 0.
    EXPECT_EQ(CursorManager::s_hStdCursors[5], CursorManager::s_hStdCursors[1]);
    EXPECT_EQ(CursorManager::s_hStdCursors[6], CursorManager::s_hStdCursors[1]);
    EXPECT_EQ(CursorManager::s_hStdCursors[8], CursorManager::s_hStdCursors[1]);
    EXPECT_EQ(CursorManager::s_hStdCursors[11], CursorManager::s_hStdCursors[0]);
    for (void* cursor : CursorManager::s_hStdCursors)
        EXPECT_NE(cursor, nullptr);
    // A repeated init must keep the handles, since a window may still be using one of them.
    void* const first = CursorManager::s_hStdCursors[12];
    CursorManager::init();
    EXPECT_EQ(CursorManager::s_hStdCursors[12], first) << "a second start changes nothing";

    open();
    GdkWindow* viewWindow = gtk_widget_get_window(viewOf(m_window));
    const Point inside = contentOrigin();
    m_x.movePointer(inside.x + 50, inside.y + 50);
    auto cursorShown = [&] {
        // The top byte of a cursor pixel is its alpha, so the cursor counts as shown when at least
        // one pixel has a nonzero alpha.
        const std::vector<uint32_t> image = m_x.readCursorImage();
        return std::any_of(image.begin(), image.end(), [](uint32_t pixel) { return (pixel >> 24) != 0; });
    };
    m_window.setCursor(CursorManager::s_hStdCursors[12]);
    EXPECT_EQ(gdk_window_get_cursor(viewWindow), CursorManager::s_hStdCursors[12]);
    EXPECT_TRUE(XTestDriver::spinUntil([&] { return !cursorShown(); })) << "cursor 12 hides the pointer";
    m_window.resetCursor();
    // A GDK window without a cursor of its own takes its parent's, so null is the expected value
    // after a reset.
    EXPECT_EQ(gdk_window_get_cursor(viewWindow), nullptr) << "the arrow of the parent";
    EXPECT_TRUE(XTestDriver::spinUntil(cursorShown));

    const Point origin = contentOrigin();
    // Puts the pointer well away from the warp's target, so the warp is a real motion that could
    // have made an event. The wait and the clear remove the move made here.
    m_x.movePointer(origin.x + 300, origin.y + 300);
    XTestDriver::spinUntil([] { return false; }, 50);
    m_window.events.clear();
    CursorManager::setCursorPos({origin.x + 100, origin.y + 200});
    XTestDriver::spinUntil([] { return false; }, 150);
    EXPECT_FALSE(m_window.saw(eEventMouseMove)) << "the warp makes no move event";
    int x = 0;
    int y = 0;
    // Reads the position from the pointer device, because the missing event alone would not show
    // that the warp happened.
    gdk_device_get_position(gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())),
                            nullptr, &x, &y);
    EXPECT_EQ(x, origin.x + 100);
    EXPECT_EQ(y, origin.y + 200);
    // An ordinary move after the warp must be reported again: the silence covers the warp and
    // nothing after it.
    m_x.movePointer(origin.x + 110, origin.y + 200);
    EXPECT_TRUE(XTestDriver::spinUntil([&] { return m_window.saw(eEventMouseMove); }));
}

// GTK's complaints while a test runs (g_log of the "Gtk" domain, warnings and criticals).
class GtkComplaints {
public:
    GtkComplaints()
        : m_handler(g_log_set_handler("Gtk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                                      &GtkComplaints::note, this))
    {
    }
    // The handler holds this object's address, so it must be removed before the object goes.
    ~GtkComplaints() { g_log_remove_handler("Gtk", m_handler); }
    const std::vector<std::string>& seen() const { return m_seen; }

private:
    static void note(const gchar*, GLogLevelFlags, const gchar* message, gpointer self)
    {
        static_cast<GtkComplaints*>(self)->m_seen.emplace_back(message);
    }
    guint m_handler;
    std::vector<std::string> m_seen;
};

// A saved size that no screen can hold, or one without a width, keeps the current size; a saved
// position off to the left keeps the current place.
TEST_F(WindowGuiTest, RestoringAStateWithoutAUsableSizeKeepsTheCurrentSize)
{
    // Each unusable size is tried with a fixed and with a resizable window.
    const struct {
        uint32_t style;
        WindowState::tPoint size;
    } cases[] = {
        {Window::CreateData::eFixedSize, {100000, 335}},
        {Window::CreateData::eFixedSize, {0, 200}},
        {Window::CreateData::eResizable, {100000, 335}},
        {Window::CreateData::eResizable, {0, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "style " << c.style << ", saved size " << c.size.x << " x " << c.size.y);
        // Installed before the window is created, so complaints from creation, restore and the
        // wait all count. Each case gets a new, empty list.
        GtkComplaints complaints;
        Window::CreateData data = updaterRecord();
        data.m_nStyle = c.style;
        open(data);
        Rect before;
        m_window.getImpl()->getRect(before, true);
        WindowState saved;
        // Starts from the window's real state, so that size and position are the only fields that
        // differ from a valid one.
        m_window.getImpl()->getState(saved);
        saved.m_size = c.size;
        saved.m_position = {-10000, 0};
        m_window.getImpl()->restoreState(saved);
        XTestDriver::spinUntil([] { return false; }, 200);
        Rect after;
        m_window.getImpl()->getRect(after, true);
        EXPECT_EQ(after.right - after.left, 627);
        EXPECT_EQ(after.bottom - after.top, 335);
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        EXPECT_TRUE(m_window.isVisible());
        EXPECT_EQ(complaints.seen(), std::vector<std::string>());
        // The next case opens another window on the same object. Old events have to go too, as
        // open() waits for a size event.
        m_window.destroy();
        m_window.events.clear();
    }
}

// Needs a window manager: openbox gives the frame and its extents.
TEST_F(WindowGuiTest, UnderAWindowManagerTheFrameSurroundsTheContentAtTheRequestedPlace)
{
    ZQ::Testing::WindowManagerSession openbox;
    if (!openbox.isRunning())
        ZQ_MISSING_TEST_NEED() << "openbox did not start";
    Rect frame;
    Rect content;
    openFramed(Window::CreateData::eFixedSize, {200, 150}, frame, content);
    // An assertion that fails in openFramed does not stop this test by itself, and the rectangles
    // would then be meaningless.
    if (HasFatalFailure())
        return;
    EXPECT_EQ(frame.left, 200);
    EXPECT_EQ(frame.top, 150);
    EXPECT_EQ(content.right - content.left, 627);
    EXPECT_EQ(content.bottom - content.top, 335);
    // The sides may have no border at all, so equality is allowed; the title bar was already
    // proven by openFramed.
    EXPECT_GE(content.left, frame.left);
    EXPECT_LE(content.right, frame.right);

    WindowState state;
    m_window.getImpl()->getState(state);
    EXPECT_EQ(state.m_eShowState, WindowState::eVisible);
    // The saved position is the frame's corner, while the saved size is that of the content.
    EXPECT_EQ(state.m_position.x, 200);
    EXPECT_EQ(state.m_size.x, 627);
    EXPECT_EQ(state.m_eKind, WindowState::eOrdinary);
    WindowState tooWide = state;
    tooWide.m_size.x = 100000;
    // Too great a width invalidates the whole size: the height becomes 0 although 335 was fine,
    // while the position stays.
    EXPECT_EQ(WindowBase::fixupWindowState(tooWide).m_size.y, 0);
    EXPECT_EQ(WindowBase::fixupWindowState(tooWide).m_position.x, 200);
    // Destroys the window while openbox is still running; TearDown runs after the local session
    // object has gone.
    m_window.destroy();
}

TEST_F(WindowGuiTest, RelativeModeReportsOnlyTheMotionAfterItStarts)
{
    open();
    const Point origin = contentOrigin();
    m_x.movePointer(origin.x + 100, origin.y + 100);
    // Makes sure the view knows the pointer at 100, 100 before the unseen motion begins.
    ASSERT_TRUE(XTestDriver::spinUntil([&] { return m_window.saw(eEventMouseMove); }));
    XTestDriver::spinUntil([] { return false; }, 50);
    // The pointer moves on before relative mode starts; the view has not seen that motion yet.
    m_x.movePointerUnseen(origin.x + 150, origin.y + 130);
    m_window.startRelativeMouseMove();
    m_x.movePointer(origin.x + 160, origin.y + 150);
    ASSERT_TRUE(XTestDriver::spinUntil([&] {
        return std::any_of(m_window.events.begin(), m_window.events.end(), [&](const tSeen& s) {
            return s.code == eEventMouseMove && s.position.x == 160;
        });
    }));
    m_window.stopRelativeMouseMove();
    // The motion may arrive in several pieces, so the deltas are added up instead of checking a
    // single event.
    Point total;
    for (const tSeen& seen : m_window.events) {
        if (seen.code == eEventMouseRelativeMove) {
            total.x += seen.delta.x;
            total.y += seen.delta.y;
        }
    }
    EXPECT_EQ(total.x, 10);
    EXPECT_EQ(total.y, 20);
}

TEST_F(WindowGuiTest, AHostOfTargetKindOneGetsTheAcceleratorCommandOfAKey)
{
    constexpr int kJump = 777;
    GuiModule module;
    auto* app = new CommandApp;
    ASSERT_TRUE(module.attachApplication(app));
    // The accelerator is registered with the command modifier, and the test triggers it with
    // Control.
    app->getAcceleratorManager().add(eModifierCommand | 'J', kJump);
    open();
    const Point origin = contentOrigin();
    m_x.click(origin.x + 5, origin.y + 5);
    m_x.typeChord({"Control_L"}, "j");
    ASSERT_TRUE(XTestDriver::spinUntil([&] { return m_window.saw(eEventKeyUp); }));
    EXPECT_TRUE(app->commands.empty()) << "target kind 0 leaves accelerators alone";

    // This setting is shared by the whole process, so it has to be put back for the tests that
    // follow.
    AppTarget::instance() = 1;
    m_window.events.clear();
    m_x.typeChord({"Control_L"}, "j");
    const bool arrived = XTestDriver::spinUntil([&] { return !app->commands.empty(); });
    // Reset before the assertion, since a failure there leaves the test at once and would carry
    // the value 1 into later tests.
    AppTarget::instance() = 0;
    ASSERT_TRUE(arrived);
    XTestDriver::spinUntil([] { return false; }, 50);
    // After the extra wait the list must hold exactly one entry, so a command delivered twice
    // would fail here.
    EXPECT_EQ(app->commands, std::vector<int>{kJump});
    EXPECT_TRUE(m_window.saw(eEventCommand)) << "the window is asked first";
    m_window.destroy();
    module.destroyApplication();
}

// Needs a window manager, which resizes the window as the user drags (Alt and the right button
// in openbox): the window's size limits hold the content size between them.
TEST_F(WindowGuiTest, UnderAWindowManagerAResizeStaysInsideTheWindowsSizeLimits)
{
    ZQ::Testing::WindowManagerSession openbox;
    if (!openbox.isRunning())
        ZQ_MISSING_TEST_NEED() << "openbox did not start";
    SizeLimitsEventData limits;
    limits.flags = SizeLimitsEventData::eMinimumGiven | SizeLimitsEventData::eMaximumGiven;
    limits.minimumSize = {300, 200};
    limits.maximumSize = {700, 500};
    // Set before the window is created, so the first size-limits query already gets this answer.
    m_window.limits = limits;
    Rect frame;
    Rect content;
    openFramed(Window::CreateData::eResizable, {100, 80}, frame, content);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(m_window.saw(eEventWindowSizeLimits));

    auto dragCorner = [&](int dx, int dy) {
        // Starts 8 pixels inside the content's lower right corner. The content rectangle is read
        // again after each drag, so the next one starts from the new corner.
        const Point start{content.right - 8, content.bottom - 8};
        m_x.movePointer(start.x, start.y);
        m_x.pressKey("Alt_L");
        m_x.pressButton(3);
        // Moves in ten parts with a pause after each, so the window manager can follow: for dx =
        // 300 the offsets are 30, 60 and so on up to 300.
        for (int step = 1; step <= 10; ++step) {
            m_x.movePointer(start.x + dx * step / 10, start.y + dy * step / 10);
            XTestDriver::spinUntil([] { return false; }, 20);
        }
        m_x.releaseButton(3);
        m_x.releaseKey("Alt_L");
        XTestDriver::spinUntil([] { return false; }, 300);
        m_window.getImpl()->getRect(content, true);
        return std::pair(content.right - content.left, content.bottom - content.top);
    };
    // Unlimited, the drag would give 627 + 300 = 927 by 335 + 300 = 635.
    EXPECT_EQ(dragCorner(300, 300), std::pair(700, 500)) << "held to the maximum";
    // From 700 x 500 the drag asks for 100 x 100, below both minimums.
    EXPECT_EQ(dragCorner(-600, -400), std::pair(300, 200)) << "held to the minimum";
}
