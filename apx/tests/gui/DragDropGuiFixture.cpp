/*
 * Opens two real windows before a test, closes them after it, and moves the pointer through XTest
 * so that drags run through the toolkit as a user's would. A drag starts either inside the process
 * through the drag-drop delegate or by a press in a plain GTK box that offers text. The windows
 * accept what comes over them and append it to a list, and the result receiver keeps a list too,
 * so a test drives the drag first and compares the lists afterwards. The delegate has to be in
 * place before a drag starts, so the suite's set-up installs it right after initialising GTK.
 */
#include "DragDropGuiFixture.h"

#include "zq/testing/MissingTestNeed.h"

namespace ZQ::Testing {

using namespace ZQ::APX;
using namespace ZQ::APX::DragDropSupport;
using ZQ::FND::Point;

bool DropWindow::onEvent(unsigned code, EventData* data)
{
    if (!isDragDropEvent(code))
        return false;
    tDragSeen seen{code, {}, 0, 0, nullptr, {}};
    if (code == eEventDragRequest) {
        auto* request = static_cast<DragDropRequestEventData*>(data);
        seen.position = request->position;
        seen.allowed = request->allowedEffects;
        seen.payload = DNDDelegate::getInternalDragDropData(*request);
        seen.text = getDragDropDelegate().getExternalText(*request).value_or("");
        // The window accepts by writing its answer into the request. With copy and move allowed
        // the effect is a move; with copy alone it is a copy.
        request->acceptingTarget = this;
        request->dropEffect = request->allowedEffects & eDropMove ? eDropMove : eDropCopy;
    } else if (code == eEventDragReceive) {
        auto* drop = static_cast<DragDropReceiveEventData*>(data);
        seen.position = drop->position;
        seen.effect = drop->dropEffect;
        seen.payload = DNDDelegate::getInternalDragDropData(*drop);
    }
    events.push_back(seen);
    return true;
}

// The number of requests depends on the pointer's moves, so request, request, leave, request
// becomes request, leave, request. Other codes stay even when repeated, so two drops in a row
// would show as two.
std::vector<unsigned> DropWindow::codes() const
{
    std::vector<unsigned> result;
    for (const tDragSeen& seen : events)
        if (result.empty() || result.back() != seen.code || seen.code != eEventDragRequest)
            result.push_back(seen.code);
    return result;
}

bool ResultReceiver::onEvent(unsigned code, EventData* data)
{
    if (code == eEventDragFinished)
        results.push_back(static_cast<DragFinishedEventData*>(data)->result);
    return true;
}

namespace {

void giveText(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint, gpointer text)
{
    gtk_selection_data_set_text(selection, static_cast<const std::string*>(text)->c_str(), -1);
}

void countDelete(GtkWidget*, GdkDragContext*, gpointer count)
{
    ++*static_cast<int*>(count);
}

} // namespace

TextDragSource::TextDragSource(int x, int y, const char* text, GdkDragAction actions)
    : m_text(text), m_window(gtk_window_new(GTK_WINDOW_TOPLEVEL)), m_box(gtk_event_box_new())
{
    gtk_widget_set_size_request(m_box, 100, 100);
    gtk_container_add(GTK_CONTAINER(m_window), m_box);
    gtk_drag_source_set(m_box, GDK_BUTTON1_MASK, nullptr, 0, actions);
    gtk_drag_source_add_text_targets(m_box);
    // The handlers get the addresses of members, so this object must stay in place while the box
    // lives. The destructor destroys the window before the members go.
    g_signal_connect(m_box, "drag-data-get", G_CALLBACK(giveText), &m_text);
    g_signal_connect(m_box, "drag-data-delete", G_CALLBACK(countDelete), &deletes);
    gtk_window_move(GTK_WINDOW(m_window), x, y);
    gtk_widget_show_all(m_window);
    m_shown = XTestDriver::spinUntil([this] { return gtk_widget_get_mapped(m_box); });
    // The condition is never true, so the wait uses up its whole limit and gives the mapped window
    // time to settle.
    XTestDriver::spinUntil([] { return false; }, 100);
}

TextDragSource::~TextDragSource()
{
    gtk_widget_destroy(m_window);
}

Point TextDragSource::origin() const
{
    Point origin;
    gdk_window_get_origin(gtk_widget_get_window(m_box), &origin.x, &origin.y);
    return origin;
}

RunLater::RunLater(guint ms, std::function<void()> action)
    : m_action(std::move(action)), m_source(g_timeout_add(ms, &RunLater::run, this))
{
}

RunLater::~RunLater()
{
    // GLib has already dropped a timeout that ran, and removing its id again would raise a
    // warning. Zero marks that nothing is left to cancel.
    if (m_source != 0)
        g_source_remove(m_source);
}

gboolean RunLater::run(gpointer self)
{
    auto* later = static_cast<RunLater*>(self);
    later->m_source = 0;
    later->m_action();
    return G_SOURCE_REMOVE;
}

bool DragDropGuiTest::s_haveDisplay = false;

void DragDropGuiTest::SetUpTestSuite()
{
    // The backend has to be chosen before GTK opens a display. XTest input goes to an X server, so
    // GDK must not pick another backend.
    gdk_set_allowed_backends("x11");
    s_haveDisplay = gtk_init_check(nullptr, nullptr);
    // What the application object does when it is made.
    setDragDropDelegate(makeWindowingDragDropDelegate());
}

void DragDropGuiTest::TearDownTestSuite()
{
    setDragDropDelegate(nullptr);
}

void DragDropGuiTest::SetUp()
{
    if (!s_haveDisplay || !m_x.isOpen())
        ZQ_MISSING_TEST_NEED() << "needs an X display with XTest";
    open(m_source, 40, 40);
    open(m_other, 600, 40);
}

void DragDropGuiTest::TearDown()
{
    // A test may have destroyed a window itself; getImpl() tells whether there is still one to
    // close.
    for (DropWindow* window : {&m_source, &m_other})
        if (window->getImpl())
            window->destroy();
    // Where the next test's windows will not be.
    m_x.movePointer(1270, 1010);
    XTestDriver::spinIdle();
}

void DragDropGuiTest::open(DropWindow& window, int x, int y)
{
    Window::CreateData data;
    data.m_nFlags = Window::CreateData::eSizeGiven | Window::CreateData::ePositionGiven;
    data.m_rect = {x, y, x + 300, y + 200};
    window.create(data);
    window.show(true);
    // A failed ASSERT_TRUE leaves just this helper, not the caller. The width is awaited as well
    // as the mapping, so that positions are taken from a window already laid out.
    ASSERT_TRUE(XTestDriver::spinUntil([&] {
        auto* view = static_cast<GtkWidget*>(window.getNSView());
        return view && gtk_widget_get_mapped(view) && gtk_widget_get_allocated_width(view) == 300;
    }));
    XTestDriver::spinUntil([] { return false; }, 100);
}

Point DragDropGuiTest::originOf(const DropWindow& window)
{
    Point origin;
    window.toScreen(origin);
    return origin;
}

void DragDropGuiTest::dragThrough(const std::vector<std::pair<int, int>>& points)
{
    const Point start = originOf(m_source);
    m_x.dragWhile(start.x + 20, start.y + 20, points, [this] { startDrag(&m_results); });
}

void DragDropGuiTest::startDrag(EventTarget* receiver)
{
    getDragDropDelegate().DoDragWithCallback(receiver, m_payload, DropEffect(eDropCopy | eDropMove),
                                             &m_source, nullptr);
}

void DragDropGuiTest::dragFrom(const TextDragSource& source, const std::vector<std::pair<int, int>>& points,
                               const std::function<void(size_t)>& atPoint)
{
    const Point box = source.origin();
    m_x.movePointer(box.x + 50, box.y + 50);
    m_x.pressButton(1);
    // Past GTK's drag threshold inside the box.
    m_x.movePointer(box.x + 60, box.y + 60);
    m_x.movePointer(box.x + 80, box.y + 70);
    // The callback runs with the button still down and before the next move, so a test can change
    // the windows in the middle of the drag.
    for (size_t i = 0; i < points.size(); ++i) {
        m_x.movePointer(points[i].first, points[i].second);
        if (atPoint)
            atPoint(i);
    }
    m_x.releaseButton(1);
}

} // namespace ZQ::Testing
