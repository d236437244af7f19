#pragma once
// The toolkit's own pointer codes, delivered to widgets in widget coordinates. k is the button
// number: 1 left, 2 right, 4 middle.

#include <cstdint>

namespace ZQ::WDG {

enum eWidgetEventCode : uint32_t {
    eWidgetMousePressed = 100001,       // + k
    eWidgetMouseReleased = 100007,      // + k
    eWidgetMouseClicked = 100013,       // + k
    eWidgetMouseDoubleClicked = 100019, // + k
    eWidgetMouseDragged = 100025,       // + k
};

constexpr uint32_t widgetMouseCode(eWidgetEventCode base, uint32_t button)
{
    return base + button;
}

} // namespace ZQ::WDG
