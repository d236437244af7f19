#pragma once
// The values a drag carries: the effects a source allows and a target chooses, the outcome of a
// drag started here, and the picture under the pointer.

#include <cstdint>

namespace ZQ::APX {

class Picture;

namespace DragDropSupport {

enum DropEffect : uint32_t { eDropNone = 0, eDropCopy = 1, eDropMove = 2, eDropLink = 4 };
// In a request's chosen effect: an observer took the drag.
constexpr uint32_t kObserverTookDrag = 0x80000000u;

enum DropResult : int32_t {
    eResultNotStarted = 0,
    eResultCopied = 1,
    eResultMoved = 2,
    eResultLinked = 4,
    eResultGeneric = 8,
    eResultNothingDone = 64,
    eResultDeleted = 128
};

struct DragImage {
    Picture* picture = nullptr; // not owned
    // Pixels from the picture's left and top edge; the pointer sits on it.
    int32_t hotSpotX = 0;
    int32_t hotSpotY = 0;
};

} // namespace DragDropSupport

} // namespace ZQ::APX
