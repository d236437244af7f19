#pragma once
// Decides from pointer events whether a press turns into a drag: a left press the source agrees
// to, then a move of at least three pixels once the start timeout has passed.

#include "zq/apx/EventTarget.h"
#include "zq/fnd/Rect.h"

#include <cstdint>

namespace ZQ::APX {

class DropSource {
public:
    enum eResult : int32_t { eNotConsumed = 0, eDeciding = 1, eStartDrag = 2 };

    virtual ~DropSource() = default;
    virtual bool canDragStart(const ZQ::FND::Point& position) const = 0;
    virtual void setDragStartTimeout(uint32_t ms) { m_dragStartTimeout = ms; }

    // Codes 1000 (button), 1001 and 1002 (moves) and 1005 (pointer left) matter; others answer 0.
    int32_t handleDropSourceMouseEvent(uint32_t code, EventData* data);

    void setDragEnabled(bool enabled) { m_enabled = enabled; }

protected:
    // Milliseconds of the monotonic tick clock.
    virtual uint32_t currentMilliseconds() const;

private:
    ZQ::FND::Point m_pressPosition;
    uint32_t m_pressTime = 0; // 0: no press pending
    uint32_t m_dragStartTimeout = 0;
    bool m_enabled = true;
};

} // namespace ZQ::APX
