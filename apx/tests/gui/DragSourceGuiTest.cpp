// A drag started here returns however it ends, its receiver told once, and a second drag started
// while one runs is refused without taking the running one's receiver.

#include "DeadlineGuard.h"
#include "DragDropGuiFixture.h"

#include "zq/apx/ExchangeData.h"
#include "zq/apx/TextClipBoardFormat.h"

#include <chrono>
#include <functional>

using namespace ZQ::APX;
using namespace ZQ::APX::DragDropSupport;
using ZQ::FND::Point;
using ZQ::Testing::DeadlineGuard;
using ZQ::Testing::DragDropGuiTest;
using ZQ::Testing::DropWindow;
using ZQ::Testing::ResultReceiver;
using ZQ::Testing::RunLater;
using ZQ::Testing::XTestDriver;

namespace {

// One way to end a drag from outside. The function gets both windows and the driver, and uses what
// its case needs.
struct tEnding {
    const char* name;
    std::function<void(DropWindow& source, DropWindow& other, XTestDriver& x)> end;
};

// Grabbing the seat's pointer for this window takes it away from the running drag. The grab is
// given back at once, so it does not outlast the test.
void grabPointerIn(DropWindow& window)
{
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    GdkWindow* where = gtk_widget_get_window(static_cast<GtkWidget*>(window.getNSView()));
    gdk_seat_grab(seat, where, GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE, nullptr, nullptr, nullptr, nullptr);
    gdk_seat_ungrab(seat);
}

// The names also become the parameter names of the test suite, so they must be unique and made of
// letters, digits or underscores.
const tEnding kEndings[] = {
    {"TheSourceWindowGoes", [](DropWindow& source, DropWindow&, XTestDriver&) { source.destroy(); }},
    {"EscapeIsPressed",
     [](DropWindow&, DropWindow&, XTestDriver& x) {
         x.pressKey("Escape");
         x.releaseKey("Escape");
     }},
    {"AnotherWindowTakesThePointer",
     [](DropWindow&, DropWindow& other, XTestDriver&) { grabPointerIn(other); }},
};

class DragEndingGuiTest : public DragDropGuiTest, public ::testing::WithParamInterface<tEnding> {};

} // namespace

TEST_P(DragEndingGuiTest, TheDragReturnsWithNothingDoneAndTellsItsReceiverOnce)
{
    const Point origin = originOf(m_source);
    // Set before the drag because dragThrough does not return until the drag is over; the timer
    // fires inside the drag's own loop.
    const RunLater ending(150, [this] { GetParam().end(m_source, m_other, m_x); });
    {
        // The guard lives just for this block. Its destructor stops the watch once the drag has
        // returned; after five seconds without that, the process exits with a failure.
        DeadlineGuard guard(std::string("the drag that ends when ") + GetParam().name,
                            std::chrono::seconds(5));
        dragThrough({{origin.x + 60, origin.y + 50},
                     {origin.x + 80, origin.y + 60},
                     {origin.x + 100, origin.y + 70},
                     {origin.x + 120, origin.y + 80},
                     {origin.x + 140, origin.y + 90}});
    }

    // All the points lie in the source window, where a normal release would end in a move. This
    // result therefore shows that the outside event ended the drag, and the single entry that the
    // receiver was told once.
    EXPECT_EQ(m_results.results, std::vector<int32_t>{eResultNothingDone});
    EXPECT_FALSE(DragDropManager::isDragInProgress());
    // A finish reported after the end must find no receiver still registered.
    EXPECT_FALSE(DragDropManager::handleDragFinishedEvent(eResultCopied));
}

INSTANTIATE_TEST_SUITE_P(Endings, DragEndingGuiTest, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<tEnding>& info) { return info.param.name; });

TEST_F(DragDropGuiTest, ADragStartedWhileOneRunsIsRefusedAndTheRunningOneKeepsItsReceiver)
{
    TextClipBoardFormat text;
    text.setValue("second");
    ExchangeData second(text, false);
    struct tCase {
        const char* name;
        std::function<void(ResultReceiver&)> startSecond;
        std::vector<int32_t> secondHears;
    } cases[] = {
        {"with its own receiver",
         [this](ResultReceiver& receiver) { startDrag(&receiver); },
         {eResultNotStarted}},
        {"of data alone",
         [&](ResultReceiver&) { DragDropManager::DoDragWithCallback(second, eDropCopy, nullptr); },
         {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the timer, so it is destroyed after it and a pending action cannot reach
        // a receiver that is gone.
        ResultReceiver refused;
        const RunLater start(150, [&] { c.startSecond(refused); });
        const Point origin = originOf(m_source);
        dragThrough({{origin.x + 60, origin.y + 50},
                     {origin.x + 80, origin.y + 60},
                     {origin.x + 100, origin.y + 70},
                     {origin.x + 120, origin.y + 90}});

        // The data-only case passes no receiver, so its list stays empty.
        EXPECT_EQ(refused.results, c.secondHears);
        // The first drag still drops at (120, 90) in its own window and reports a single move.
        EXPECT_EQ(m_results.results, std::vector<int32_t>{eResultMoved});
        EXPECT_FALSE(DragDropManager::isDragInProgress());
        // Both cases share the fixture's receiver, so the first result must not remain for the
        // second.
        m_results.results.clear();
    }
}
