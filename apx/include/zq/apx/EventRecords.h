#pragma once
// The records that travel with the event codes. Plain structures, built by the producer on its
// stack and valid only during the call; handlers write only the fields marked as answers.

#include "zq/apx/EventTarget.h"
#include "zq/fnd/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZQ::FND {
class FileName;
}

namespace ZQ::APX {

class ClipBoardFormat;
class ClipBoardFormatHandle;
class DeviceContext;
class ExchangeData;
class HMenu;

enum eMouseButton : uint32_t { eMouseButtonLeft = 1, eMouseButtonRight = 2, eMouseButtonMiddle = 4 };
enum eMouseButtonState : uint32_t {
    eMouseButtonPressed = 1,
    eMouseButtonReleased = 2,
    eMouseButtonDoubleClick = 3
};

struct MouseEventData : EventData {
    ZQ::FND::Point position;
    uint32_t modifiers = 0;
};

struct MouseButtonEventData : MouseEventData {
    eMouseButton button = eMouseButtonLeft;
    eMouseButtonState state = eMouseButtonPressed;
};

struct MouseWheelEventData : MouseEventData {
    int32_t delta = 0; // platform delta truncated toward zero
    int32_t axis = 0;  // 0 horizontal, 1 vertical
    static constexpr int32_t getDeltaUnit() { return 1; }
};

struct MouseRelativeMoveEventData : MouseEventData {
    double dx = 0;
    double dy = 0;
};

struct KeyEventData : EventData {
    uint32_t key = 0; // key code with modifier bits
    uint32_t scanCode = 0;
    bool first = false; // true on the first press, false on auto-repeat and key up
};

struct TextInsertedEventData : EventData {
    std::string text;
};

struct ModifiersChangedEventData : EventData {
    uint32_t modifiers = 0;
    uint32_t platformKeyCode = 0;
};

struct MarkedTextEventData : EventData {
    std::string text;
    int64_t caret = 0;
};

struct KeyCommandEventData : EventData {
    enum eCommand : int32_t {
        eLeft = 0,
        eRight = 1,
        eUp = 2,
        eDown = 3,
        eLineStart = 4,
        eLineEnd = 5,
        eDeleteForward = 8,
        eDeleteBackward = 9,
    };
    int32_t command = eLeft;
    bool extendSelection = false;
};

struct CommandEventData : EventData {
    int32_t command = 0;
};

struct CommandValidationEventData : EventData {
    int32_t command = 0; // -1 when a menu is about to open
    HMenu* menu = nullptr;
};

// What every drag-and-drop record carries: where, with which modifiers, and the dragged data.
struct DragEventData : EventData {
    ZQ::FND::Point position;
    uint32_t modifiers = 0;
    ExchangeData* data = nullptr; // not owned

    // Through the installed drag-and-drop delegate.
    bool getFormat(ClipBoardFormat& format) const;
    bool containsFormat(const ClipBoardFormatHandle& handle) const;
};

// A drag moved over a target (1300); the handler that takes it answers the effect and itself.
struct DragDropRequestEventData : DragEventData {
    int32_t dropEffect = 0; // answer
    uint32_t allowedEffects = 0;
    std::vector<EventTarget*> observers;    // answer: targets that want the following observer events
    EventTarget* acceptingTarget = nullptr; // answer
};

// A drop (1301) with the effect the manager chose.
struct DragDropReceiveEventData : DragEventData {
    int32_t dropEffect = 0;
};

// The drag left the target or ended (1303).
struct DragDropLeavedEventData : EventData {};

// A drag started here ended (1304): its DragDropSupport::DropResult, first in the record.
struct DragFinishedEventData : EventData {
    int32_t result = 0;
};

struct PaintEventData : EventData {
    DeviceContext* deviceContext = nullptr;
};

struct SizeLimitsEventData : EventData {
    enum : uint32_t { eMinimumGiven = 1, eMaximumGiven = 2 };
    uint32_t flags = 0;         // answer
    ZQ::FND::Point minimumSize; // answer
    ZQ::FND::Point maximumSize; // answer
};

struct IdealSizeEventData : EventData {
    ZQ::FND::Point size; // answer
};

// The close query (1000012) and the quit query (10002).
struct QueryEventData : EventData {
    bool allow = true; // answer
};

struct BackingScaleEventData : EventData {
    float scaleFactor = 1.0f;
};

struct SizeChangedEventData : EventData {
    int32_t unused = 0;
};

struct OpenFileEventData : EventData {
    const ZQ::FND::FileName* fileName = nullptr;
};

} // namespace ZQ::APX
