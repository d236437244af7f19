#pragma once
// What a widget's onPaint receives: the canvas (its origin at the widget's top left), the region
// being repainted and the widget's clip, both in pane coordinates, the scale and the phase.

#include "zq/fnd/Rect.h"
#include "zq/fnd/Region.h"

#include <cstdint>

namespace ZQ::WDG {

class Canvas;

struct PaintContext {
    // Phase bits: painting before or after the children.
    enum ePhase : uint32_t { ePhaseBeforeChildren = 1, ePhaseAfterChildren = 2 };

    Canvas* canvas;
    const ZQ::FND::Region* region;
    const ZQ::FND::Rect* clip;
    float scale;
    uint32_t phase : 2;
};

} // namespace ZQ::WDG
