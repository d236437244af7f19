// A drag inside a widget window on the X display, driven by XTest: the pane offers it to the
// widget under the pointer, whose typed handler gets the in-process payload and then the drop.

#include "../SkinFolderToolkit.h"

#include "zq/apx/DragDropManager.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/EventTimerManager.h"
#include "zq/apx/IDragDropDelegate.h"
#include "zq/apx/StandaloneWindow.h"
#include "zq/testing/MissingTestNeed.h"
#include "zq/testing/XTestDriver.h"
#include "zq/wdg/Bar.h"
#include "zq/wdg/Label.h"
#include "zq/wdg/StyleSheet.h"
#include "zq/wdg/Window.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace ZQ::WDG {
namespace {

using namespace APX::DragDropSupport;
using FND::Point;
using Testing::XTestDriver;

// Drags a payload across a 300 by 200 window and checks the route from pointer motion to drop. The
// sheet fixes the label at (100, 60), so window positions convert to label coordinates by hand.
// The delegate starts the drag from inside the XTest pointer run, the label's typed handler
// accepts the offers and counts the drop, and FinishedDrags receives the end result. The delegate
// is set outside the window, so the test has to take it out again itself.
constexpr const char* kSheet = "Bar { x: 0; y: 0; width: 300; height: 200; }\n"
                               "Label { x: 100; y: 60; width: 120; height: 80; }\n";

// Keeps a list instead of the latest result, so a drag that reported its end twice would fail the
// comparison with a one-element vector.
class FinishedDrags : public APX::EventTarget {
public:
    bool onEvent(unsigned code, APX::EventData* data) override
    {
        // The code decides what data points to, so the cast holds only behind this check.
        if (code == APX::eEventDragFinished)
            results.push_back(static_cast<APX::DragFinishedEventData*>(data)->result);
        return true;
    }
    std::vector<int32_t> results;
};

TEST(WidgetDragDropGuiTest, TheWidgetUnderTheDragGetsTheInProcessPayloadInItsTypedHandler)
{
    gdk_set_allowed_backends("x11");
    XTestDriver x;
    if (!gtk_init_check(nullptr, nullptr) || !x.isOpen())
        ZQ_MISSING_TEST_NEED() << "needs an X display with XTest";
    TEST::SkinFolderToolkit toolkit;
    ASSERT_TRUE(toolkit.started());
    APX::EventTimerManager ticks;
    APX::setDragDropDelegate(APX::makeWindowingDragDropDelegate());
    StyleSheet sheet(*Lib::getManagerContainer());
    sheet.createDirect(kSheet);
    Window<APX::StandaloneWindow> window;
    window.setStyleSheet(&sheet);
    auto bar = std::make_shared<Bar>();
    auto target = std::make_shared<Label>();
    window.setRoot(bar, "root");
    bar->insertChildWidget(target, "target");

    // Has to outlive the drag: the handler stores the address it is offered, and that is compared
    // with &row afterwards.
    const APX::DragDropData row{APX::DragDropFormat{APX::DragDropManager::registerFormat("test.gui.row")}};
    std::vector<Point> offeredAt;
    const APX::DragDropData* offered = nullptr;
    int drops = 0;
    target->addTypedHandler({row.getFormatIdentifier(),
                             [&](APX::DragDropRequestEventData* request, const APX::DragDropData& data) {
                                 offeredAt.push_back(request->position);
                                 offered = &data;
                                 request->acceptingTarget = target.get();
                                 request->dropEffect = eDropCopy;
                                 return true;
                             },
                             [&](APX::EventData*) { return ++drops > 0; }, nullptr});

    APX::Window::CreateData data;
    data.m_nFlags = APX::Window::CreateData::eSizeGiven | APX::Window::CreateData::ePositionGiven;
    // Edges, not a size: 350 - 50 gives the sheet's width of 300, and 250 - 50 its height of 200.
    data.m_rect = {50, 50, 350, 250};
    window.create(data);
    window.show(true);
    // The width of 120 comes from the sheet, so seeing it shows the label has been laid out and
    // can be hit by the pointer.
    ASSERT_TRUE(
        XTestDriver::spinUntil([&] { return window.isVisible() && target->getSize().x == 120; }, 3000));
    // A predicate that is never true keeps events flowing for the whole wait.
    XTestDriver::spinUntil([] { return false; }, 100);
    Point origin;
    window.toScreen(origin);

    FinishedDrags finished;
    // From the bare bar onto the label, released at (150, 100) of the window.
    x.dragWhile(
        origin.x + 20, origin.y + 20,
        {{origin.x + 40, origin.y + 30}, {origin.x + 140, origin.y + 90}, {origin.x + 150, origin.y + 100}},
        [&] { APX::getDragDropDelegate().DoDragWithCallback(&finished, row, eDropCopy, &window, nullptr); });

    // Equal addresses show that the handler got this very object and not a copy rebuilt from
    // transferred bytes.
    EXPECT_EQ(offered, &row);
    // back() needs an entry. The release at (150, 100) less the label's corner at (100, 60) gives
    // (50, 40).
    ASSERT_FALSE(offeredAt.empty());
    // In the label's own coordinates.
    EXPECT_EQ(offeredAt.back(), Point(50, 40));
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(finished.results, std::vector<int32_t>{eResultCopied});

    window.destroy();
    window.setRoot(nullptr, "");
    // Where the next test's windows will not be.
    x.movePointer(1270, 1010);
    XTestDriver::spinIdle();
    APX::setDragDropDelegate(nullptr);
}

} // namespace
} // namespace ZQ::WDG
