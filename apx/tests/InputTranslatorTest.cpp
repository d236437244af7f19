// The view's translation of GDK input into event records, with made-up GDK events.

#include "Linux/InputTranslator.h"
#include "GdkTestEvents.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/Keys.h"

#include <gtest/gtest.h>

using namespace ZQ::APX;
using ZQ::APX::COCOA::InputTranslator;

namespace {

// A second press makes a double click when it comes at most 400 ms after the first and at most 5
// pixels away. The click cases probe both sides of the limits: 400 against 401 ms, and a distance
// of 2 against 6.
constexpr InputTranslator::tClickSettings kSettings{400, 5};

GdkEventButton buttonEvent(GdkEventType type, guint button, guint32 time = 1000, double x = 10, double y = 20,
                           guint state = 0)
{
    // Zeroing leaves the window and device pointers null, so the translation can be tested only as
    // far as it does without them.
    GdkEventButton event{};
    event.type = type;
    event.button = button;
    event.time = time;
    event.x = x;
    event.y = y;
    event.state = state;
    return event;
}

} // namespace

TEST(InputTranslatorTest, MapsButtonsAndTurnsControlLeftIntoTheSecondaryButton)
{
    struct Case {
        const char* what;
        GdkEventType type;
        guint gdkButton;
        guint state;
        // When this is false no record is expected, and the fields after it are just filler.
        bool sent;
        eMouseButton button;
        eMouseButtonState buttonState;
        uint32_t modifiers;
    };
    // Super plays Control and Ctrl plays Command. Super with the left button becomes a right click
    // and the Control modifier is used up by that, while Shift survives; with the right button
    // there is nothing to convert, so Control is reported. The release converts like the press, or
    // the two would name different buttons. Super is recognised by either of its two mask bits.
    // GDK sends its double and triple presses in addition to the ordinary ones, so passing them on
    // would count clicks twice.
    const Case cases[] = {
        {"left", GDK_BUTTON_PRESS, 1, 0, true, eMouseButtonLeft, eMouseButtonPressed, 0},
        {"right", GDK_BUTTON_PRESS, 3, 0, true, eMouseButtonRight, eMouseButtonPressed, 0},
        {"middle", GDK_BUTTON_PRESS, 2, 0, true, eMouseButtonMiddle, eMouseButtonPressed, 0},
        {"back button ignored", GDK_BUTTON_PRESS, 8, 0, false, eMouseButtonLeft, eMouseButtonPressed, 0},
        {"GDK's double press ignored", GDK_2BUTTON_PRESS, 1, 0, false, eMouseButtonLeft, eMouseButtonPressed,
         0},
        {"GDK's triple press ignored", GDK_3BUTTON_PRESS, 1, 0, false, eMouseButtonLeft, eMouseButtonPressed,
         0},
        {"Super+left press", GDK_BUTTON_PRESS, 1, GDK_SUPER_MASK | GDK_SHIFT_MASK, true, eMouseButtonRight,
         eMouseButtonPressed, eModifierShift},
        {"Super+left release", GDK_BUTTON_RELEASE, 1, GDK_MOD4_MASK, true, eMouseButtonRight,
         eMouseButtonReleased, 0},
        {"Super+right keeps Control", GDK_BUTTON_PRESS, 3, GDK_SUPER_MASK, true, eMouseButtonRight,
         eMouseButtonPressed, eModifierControl},
        {"Ctrl is Command", GDK_BUTTON_RELEASE, 1, GDK_CONTROL_MASK, true, eMouseButtonLeft,
         eMouseButtonReleased, eModifierCommand},
    };
    for (const Case& c : cases) {
        // A fresh translator for each row: the events share one time and place, so a second left
        // press would otherwise count as a double click.
        InputTranslator translator(kSettings);
        eMouseButton lastDown = eMouseButton(0);
        // The fractions show that positions are cut to whole pixels, not rounded: 10.7 gives 10.
        const auto record =
            translator.button(buttonEvent(c.type, c.gdkButton, 1000, 10.7, 20.2, c.state), lastDown);
        ASSERT_EQ(record.has_value(), c.sent) << c.what;
        if (!record)
            continue;
        EXPECT_EQ(record->button, c.button) << c.what;
        EXPECT_EQ(record->state, c.buttonState) << c.what;
        EXPECT_EQ(record->modifiers, c.modifiers) << c.what;
        EXPECT_EQ(record->position.x, 10) << c.what;
        EXPECT_EQ(record->position.y, 20) << c.what;
    }
}

TEST(InputTranslatorTest, CountsClicksByButtonTimeAndDistance)
{
    struct Step {
        GdkEventType type;
        guint button;
        guint32 time;
        double x;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<eMouseButtonState> states;
    };
    const auto P = GDK_BUTTON_PRESS;
    const auto R = GDK_BUTTON_RELEASE;
    // A double click uses up its pair, so four quick presses alternate between single and double.
    // In the last case the final left press is near enough in time and place, but the right press
    // in between means it no longer follows a left one.
    const Case cases[] = {
        {"two quick clicks",
         {{P, 1, 0, 10}, {R, 1, 50, 10}, {P, 1, 200, 12}, {R, 1, 250, 12}},
         {eMouseButtonPressed, eMouseButtonReleased, eMouseButtonDoubleClick, eMouseButtonReleased}},
        {"a third click is a single press again, a fourth a double",
         {{P, 1, 0, 10}, {P, 1, 100, 10}, {P, 1, 200, 10}, {P, 1, 300, 10}},
         {eMouseButtonPressed, eMouseButtonDoubleClick, eMouseButtonPressed, eMouseButtonDoubleClick}},
        {"too slow", {{P, 1, 0, 10}, {P, 1, 401, 10}}, {eMouseButtonPressed, eMouseButtonPressed}},
        {"just in time", {{P, 1, 0, 10}, {P, 1, 400, 10}}, {eMouseButtonPressed, eMouseButtonDoubleClick}},
        {"too far", {{P, 1, 0, 10}, {P, 1, 100, 16}}, {eMouseButtonPressed, eMouseButtonPressed}},
        {"a right click between resets the pairing",
         {{P, 1, 0, 10}, {R, 1, 10, 10}, {P, 3, 20, 10}, {R, 3, 30, 10}, {P, 1, 40, 10}},
         {eMouseButtonPressed, eMouseButtonReleased, eMouseButtonPressed, eMouseButtonReleased,
          eMouseButtonPressed}},
    };
    for (const Case& c : cases) {
        InputTranslator translator(kSettings);
        // Kept across all steps of a case, because pairing depends on which button went down
        // before.
        eMouseButton lastDown = eMouseButton(0);
        std::vector<eMouseButtonState> states;
        // The steps hold only plain presses and releases of buttons 1 and 3, which yield a record,
        // so the optional can be dereferenced directly.
        for (const Step& step : c.steps)
            states.push_back(
                translator.button(buttonEvent(step.type, step.button, step.time, step.x), lastDown)->state);
        EXPECT_EQ(states, c.states) << c.what;
    }
}

TEST(InputTranslatorTest, ScrollsHorizontalFirstWithDeltasTruncatedTowardZero)
{
    struct Case {
        const char* what;
        GdkScrollDirection direction;
        double dx, dy;
        std::vector<std::pair<int32_t, int32_t>> axisAndDelta;
    };
    // Axis 0 is horizontal and 1 vertical, with up and left positive. GDK's smooth deltas point
    // the other way, so the sign flips: 2.9 becomes -2 and -1.5 becomes 1. An axis is sent when
    // its delta is not zero before truncation, which is why 0.4 yields a record with delta 0,
    // while an axis at exactly zero yields none.
    const Case cases[] = {
        {"wheel up", GDK_SCROLL_UP, 0, 0, {{1, 1}}},
        {"wheel down", GDK_SCROLL_DOWN, 0, 0, {{1, -1}}},
        {"tilt left", GDK_SCROLL_LEFT, 0, 0, {{0, 1}}},
        {"smooth, both axes", GDK_SCROLL_SMOOTH, 2.9, -1.5, {{0, -2}, {1, 1}}},
        {"smooth below one still sends", GDK_SCROLL_SMOOTH, 0, 0.4, {{1, 0}}},
        {"smooth zero sends nothing", GDK_SCROLL_SMOOTH, 0, 0, {}},
    };
    for (const Case& c : cases) {
        GdkEventScroll event{};
        event.type = GDK_SCROLL;
        event.direction = c.direction;
        event.delta_x = c.dx;
        event.delta_y = c.dy;
        event.x = 4;
        event.y = 5;
        // The same modifier must appear in each record, also when one event splits into two.
        event.state = GDK_SHIFT_MASK;
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const MouseWheelEventData& record : InputTranslator::scroll(event)) {
            got.emplace_back(record.axis, record.delta);
            EXPECT_EQ(record.modifiers, uint32_t(eModifierShift)) << c.what;
            EXPECT_EQ(record.position.x, 4) << c.what;
        }
        EXPECT_EQ(got, c.axisAndDelta) << c.what;
    }
}

TEST(InputTranslatorTest, ModifierKeysReportTheStateAfterTheChange)
{
    struct Step {
        GdkEventType type;
        guint keyval;
        guint stateBefore;
        uint32_t after;
    };
    const auto P = GDK_KEY_PRESS;
    const auto R = GDK_KEY_RELEASE;
    // GDK reports the modifiers as they were before the event, so the key's own bit has to be
    // added on a press and taken out on a release. Releasing Super has to remove both of its mask
    // bits, or Control would seem to stay down.
    const std::vector<Step> steps = {
        {P, GDK_KEY_Shift_L, 0, eModifierShift},
        {P, GDK_KEY_Control_R, GDK_SHIFT_MASK, eModifierShift | eModifierCommand},
        {R, GDK_KEY_Shift_L, GDK_SHIFT_MASK | GDK_CONTROL_MASK, eModifierCommand},
        {R, GDK_KEY_Control_R, GDK_CONTROL_MASK, 0},
        {P, GDK_KEY_Super_L, 0, eModifierControl},
        {R, GDK_KEY_Super_L, GDK_SUPER_MASK | GDK_MOD4_MASK, 0},
        {P, GDK_KEY_Alt_L, 0, eModifierOption},
        {R, GDK_KEY_Alt_L, GDK_MOD1_MASK, 0},
        // Caps Lock goes on at the first press and off at the release after the second.
        {P, GDK_KEY_Caps_Lock, 0, eModifierCapsLock},
        {R, GDK_KEY_Caps_Lock, GDK_LOCK_MASK, eModifierCapsLock},
        {P, GDK_KEY_Caps_Lock, GDK_LOCK_MASK, eModifierCapsLock},
        {R, GDK_KEY_Caps_Lock, GDK_LOCK_MASK, 0},
    };
    // One translator for all steps, in order. Both Caps Lock releases arrive with the same state,
    // yet the first leaves the lock on and the second turns it off, so the answer depends on what
    // the press before it found.
    InputTranslator translator(kSettings);
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        EXPECT_TRUE(InputTranslator::isModifierKey(step.keyval)) << i;
        EXPECT_EQ(translator.modifiersAfter(TEST::gdkKeyEvent(step.type, step.keyval, 50, step.stateBefore)),
                  step.after)
            << i;
    }
    EXPECT_FALSE(InputTranslator::isModifierKey(GDK_KEY_a));
}

TEST(InputTranslatorTest, KeysCarryCodeScanAndFirstPressUntilReleased)
{
    ZQ::APX::DETAIL::Keys::init();
    // Shared by all steps, since whether a press is the first depends on the keys still held from
    // earlier ones.
    InputTranslator translator(kSettings);
    struct Step {
        const char* what;
        GdkEventType type;
        guint keyval;
        guint16 hardware;
        guint state;
        uint32_t key;
        bool first;
    };
    const auto P = GDK_KEY_PRESS;
    const auto R = GDK_KEY_RELEASE;
    // Letters are reported in upper case with the modifiers combined into the same value. A press
    // is first only if its key was up, so the repeat of w is not, and a release never is. Ctrl+w
    // counts as first because w had been released, and it is not released again, which the check
    // after the loop relies on.
    const Step steps[] = {
        {"w pressed", P, GDK_KEY_w, 25, 0, 'W', true},
        {"w repeats", P, GDK_KEY_w, 25, 0, 'W', false},
        {"w released", R, GDK_KEY_w, 25, 0, 'W', false},
        {"w pressed again", P, GDK_KEY_w, 25, 0, 'W', true},
        {"w released again", R, GDK_KEY_w, 25, 0, 'W', false},
        {"Ctrl+w is Command+W", P, GDK_KEY_w, 25, GDK_CONTROL_MASK, eModifierCommand | 'W', true},
        {"Shift+a", P, GDK_KEY_A, 38, GDK_SHIFT_MASK, eModifierShift | 'A', true},
        {"Return", P, GDK_KEY_Return, 36, 0, eKeyReturn, true},
        {"F2", P, GDK_KEY_F2, 68, 0, eKeyF1 + 1, true},
        {"keypad 7", P, GDK_KEY_KP_7, 79, 0, eKeyNumericPad | '7', true},
    };
    for (const Step& step : steps) {
        const GdkEventKey event = TEST::gdkKeyEvent(step.type, step.keyval, step.hardware, step.state);
        // Presses and releases take separate calls, and the release is what makes the next press
        // of that key a first one again.
        const KeyEventData record = step.type == P ? translator.keyDown(event) : translator.keyUp(event);
        EXPECT_EQ(record.key, step.key) << step.what;
        EXPECT_EQ(record.first, step.first) << step.what;
    }
    // The US-layout scan code of the key beside Q.
    const KeyEventData w = translator.keyDown(TEST::gdkKeyEvent(P, GDK_KEY_z, 25));
    // Held keys are tracked by hardware code, not by the character: 25 is still down from the
    // Ctrl+w step although it gave w then.
    EXPECT_FALSE(w.first) << "the key is still down";
    // The scan code names the key's place on a US keyboard, so it stays W whatever character the
    // layout puts there.
    EXPECT_EQ(w.scanCode, unsigned('W'));
}
