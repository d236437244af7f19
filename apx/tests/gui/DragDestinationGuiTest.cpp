// Drags from other sources over the windows: data that is slow to come holds up neither the leave
// nor the drop, a drag's end leaves no target behind, a window that goes hears nothing more, and a
// move asks the source to delete what it gave.

#include "DragDropGuiFixture.h"

#include "zq/testing/ChildProcess.h"

#include <chrono>

using namespace ZQ::APX;
using namespace ZQ::APX::DragDropSupport;
using namespace std::chrono_literals;
using ZQ::FND::Point;
using ZQ::Testing::ChildProcess;
using ZQ::Testing::DragDropGuiTest;
using ZQ::Testing::RunLater;
using ZQ::Testing::TextDragSource;
using ZQ::Testing::XTestDriver;

namespace {

bool hasLine(const ChildProcess& child, const std::string& line)
{
    for (const std::string& seen : child.lines())
        if (seen == line)
            return true;
    return false;
}

const std::vector<unsigned> kDropped{eEventDragRequest, eEventDragReceive, eEventDragLeaved};

// A window of plain GTK whose box takes text drags by GTK's defaults, so the source learns that
// its drag would be taken there.
class AcceptingWindow {
public:
    AcceptingWindow(int x, int y) : m_window(gtk_window_new(GTK_WINDOW_TOPLEVEL))
    {
        GtkWidget* box = gtk_event_box_new();
        gtk_widget_set_size_request(box, 100, 100);
        gtk_container_add(GTK_CONTAINER(m_window), box);
        gtk_drag_dest_set(box, GTK_DEST_DEFAULT_MOTION, nullptr, 0, GDK_ACTION_COPY);
        gtk_drag_dest_add_text_targets(box);
        gtk_window_move(GTK_WINDOW(m_window), x, y);
        gtk_widget_show_all(m_window);
        m_shown = XTestDriver::spinUntil([box] { return gtk_widget_get_mapped(box); });
        XTestDriver::spinUntil([] { return false; }, 100);
    }
    ~AcceptingWindow() { gtk_widget_destroy(m_window); }
    bool shown() const { return m_shown; }

private:
    GtkWidget* m_window;
    bool m_shown = false;
};

} // namespace

TEST_F(DragDropGuiTest, TheButtonLetGoWhileTheDataIsOnItsWayEndsTheDragInItsTurn)
{
    struct tCase {
        const char* name;
        bool overAnAcceptingWindowFirst; // then the source takes the release for a drop
        std::vector<unsigned> heard;
    } cases[] = {
        {"straight onto the window: the drag leaves before its data comes", false, {}},
        {"after a window that takes it: the drop waits for the data", true, kDropped},
    };
    AcceptingWindow accepting(300, 400);
    ASSERT_TRUE(accepting.shown());
    const Point target = originOf(m_source);
    const Point other = originOf(m_other);
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_source.events.clear();
        m_other.events.clear();
        // Another program that answers a data request only after a second.
        ChildProcess slow({ZQ_SLOW_DRAG_SOURCE, "600", "400", "1000", "late words"});
        ASSERT_TRUE(slow.waitForLine([](const std::string& line) { return line == "ready"; }, 5s));
        XTestDriver::spinUntil([] { return false; }, 200);

        m_x.movePointer(650, 450);
        m_x.pressButton(1);
        m_x.movePointer(660, 460);
        m_x.movePointer(680, 470);
        if (c.overAnAcceptingWindowFirst)
            m_x.movePointer(350, 450);
        // The button goes up while the source still works on the data that the window asked for.
        const RunLater letGo(300, [this] { m_x.releaseButton(1); });
        m_x.movePointer(target.x + 50, target.y + 50);
        m_x.movePointer(target.x + 60, target.y + 60);
        ASSERT_TRUE(XTestDriver::spinUntil(
            [&] { return hasLine(slow, "answered") && hasLine(slow, "ended"); }, 5000));
        XTestDriver::spinUntil([] { return false; }, 300);

        EXPECT_EQ(m_source.codes(), c.heard);
        if (!m_source.events.empty()) {
            EXPECT_EQ(m_source.events.front().text, "late words");
        }
        // Nothing of that drag is left over for the next one, over the other window.
        const size_t before = m_source.events.size();
        TextDragSource next(600, 700, "next words", GDK_ACTION_COPY);
        ASSERT_TRUE(next.shown());
        dragFrom(next, {{other.x + 50, other.y + 50}, {other.x + 60, other.y + 60}});
        XTestDriver::spinUntil(
            [&] { return !m_other.events.empty() && m_other.events.back().code == eEventDragLeaved; });

        EXPECT_EQ(m_source.events.size(), before);
        EXPECT_EQ(m_other.codes(), kDropped);
    }
}

TEST_F(DragDropGuiTest, AWindowThatGoesUnderADragHearsNothingMore)
{
    TextDragSource source(600, 400, "dragged words", GDK_ACTION_COPY);
    ASSERT_TRUE(source.shown());
    const Point first = originOf(m_source);
    const Point second = originOf(m_other);
    size_t heardBeforeItWent = 0;

    dragFrom(source,
             {{first.x + 50, first.y + 50},
              {first.x + 60, first.y + 60},
              {second.x + 50, second.y + 50},
              {second.x + 60, second.y + 60}},
             [&](size_t point) {
                 if (point != 1)
                     return;
                 heardBeforeItWent = m_source.events.size();
                 m_source.destroy();
                 XTestDriver::spinIdle();
             });
    XTestDriver::spinUntil(
        [&] { return !m_other.events.empty() && m_other.events.back().code == eEventDragLeaved; });

    EXPECT_GT(heardBeforeItWent, 0u);
    EXPECT_EQ(m_source.events.size(), heardBeforeItWent);
    EXPECT_EQ(m_other.codes(), kDropped);
}

TEST_F(DragDropGuiTest, ADropTellsTheSourceToDeleteWhatItGaveOnlyForAMove)
{
    struct tCase {
        const char* name;
        GdkDragAction offered;
        int32_t effect; // the window takes a move when it may
        int deletes;
    } cases[] = {
        {"copy", GDK_ACTION_COPY, eDropCopy, 0},
        {"move", GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE), eDropMove, 1},
    };
    const Point target = originOf(m_source);
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_source.events.clear();
        TextDragSource source(600, 400, "given words", c.offered);
        ASSERT_TRUE(source.shown());

        dragFrom(source, {{target.x + 50, target.y + 50}, {target.x + 60, target.y + 60}});
        XTestDriver::spinUntil(
            [&] { return !m_source.events.empty() && m_source.events.back().code == eEventDragLeaved; });
        XTestDriver::spinUntil([&] { return source.deletes > c.deletes; }, 500);

        EXPECT_EQ(m_source.codes(), kDropped);
        ASSERT_GE(m_source.events.size(), 2u);
        EXPECT_EQ(m_source.events[m_source.events.size() - 2].effect, c.effect);
        EXPECT_EQ(source.deletes, c.deletes);
    }
}
