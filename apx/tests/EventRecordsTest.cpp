/*
 * Pins down values that senders and receivers of event records both rely on. Most checks are made
 * by the compiler, so a wrong change stops the build; one test covers the defaults that exist only
 * at run time.
 */
#include "zq/apx/EventRecords.h"
#include "zq/apx/EventCodes.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace ZQ::APX;

// The records are plain data shared by producers and consumers; their defaults are what a
// producer sends when it has nothing better.
static_assert(!std::is_polymorphic_v<MouseButtonEventData>);
static_assert(!std::is_polymorphic_v<MouseWheelEventData>);
static_assert(MouseWheelEventData::getDeltaUnit() == 1);
// Samples two codes of a group, not its whole range.
static_assert(isPointerEvent(eEventMouseButton) && isPointerEvent(eEventMouseRelativeMove));
static_assert(isKeyboardEvent(eEventKeyDown) && isKeyboardEvent(eEventKeyCommand));
static_assert(isCommandEvent(eEventCommand) && isCommandEvent(eEventMenuWillOpen));
static_assert(isDragDropEvent(eEventDragRequest) && isDragDropEvent(eEventDragFinished));
static_assert(isWindowEvent(eEventWindowCreated) && !isWindowEvent(eEventQuitQuery));
// The sum has five bits set, 31 to 28 and 25, so changing a modifier's bit breaks this line.
static_assert((eModifierShift | eModifierCommand | eModifierControl | eModifierOption | eModifierCapsLock) ==
              0xF2000000u);

TEST(EventRecords, AnswersStartAsTheProducerSendsThem)
{
    QueryEventData quit;
    EventTarget target;
    // A plain target leaves the answer alone, so quitting stays allowed unless a handler objects.
    target.sendEvent(eEventQuitQuery, &quit);
    EXPECT_TRUE(quit.allow);

    SizeLimitsEventData limits;
    EXPECT_EQ(limits.flags, 0u);
    EXPECT_EQ(limits.minimumSize, ZQ::FND::Point(0, 0));
    EXPECT_EQ(IdealSizeEventData{}.size, ZQ::FND::Point(0, 0));

    MouseButtonEventData button;
    EXPECT_EQ(button.button, eMouseButtonLeft);
    EXPECT_EQ(button.state, eMouseButtonPressed);
}
