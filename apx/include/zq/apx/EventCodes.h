#pragma once
// The fixed event codes and the modifier bits shared by every producer and consumer of events.

#include <cstdint>

namespace ZQ::APX {

enum eEventCode : unsigned {
    eEventTimerTick = 2,

    eEventMouseButton = 1000,
    eEventMouseDrag = 1001,
    eEventMouseMove = 1002,
    eEventMouseWheel = 1003,
    eEventMouseEnter = 1004,
    eEventMouseLeave = 1005,
    eEventMouseRelativeMove = 1006,

    eEventKeyDown = 1100,
    eEventKeyUp = 1101,
    eEventTextInserted = 1102,
    eEventModifiersChanged = 1103,
    eEventMarkedText = 1104,
    eEventKeyCommand = 1105,

    eEventCommand = 1200,
    eEventValidateCommand = 1201,
    eEventMenuWillOpen = 1202,

    eEventDragRequest = 1300,
    eEventDragReceive = 1301,
    eEventDragLeaved = 1303,
    eEventDragFinished = 1304,

    eEventAppActivated = 10000,
    eEventAppDeactivated = 10001,
    eEventQuitQuery = 10002,
    eEventOpenFile = 10003,
    eEventDisplayChanged = 10005,

    eEventWindowCreated = 1000000,
    eEventWindowDestroyed = 1000001,
    eEventWindowPaint = 1000002,
    eEventWindowSizeChanged = 1000003,
    eEventWindowMoved = 1000004,
    eEventWindowBecameMain = 1000005,
    eEventWindowResignedMain = 1000006,
    eEventWindowDeactivated = 1000007,
    eEventWindowBecameKey = 1000008,
    eEventWindowFocusLost = 1000009,
    eEventWindowSizeLimits = 1000010,
    eEventWindowIdealSize = 1000011,
    eEventWindowCloseQuery = 1000012,
    eEventWindowWillShow = 1000013,
    eEventWindowBackingScale = 1000015,
};

// The ranges the codes fall into; the widget toolkit's own pointer codes start at 100001.
constexpr bool isPointerEvent(unsigned code)
{
    return code >= 1000 && code <= 1099;
}
constexpr bool isKeyboardEvent(unsigned code)
{
    return code >= 1100 && code <= 1199;
}
constexpr bool isCommandEvent(unsigned code)
{
    return code >= 1200 && code <= 1299;
}
constexpr bool isDragDropEvent(unsigned code)
{
    return code >= 1300 && code <= 1399;
}
constexpr bool isWindowEvent(unsigned code)
{
    return code >= 1000000;
}

// Modifier bits of key codes and of pointer and drag records.
enum eModifier : uint32_t {
    eModifierCapsLock = 0x02000000,
    eModifierShift = 0x10000000,
    eModifierCommand = 0x20000000,
    eModifierControl = 0x40000000,
    eModifierOption = 0x80000000,
};

} // namespace ZQ::APX
