// Drags between real windows on the X display, driven by XTest while the drag runs: the requests,
// leave and drop reach the window the drag started in in order and with the effects, and an
// in-process payload is refused over another window of the process.

#include "zq/apx/DragDropManager.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/IDragDropDelegate.h"
#include "zq/apx/StandaloneWindow.h"
#include "zq/testing/MissingTestNeed.h"
#include "zq/testing/XTestDriver.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

using namespace ZQ::APX;
using namespace ZQ::APX::DragDropSupport;
using ZQ::FND::Point;
using ZQ::Testing::XTestDriver;

namespace {

// One event as the window met it. A request fills in the allowed effects and the text, a drop
// fills in the effect, and a leave keeps the zero values, so a check has to look at the code
// first.
struct tDragSeen {
    unsigned code;
    Point position;
    uint32_t allowed;
    int32_t effect;
    // Kept as an address, not a copy, so a test can tell whether the very object it dragged
    // arrived.
    const DragDropData* payload;
    std::string text;
};

// Takes every drag over it, with a move when the source allows one, and records what reaches it.
class DropWindow : public StandaloneWindow {
public:
    bool onEvent(unsigned code, EventData* data) override
    {
        if (!isDragDropEvent(code))
            return false;
        tDragSeen seen{code, {}, 0, 0, nullptr, {}};
        if (code == eEventDragRequest) {
            auto* request = static_cast<DragDropRequestEventData*>(data);
            seen.position = request->position;
            seen.allowed = request->allowedEffects;
            seen.payload = DNDDelegate::getInternalDragDropData(*request);
            // Having no text from outside and having empty text are both recorded as an empty
            // string.
            seen.text = getDragDropDelegate().getExternalText(*request).value_or("");
            // Naming itself as the target accepts the drag, and the effect chosen here is the one
            // the tests expect back in the drop: move if it is among the allowed effects,
            // otherwise copy.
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
    std::vector<unsigned> codes() const
    {
        std::vector<unsigned> result;
        // An entry is skipped just when it is a request that follows a request. Requests at two
        // points and then a leave give two codes, while a request after the leave starts a new
        // entry.
        for (const tDragSeen& seen : events)
            if (result.empty() || result.back() != seen.code || seen.code != eEventDragRequest)
                result.push_back(seen.code);
        return result;
    }
    std::vector<tDragSeen> events;
};

class ResultReceiver : public EventTarget {
public:
    bool onEvent(unsigned code, EventData* data) override
    {
        // Each finish adds an entry, so a receiver told twice fails a comparison with a list of
        // one result.
        if (code == eEventDragFinished)
            results.push_back(static_cast<DragFinishedEventData*>(data)->result);
        return true;
    }
    std::vector<int32_t> results;
};

Window::CreateData recordAt(int x, int y)
{
    Window::CreateData data;
    data.m_nFlags = Window::CreateData::eSizeGiven | Window::CreateData::ePositionGiven;
    // The rectangle holds edges, not a size: (40, 40) gives 40, 40, 340, 240, a window of 300 by
    // 200.
    data.m_rect = {x, y, x + 300, y + 200};
    return data;
}

class DragDropGuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        gdk_set_allowed_backends("x11");
        // Unlike gtk_init, this returns false when no display can be opened instead of ending the
        // process, and SetUp reads the answer for each test.
        s_haveDisplay = gtk_init_check(nullptr, nullptr);
        // What the application object does when it is made.
        setDragDropDelegate(makeWindowingDragDropDelegate());
    }
    static void TearDownTestSuite() { setDragDropDelegate(nullptr); }
    void SetUp() override
    {
        if (!s_haveDisplay || !m_x.isOpen())
            ZQ_MISSING_TEST_NEED() << "needs an X display with XTest";
        open(m_source, recordAt(40, 40));
        open(m_other, recordAt(600, 40));
    }
    void TearDown() override
    {
        // The last test destroys both windows itself, so the ones without an implementation are
        // passed over here.
        for (DropWindow* window : {&m_source, &m_other})
            if (window->getImpl())
                window->destroy();
        // Where the next test's windows will not be.
        m_x.movePointer(1270, 1010);
        XTestDriver::spinIdle();
    }
    static void open(DropWindow& window, const Window::CreateData& data)
    {
        window.create(data);
        window.show(true);
        // Coordinates are taken from the window right after this, so it must be on the screen and
        // laid out at its full width of 300 first.
        ASSERT_TRUE(XTestDriver::spinUntil([&] {
            auto* view = static_cast<GtkWidget*>(window.getNSView());
            return view && gtk_widget_get_mapped(view) && gtk_widget_get_allocated_width(view) == 300;
        }));
        XTestDriver::spinUntil([] { return false; }, 100);
    }
    static Point originOf(const DropWindow& window)
    {
        Point origin;
        window.toScreen(origin);
        return origin;
    }
    // Starts in the source window and goes through the points (root-window pixels).
    void dragThrough(const std::vector<std::pair<int, int>>& points)
    {
        const Point start = originOf(m_source);
        // The drag is started from a callback because the driver has to move the pointer while the
        // drag runs. Copy and move are both offered, which makes the accepting window choose the
        // move.
        m_x.dragWhile(start.x + 20, start.y + 20, points, [this] {
            getDragDropDelegate().DoDragWithCallback(&m_results, m_payload, DropEffect(eDropCopy | eDropMove),
                                                     &m_source, nullptr);
        });
    }

    static bool s_haveDisplay;
    XTestDriver m_x;
    DropWindow m_source;
    DropWindow m_other;
    ResultReceiver m_results;
    DragDropData m_payload{DragDropFormat{DragDropManager::registerFormat("test.dragged-row")}};
};

bool DragDropGuiTest::s_haveDisplay = false;

} // namespace

// Follows one drag through a full round trip. Leaving for the root window must end the first run
// of requests, and coming back must start a second one that leads to the drop.
TEST_F(DragDropGuiTest, OverItsOwnWindowTheDragEntersLeavesReturnsAndDropsInOrder)
{
    const Point origin = originOf(m_source);
    // Over the window, out onto the bare root window, back in, released at (120, 90).
    dragThrough({{origin.x + 60, origin.y + 50},
                 {origin.x + 80, origin.y + 60},
                 {origin.x + 400, origin.y + 600},
                 {origin.x + 100, origin.y + 80},
                 {origin.x + 120, origin.y + 90}});

    // A leave comes after the drop too, so the list ends with it and not with the receive.
    EXPECT_EQ(m_source.codes(), (std::vector<unsigned>{eEventDragRequest, eEventDragLeaved, eEventDragRequest,
                                                       eEventDragReceive, eEventDragLeaved}));
    ASSERT_FALSE(m_source.events.empty());
    for (const tDragSeen& seen : m_source.events) {
        if (seen.code == eEventDragRequest) {
            EXPECT_EQ(seen.allowed, uint32_t(eDropCopy | eDropMove));
            // The payload is compared by address: a drag within the process hands the window the
            // same object that the test passed in.
            EXPECT_EQ(seen.payload, &m_payload);
        }
        if (seen.code == eEventDragReceive) {
            EXPECT_EQ(seen.effect, int32_t(eDropMove));
            EXPECT_EQ(seen.payload, &m_payload);
            // The event's position is relative to the window. The button goes up at origin.x +
            // 120, origin.y + 90 on the root window, which arrives as (120, 90).
            EXPECT_EQ(seen.position.x, 120);
            EXPECT_EQ(seen.position.y, 90);
        }
    }
    EXPECT_TRUE(m_other.events.empty());
    EXPECT_EQ(m_results.results, std::vector<int32_t>{eResultMoved});
    EXPECT_FALSE(DragDropManager::isDragInProgress());
}

TEST_F(DragDropGuiTest, AnInProcessPayloadIsRefusedOverAnotherWindow)
{
    const Point source = originOf(m_source);
    const Point other = originOf(m_other);
    dragThrough(
        {{source.x + 60, source.y + 50}, {other.x + 50, other.y + 50}, {other.x + 100, other.y + 80}});

    // The request over the source window was taken; over the other one nothing was offered, and
    // the source window's target heard the drag go.
    EXPECT_TRUE(m_other.events.empty());
    // The leave comes without a receive before it, so the release over the other window did not
    // count as a drop on the first one.
    EXPECT_EQ(m_source.codes(), (std::vector<unsigned>{eEventDragRequest, eEventDragLeaved}));
    EXPECT_EQ(m_results.results, std::vector<int32_t>{eResultNothingDone});
}

namespace {

void giveText(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint, gpointer)
{
    gtk_selection_data_set_text(selection, "dragged words", -1);
}

} // namespace

TEST_F(DragDropGuiTest, TextDraggedFromAnotherSourceIsReadWhileItIsOverTheWindow)
{
    // A plain GTK drag source, as another application's would be.
    GtkWidget* source = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* box = gtk_event_box_new();
    gtk_widget_set_size_request(box, 100, 100);
    gtk_container_add(GTK_CONTAINER(source), box);
    // No targets are given here because the next call adds the text ones. Copy is the sole action,
    // so the window cannot choose a move.
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, nullptr, 0, GDK_ACTION_COPY);
    gtk_drag_source_add_text_targets(box);
    g_signal_connect(box, "drag-data-get", G_CALLBACK(giveText), nullptr);
    gtk_window_move(GTK_WINDOW(source), 600, 400);
    gtk_widget_show_all(source);
    ASSERT_TRUE(XTestDriver::spinUntil([&] { return gtk_widget_get_mapped(box); }));
    XTestDriver::spinUntil([] { return false; }, 100);
    gint x = 0;
    gint y = 0;
    gdk_window_get_origin(gtk_widget_get_window(box), &x, &y);
    const Point target = originOf(m_source);

    m_x.movePointer(x + 50, y + 50);
    m_x.pressButton(1);
    // The first two points lie inside the 100 by 100 box and carry the pointer far enough for GTK
    // to begin the drag. The last two lie over the window, and the button goes up at the second of
    // them.
    for (const auto& [px, py] :
         {std::pair{x + 60, y + 60}, std::pair{x + 80, y + 70}, std::pair{target.x + 50, target.y + 50},
          std::pair{target.x + 60, target.y + 60}})
        m_x.movePointer(px, py);
    m_x.releaseButton(1);
    // The release only sends the event, and the drop is handled later in the main loop. The leave
    // is the last event of a drop, so waiting for it makes the list complete.
    XTestDriver::spinUntil(
        [&] { return !m_source.events.empty() && m_source.events.back().code == eEventDragLeaved; });
    gtk_widget_destroy(source);

    EXPECT_EQ(m_source.codes(),
              (std::vector<unsigned>{eEventDragRequest, eEventDragReceive, eEventDragLeaved}));
    ASSERT_FALSE(m_source.events.empty());
    EXPECT_EQ(m_source.events.front().text, "dragged words");
    EXPECT_EQ(m_source.events.front().allowed, uint32_t(eDropCopy));
    // This drag was not started through the delegate, so there is no in-process object and the
    // words arrive as external text.
    EXPECT_EQ(m_source.events.front().payload, nullptr);
    // The leave is last in the list, so the entry before it is the drop. With copy alone allowed,
    // its effect must be a copy.
    EXPECT_EQ(m_source.events[m_source.events.size() - 2].effect, int32_t(eDropCopy));
}

// Moves the pointer over a window so that a last pointer event exists, then destroys both windows
// before asking for a drag. The receiver must still get an answer.
TEST_F(DragDropGuiTest, OnceTheViewOfTheLastPointerEventIsGoneADragCannotStart)
{
    const Point origin = originOf(m_source);
    m_x.movePointer(origin.x + 30, origin.y + 30);
    m_x.movePointer(origin.x + 40, origin.y + 30);
    m_source.destroy();
    m_other.destroy();
    XTestDriver::spinIdle();

    getDragDropDelegate().DoDragWithCallback(&m_results, m_payload, eDropCopy, nullptr, nullptr);
    // Checked without running the main loop in between, so the refusal has to reach the receiver
    // before the call returns.
    EXPECT_EQ(m_results.results, std::vector<int32_t>{eResultNotStarted});
}
