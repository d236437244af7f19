#pragma once
// Made-up GDK key events for the tests of key conversion and input translation.

#include <gdk/gdk.h>

namespace ZQ::APX::TEST {

inline GdkEventKey gdkKeyEvent(GdkEventType type, guint keyval, guint16 hardware, guint state = 0)
{
    GdkEventKey event{};
    event.type = type;
    event.keyval = keyval;
    event.hardware_keycode = hardware;
    event.state = state;
    return event;
}

} // namespace ZQ::APX::TEST
