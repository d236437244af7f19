/*
 * Checks how a mouse press turns into a drag. The test source replaces the permission and the
 * clock with plain fields, so time stands still unless a test moves it. Each test sends a press
 * and then moves through the same handler and compares its answers: still deciding, start the
 * drag, or not consumed. The source remembers the press between calls, so the order of the events
 * matters.
 */
#include "zq/apx/DropSource.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/EventRecords.h"

#include <gtest/gtest.h>

using namespace ZQ::APX;
using ZQ::FND::Point;

namespace {

struct TestSource : DropSource {
    bool canDragStart(const Point&) const override { return allow; }
    uint32_t currentMilliseconds() const override { return now; }
    bool allow = true;
    uint32_t now = 1000;
};

MouseButtonEventData press(Point p, eMouseButton button = eMouseButtonLeft,
                           eMouseButtonState state = eMouseButtonPressed)
{
    MouseButtonEventData e;
    e.position = p;
    e.button = button;
    e.state = state;
    return e;
}

MouseEventData moveTo(Point p)
{
    MouseEventData e;
    e.position = p;
    return e;
}

} // namespace

TEST(DropSource, APressTheSourceAcceptsStartsADragAfterAMoveOfThreePixels)
{
    TestSource source;
    auto down = press({10, 10});
    EXPECT_EQ(source.handleDropSourceMouseEvent(eEventMouseButton, &down), DropSource::eDeciding);
    // The distance is compared as a square, without a root: 2 * 2 + 1 * 1 = 5 is too near, while 2
    // * 2 + 2 * 2 = 8 is just enough.
    auto near = moveTo({12, 11}); // 4 + 1 < 8
    EXPECT_EQ(source.handleDropSourceMouseEvent(eEventMouseDrag, &near), DropSource::eDeciding);
    auto far = moveTo({12, 12}); // 8
    EXPECT_EQ(source.handleDropSourceMouseEvent(eEventMouseDrag, &far), DropSource::eStartDrag);
    // Starting the drag uses up the press, so the same move no longer means anything and a drag
    // starts once per press.
    EXPECT_EQ(source.handleDropSourceMouseEvent(eEventMouseDrag, &far), DropSource::eNotConsumed);
}

TEST(DropSource, TheStartTimeoutHoldsTheDragBack)
{
    TestSource source;
    source.setDragStartTimeout(300);
    auto down = press({0, 0});
    source.handleDropSourceMouseEvent(eEventMouseButton, &down);
    auto far = moveTo({50, 0});
    // The press came at 1000. At 1299 the move of 50 pixels is far enough but 299 ms are too few;
    // at 1300 the limit itself is enough. The question is asked again at each move, so the pointer
    // need not go any further.
    source.now += 299;
    EXPECT_EQ(source.handleDropSourceMouseEvent(eEventMouseMove, &far), DropSource::eDeciding);
    source.now += 1;
    EXPECT_EQ(source.handleDropSourceMouseEvent(eEventMouseMove, &far), DropSource::eStartDrag);
}

TEST(DropSource, PressesThatCannotStartADrag)
{
    // Each row breaks exactly one condition: the source's permission, the left button or the plain
    // press. A double click does not count as a press.
    const struct {
        bool allow;
        eMouseButton button;
        eMouseButtonState state;
    } table[] = {{false, eMouseButtonLeft, eMouseButtonPressed},
                 {true, eMouseButtonRight, eMouseButtonPressed},
                 {true, eMouseButtonLeft, eMouseButtonReleased},
                 {true, eMouseButtonLeft, eMouseButtonDoubleClick}};
    for (const auto& row : table) {
        TestSource source;
        source.allow = row.allow;
        auto down = press({0, 0}, row.button, row.state);
        EXPECT_EQ(source.handleDropSourceMouseEvent(eEventMouseButton, &down), DropSource::eNotConsumed);
        // The far move shows that the refused press was not remembered either.
        auto far = moveTo({40, 40});
        EXPECT_EQ(source.handleDropSourceMouseEvent(eEventMouseDrag, &far), DropSource::eNotConsumed);
    }
}

TEST(DropSource, LeavingTheViewForgetsThePress)
{
    TestSource source;
    auto down = press({0, 0});
    source.handleDropSourceMouseEvent(eEventMouseButton, &down);
    auto left = moveTo({0, 0});
    // The leave itself is not consumed, but it clears the press, so the far move after it starts
    // nothing.
    EXPECT_EQ(source.handleDropSourceMouseEvent(eEventMouseLeave, &left), DropSource::eNotConsumed);
    auto far = moveTo({40, 40});
    EXPECT_EQ(source.handleDropSourceMouseEvent(eEventMouseDrag, &far), DropSource::eNotConsumed);
    EXPECT_EQ(source.handleDropSourceMouseEvent(eEventKeyDown, &left), DropSource::eNotConsumed);
}
