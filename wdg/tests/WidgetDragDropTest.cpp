/*
 * Drives both ends of a widget drag by handing event codes and event data straight to the widgets,
 * with no real mouse. The source tests feed press, drag and release codes to one widget and check
 * its answers. The target tests send a request, which picks the handler that the later receive and
 * leave events go to. Tests that wrap dragged data run in a fixture that installs a windowing
 * delegate and removes it afterwards. The last test goes through a WindowingPane, which finds the
 * widget under the pointer and converts the position for it.
 */
#include "zq/apx/DragDropManager.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/ExchangeData.h"
#include "zq/apx/IDragDropDelegate.h"
#include "zq/apx/InternalClipBoardFormat.h"
#include "zq/apx/TextClipBoardFormat.h"
#include "zq/wdg/Pane.h"
#include "zq/wdg/Widget.h"
#include "zq/wdg/WidgetEventCodes.h"
#include "zq/wdg/WindowingPane.h"

#include <gtest/gtest.h>

using namespace ZQ::WDG;
using namespace ZQ::APX;
using ZQ::FND::Point;

namespace {

struct Plain : Widget {
    zq::symbol getClass() const override { return zq::symbol(std::string("Plain")); }
};

// A widget mouse code joins the action and the button in one number, which is the form
// handleDragDropSourceMouse is given here.
const uint32_t kLeftPress = widgetMouseCode(eWidgetMousePressed, eMouseButtonLeft);
const uint32_t kLeftDrag = widgetMouseCode(eWidgetMouseDragged, eMouseButtonLeft);
const uint32_t kLeftRelease = widgetMouseCode(eWidgetMouseReleased, eMouseButtonLeft);

} // namespace

TEST(WidgetDragDrop, WithoutACanStartPredicateNoDragEverStarts)
{
    auto w = std::make_shared<Plain>();
    MouseButtonEventData press;
    MouseEventData far;
    // The same move starts a drag in the next test, where a predicate is set.
    far.position = {40, 40};
    MouseButtonEventData release;
    release.state = eMouseButtonReleased;
    EXPECT_EQ(w->handleDragDropSourceMouse(kLeftPress, &press, nullptr), 0);
    EXPECT_EQ(w->handleDragDropSourceMouse(kLeftDrag, &far, nullptr), 0);
    EXPECT_EQ(w->handleDragDropSourceMouse(kLeftRelease, &release, nullptr), 0);
}

TEST(WidgetDragDrop, AStartingDragReleasesThePanesHoverAndPressedWidgets)
{
    Pane pane;
    auto w = std::make_shared<Plain>();
    pane.setRoot(w, "root");
    pane.setHover(w.get());
    pane.setPressed(w.get());
    int started = 0;
    w->setCanStart([](const ZQ::FND::Point&) { return true; });
    w->setDragStarted([&](MouseEventData*) { ++started; });
    MouseButtonEventData press;
    // The answers tell the two stages apart: 1 for the press, then 2 for the move that starts the
    // drag. Without a predicate both are 0.
    EXPECT_EQ(w->handleDragDropSourceMouse(kLeftPress, &press, &pane), 1);
    MouseEventData far;
    far.position = {40, 40};
    EXPECT_EQ(w->handleDragDropSourceMouse(kLeftDrag, &far, &pane), 2);
    EXPECT_EQ(started, 1);
    // Both pointers were set to the widget above, so null here means that the start of the drag
    // cleared them.
    EXPECT_EQ(pane.getHover(), nullptr);
    EXPECT_EQ(pane.getPressed(), nullptr);
}

TEST(WidgetDragDrop, RequestsChooseAHandlerThatThenHearsTheLeave)
{
    auto w = std::make_shared<Plain>();
    EventData none;
    EXPECT_FALSE(w->sendEvent(eEventDragLeaved, &none)); // no current handler
    EXPECT_FALSE(w->sendEvent(eEventDragRequest, nullptr));
    int leaves = 0;
    // The three functions answer the request, the drop and the leave, in that order. The drop
    // function may be null, as here.
    w->addRequestHandler({[](DragDropRequestEventData*) { return true; }, nullptr, [&] { ++leaves; }});
    EXPECT_TRUE(w->sendEvent(eEventDragRequest, nullptr));
    // The receive fails but does not end the handler's turn: the leave that follows still reaches
    // it.
    EXPECT_FALSE(w->sendEvent(eEventDragReceive, &none)); // the handler has no drop function
    EXPECT_TRUE(w->sendEvent(eEventDragLeaved, &none));
    EXPECT_EQ(leaves, 1);
    // The first leave ended the handler's turn, so this one finds no current handler, as at the
    // start of the test.
    EXPECT_FALSE(w->sendEvent(eEventDragLeaved, &none));
}

namespace {

// A widget whose handlers record what they were offered.
struct DropTarget : Plain {
    // Ends a request only when it is inside and the test has switched filters on. With the default
    // of false, requests go on to the handlers.
    bool filterDragDropRequestEvent(bool inside, uint32_t, DragDropRequestEventData*) override
    {
        return inside && filters;
    }
    bool filters = false;
};

// The dragged data of a drag: an in-process payload, or text from elsewhere.
ExchangeData draggedData(const DragDropData* payload)
{
    // The pointer itself travels in the data, and the typed handler test compares addresses, so
    // the payload must outlive the result. The cast is there only because the parameter of this
    // function is const.
    if (payload != nullptr)
        return ExchangeData(InternalClipBoardFormat(const_cast<DragDropData*>(payload), nullptr), false);
    TextClipBoardFormat text;
    text.setValue("row 3");
    return ExchangeData(text, false);
}

class WidgetDropTargets : public ::testing::Test {
protected:
    // The delegate is shared by the whole process, so TearDown clears it to keep it out of the
    // tests that follow.
    void SetUp() override { setDragDropDelegate(makeWindowingDragDropDelegate()); }
    void TearDown() override { setDragDropDelegate(nullptr); }
};

} // namespace

TEST_F(WidgetDropTargets, TypedHandlersTakeOnlyPayloadsOfTheirTypeAndOtherDataGoesToRequestHandlers)
{
    const DragDropData row{DragDropFormat{DragDropManager::registerFormat("test.widget.row")}};
    const DragDropData cell{DragDropFormat{DragDropManager::registerFormat("test.widget.cell")}};
    struct tCase {
        const char* name;
        const DragDropData* payload;
        bool taken;
        const char* handler; // which one then gets the drop
    };
    // The row payload matches the typed handler, which takes the request and then the drop. The
    // cell payload is refused altogether: the request handler would say yes to anything, but it is
    // not asked about an in-process payload of another type. The text carries no such payload, so
    // it passes the typed handler by and goes to the request handler.
    const tCase cases[] = {
        {"a payload of the handler's type", &row, true, "typed"},
        {"a payload of another type", &cell, false, ""},
        {"text from elsewhere", nullptr, true, "request"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new widget for each case, so no handler chosen by the case before can receive this
        // drop.
        auto w = std::make_shared<Plain>();
        const DragDropData* offered = nullptr;
        std::string dropped;
        w->addTypedHandler({row.getFormatIdentifier(),
                            [&](DragDropRequestEventData*, const DragDropData& data) {
                                offered = &data;
                                return true;
                            },
                            [&](EventData*) {
                                dropped = "typed";
                                return true;
                            },
                            nullptr});
        w->addRequestHandler({[](DragDropRequestEventData*) { return true; },
                              [&](EventData*) {
                                  dropped = "request";
                                  return true;
                              },
                              nullptr});
        ExchangeData data = draggedData(c.payload);
        DragDropRequestEventData request;
        request.data = &data;
        EXPECT_EQ(w->sendEvent(eEventDragRequest, &request), c.taken);
        EXPECT_EQ(offered, c.taken && c.payload ? c.payload : nullptr);
        DragDropReceiveEventData drop;
        // The drop is sent even after a refused request. With no handler chosen it returns false,
        // and dropped stays empty.
        EXPECT_EQ(w->sendEvent(eEventDragReceive, &drop), c.taken);
        EXPECT_EQ(dropped, c.handler);
    }
}

TEST_F(WidgetDropTargets, ThePaneOffersADragToTheWidgetUnderItThenToItsAncestorsInTheirCoordinates)
{
    WindowingPane pane;
    pane.setSize({100, 100});
    auto root = std::make_shared<DropTarget>();
    auto child = std::make_shared<DropTarget>();
    root->insertChildWidget(child, "child");
    // The child covers (10, 10) to (40, 40), so the request at (15, 20) falls on it and is (5, 10)
    // in its own coordinates.
    child->setPos({10, 10});
    child->setSize({30, 30});
    pane.setRoot(root, "root");
    std::vector<Point> seen;
    auto record = [&](DragDropRequestEventData* r) {
        seen.push_back(r->position);
        return true;
    };
    ExchangeData data = draggedData(nullptr);
    DragDropRequestEventData request;
    request.data = &data;
    request.position = {15, 20};

    // Nobody takes it: not handled, the position as it came.
    EXPECT_FALSE(pane.onEvent(eEventDragRequest, &request));
    EXPECT_EQ(request.position, Point(15, 20));
    EXPECT_EQ(pane.getLastPointerPosition(), Point(15, 20));

    // The child still has no handler, so the request climbs to the root, which sits at the origin
    // and sees (15, 20) unchanged.
    root->addRequestHandler({record, nullptr, nullptr});
    EXPECT_TRUE(pane.onEvent(eEventDragRequest, &request));
    // Now the child is asked first and takes the request, so the root's handler is not called
    // again and seen grows by one entry only.
    child->addRequestHandler({record, nullptr, nullptr});
    EXPECT_TRUE(pane.onEvent(eEventDragRequest, &request));
    EXPECT_EQ(seen, (std::vector<Point>{{15, 20}, {5, 10}}));
    // The child saw (5, 10), yet the caller's request comes back with the position it was sent
    // with.
    EXPECT_EQ(request.position, Point(15, 20));

    // A widget that filters the request ends it there, unoffered; other codes are not the pane's.
    child->filters = true;
    EXPECT_TRUE(pane.onEvent(eEventDragRequest, &request));
    EXPECT_EQ(seen.size(), 2u);
    DragDropLeavedEventData leave;
    EXPECT_FALSE(pane.onEvent(eEventDragLeaved, &leave));
}
