#include "zq/apx/EventCodes.h"
#include "zq/wdg/Pane.h"
#include "zq/wdg/Widget.h"
#include "zq/wdg/WidgetEventCodes.h"

#include <gtest/gtest.h>

using namespace ZQ::WDG;
using namespace ZQ::APX;

namespace {

struct Plain : Widget {
    zq::symbol getClass() const override { return zq::symbol(std::string("Plain")); }
};

const uint32_t kLeftPress = widgetMouseCode(eWidgetMousePressed, eMouseButtonLeft);
const uint32_t kLeftDrag = widgetMouseCode(eWidgetMouseDragged, eMouseButtonLeft);
const uint32_t kLeftRelease = widgetMouseCode(eWidgetMouseReleased, eMouseButtonLeft);

} // namespace

TEST(WidgetDragDrop, WithoutACanStartPredicateNoDragEverStarts)
{
    auto w = std::make_shared<Plain>();
    MouseButtonEventData press;
    MouseEventData far;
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
    EXPECT_EQ(w->handleDragDropSourceMouse(kLeftPress, &press, &pane), 1);
    MouseEventData far;
    far.position = {40, 40};
    EXPECT_EQ(w->handleDragDropSourceMouse(kLeftDrag, &far, &pane), 2);
    EXPECT_EQ(started, 1);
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
    w->addRequestHandler({[](DragDropRequestEventData*) { return true; }, nullptr, [&] { ++leaves; }});
    EXPECT_TRUE(w->sendEvent(eEventDragRequest, nullptr));
    EXPECT_FALSE(w->sendEvent(eEventDragReceive, &none)); // the handler has no drop function
    EXPECT_TRUE(w->sendEvent(eEventDragLeaved, &none));
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(w->sendEvent(eEventDragLeaved, &none));
}
