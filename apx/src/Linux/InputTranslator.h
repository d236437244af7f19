#pragma once
// GDK input events in, the framework's event records out: no display and no widget needed, so
// every rule can be checked with made-up events. The view feeds it and sends what it returns.

#include "zq/apx/EventRecords.h"

#include <gdk/gdk.h>

#include <optional>
#include <set>
#include <vector>

namespace ZQ::APX::COCOA {

class InputTranslator {
public:
    // GTK's gtk-double-click-time (ms) and gtk-double-click-distance (pixels).
    struct tClickSettings {
        guint32 timeMs = 400;
        int distance = 5;
    };

    explicit InputTranslator(tClickSettings settings) : m_settings(settings) {}

    // A press or release of the left, right or middle button (GDK 1, 3, 2 -> 1, 2, 4); nothing for
    // other buttons and for GDK's own double and triple presses, since clicks are counted here.
    // `lastDown` is the window's last pressed button, updated by presses.
    std::optional<MouseButtonEventData> button(const GdkEventButton& event, eMouseButton& lastDown);
    // Move or drag: the pointer's view position and modifiers.
    static MouseEventData pointer(double x, double y, guint state);
    // Horizontal first, then vertical; each axis only when its delta is not 0. Deltas follow the
    // framework's sense: positive for scrolling up or to the left.
    static std::vector<MouseWheelEventData> scroll(const GdkEventScroll& event);

    static bool isModifierKey(guint keyval);
    // The modifier bits once a modifier key's press or release has taken effect (GDK reports the
    // state before the event).
    uint32_t modifiersAfter(const GdkEventKey& event);
    // Key code, scan code and whether this is the first press rather than an auto-repeat (a
    // press of a key that is already down); releases are never first.
    KeyEventData keyDown(const GdkEventKey& event);
    KeyEventData keyUp(const GdkEventKey& event);
    // The window lost the keyboard: no key is down any more.
    void forgetKeys() { m_keysDown.clear(); }

private:
    tClickSettings m_settings;
    guint m_lastPressButton = 0;
    guint32 m_lastPressTime = 0;
    double m_lastPressX = 0;
    double m_lastPressY = 0;
    int m_clickCount = 0;
    std::set<guint16> m_keysDown;
    bool m_capsLockOnAtPress = false;
};

} // namespace ZQ::APX::COCOA
