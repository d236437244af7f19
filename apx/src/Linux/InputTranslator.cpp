/*
 * Turns GDK button, motion, scroll and key events into the framework's records. Button and scroll
 * records take their position and modifiers from the same helper that serves plain motion, so all
 * three round and map alike. Motion and scrolling depend on the event alone, while clicks,
 * auto-repeat and Caps Lock depend on what earlier events left in the object. Events must
 * therefore be fed in the order they happened, each press before its release.
 */
#include "Linux/InputTranslator.h"

#include "Linux/GdkKeys.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/Keys.h"

#include <cmath>

namespace ZQ::APX::COCOA {

namespace {

std::optional<eMouseButton> frameworkButton(guint gdkButton)
{
    switch (gdkButton) {
    case 1:
        return eMouseButtonLeft;
    case 3:
        return eMouseButtonRight;
    case 2:
        return eMouseButtonMiddle;
    default:
        return std::nullopt;
    }
}

// Control with the left button is the secondary click of one-button habits: the Super key here.
void applySecondaryClickRule(MouseButtonEventData& event)
{
    if (event.button == eMouseButtonLeft && (event.modifiers & eModifierControl)) {
        event.button = eMouseButtonRight;
        event.modifiers &= ~uint32_t(eModifierControl);
    }
}

// The GDK state bits a modifier key controls, or 0 for other keys, which is also how isModifierKey
// tells them apart. Super and Hyper yield two bits, so that a press sets and a release clears both
// and neither is left stale.
guint modifierMaskOfKey(guint keyval)
{
    switch (keyval) {
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        return GDK_SHIFT_MASK;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
        return GDK_CONTROL_MASK;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
        return GDK_MOD1_MASK;
    case GDK_KEY_Super_L:
    case GDK_KEY_Super_R:
    case GDK_KEY_Hyper_L:
    case GDK_KEY_Hyper_R:
        return GDK_SUPER_MASK | GDK_MOD4_MASK;
    case GDK_KEY_Caps_Lock:
        return GDK_LOCK_MASK;
    default:
        return 0;
    }
}

} // namespace

std::optional<MouseButtonEventData> InputTranslator::button(const GdkEventButton& event,
                                                            eMouseButton& lastDown)
{
    // GDK sends its double and triple presses on top of the ordinary ones, so letting them through
    // would count a click twice.
    if (event.type != GDK_BUTTON_PRESS && event.type != GDK_BUTTON_RELEASE)
        return std::nullopt;
    const std::optional<eMouseButton> which = frameworkButton(event.button);
    if (!which)
        return std::nullopt;
    MouseButtonEventData record;
    static_cast<MouseEventData&>(record) = pointer(event.x, event.y, event.state);
    record.button = *which;
    if (event.type == GDK_BUTTON_RELEASE) {
        record.state = eMouseButtonReleased;
    } else {
        const bool sameSpot = std::fabs(event.x - m_lastPressX) <= m_settings.distance &&
                              std::fabs(event.y - m_lastPressY) <= m_settings.distance;
        // Unsigned subtraction stays right when the 32-bit millisecond clock wraps: a press at
        // 4294967196 followed by one at 100 gives 200.
        const bool soon = event.time - m_lastPressTime <= m_settings.timeMs;
        // The test for a count above 0 keeps the very first press from matching the
        // zero-initialised fields.
        m_clickCount = (m_clickCount > 0 && event.button == m_lastPressButton && sameSpot && soon)
                           ? m_clickCount + 1
                           : 1;
        m_lastPressButton = event.button;
        m_lastPressTime = event.time;
        m_lastPressX = event.x;
        m_lastPressY = event.y;
        // Four quick presses give pressed, double, pressed, double. lastDown must be read before
        // it is overwritten below, since a different button there makes even an even-numbered
        // press a plain one.
        record.state =
            (lastDown == *which && m_clickCount % 2 == 0) ? eMouseButtonDoubleClick : eMouseButtonPressed;
        lastDown = *which;
    }
    // Comes last, so the click count and lastDown keep the physical button and only the record
    // shows the swap.
    applySecondaryClickRule(record);
    return record;
}

MouseEventData InputTranslator::pointer(double x, double y, guint state)
{
    MouseEventData record;
    // Floor, not a plain cast, so that -0.5 becomes -1 and not 0, which would count as inside the
    // view.
    record.position = {int(std::floor(x)), int(std::floor(y))};
    record.modifiers = DETAIL::modifiersFromGdkState(state);
    return record;
}

std::vector<MouseWheelEventData> InputTranslator::scroll(const GdkEventScroll& event)
{
    double horizontal = 0;
    double vertical = 0;
    switch (event.direction) {
    case GDK_SCROLL_UP:
        vertical = 1;
        break;
    case GDK_SCROLL_DOWN:
        vertical = -1;
        break;
    case GDK_SCROLL_LEFT:
        horizontal = 1;
        break;
    case GDK_SCROLL_RIGHT:
        horizontal = -1;
        break;
    case GDK_SCROLL_SMOOTH:
        // GDK's deltas grow downwards and to the right.
        horizontal = -event.delta_x;
        vertical = -event.delta_y;
        break;
    }
    std::vector<MouseWheelEventData> records;
    auto add = [&](double delta, int32_t axis) {
        if (delta == 0)
            return;
        MouseWheelEventData record;
        static_cast<MouseEventData&>(record) = pointer(event.x, event.y, event.state);
        record.delta = int32_t(std::trunc(delta));
        record.axis = axis;
        records.push_back(record);
    };
    add(horizontal, 0);
    add(vertical, 1);
    return records;
}

bool InputTranslator::isModifierKey(guint keyval)
{
    return modifierMaskOfKey(keyval) != 0;
}

uint32_t InputTranslator::modifiersAfter(const GdkEventKey& event)
{
    const guint mask = modifierMaskOfKey(event.keyval);
    guint state = event.state;
    if (event.keyval == GDK_KEY_Caps_Lock) {
        // The lock goes on with the press that finds it off and off with the release that ends
        // the press that found it on; a press that finds it on keeps it until that release.
        if (event.type == GDK_KEY_PRESS) {
            // Remembered because the release is decided by this and not by its own state bit. From
            // off, the first press stores false and its release leaves the lock on; the second
            // press stores true and its release reports it off.
            m_capsLockOnAtPress = (state & mask) != 0;
            state |= mask;
        } else if (m_capsLockOnAtPress) {
            state &= ~mask;
        } else {
            state |= mask;
        }
        return DETAIL::modifiersFromGdkState(state);
    }
    state = event.type == GDK_KEY_PRESS ? (state | mask) : (state & ~mask);
    return DETAIL::modifiersFromGdkState(state);
}

KeyEventData InputTranslator::keyDown(const GdkEventKey& event)
{
    KeyEventData record;
    record.key = DETAIL::convertGdkKeyEventToAPX(&event, &record.scanCode);
    // Insertion succeeds only if the key was not already held. The hardware code is used because
    // the keyval can change between press and release, as when Shift turns a into A, and the key
    // would then stay marked as down.
    record.first = m_keysDown.insert(event.hardware_keycode).second;
    return record;
}

KeyEventData InputTranslator::keyUp(const GdkEventKey& event)
{
    KeyEventData record;
    record.key = DETAIL::convertGdkKeyEventToAPX(&event, &record.scanCode);
    record.first = false;
    // Erasing a key that is not in the set does nothing, so a release arriving after forgetKeys is
    // harmless.
    m_keysDown.erase(event.hardware_keycode);
    return record;
}

} // namespace ZQ::APX::COCOA
