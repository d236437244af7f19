#pragma once
// What starting a drag needs of the platform.

#include "zq/fnd/Rect.h"

#include <cstdint>
#include <memory>

namespace ZQ::APX {
class Picture;
}

namespace ZQ::APX::DETAIL {

class Pasteboard;

// Drags the pasteboard from the view of the last pointer event, the picture's hot spot under the
// pointer; returns when the drag has ended and its result has gone to the drag-and-drop manager.
// False, with nothing sent, when no drag could start.
bool runPlatformDrag(const std::shared_ptr<Pasteboard>& pasteboard, uint32_t allowed, const Picture& picture,
                     const ZQ::FND::Point& hotSpot);

} // namespace ZQ::APX::DETAIL
