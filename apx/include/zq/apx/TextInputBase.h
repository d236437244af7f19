#pragma once
// The text-input client a text field registers with its window while it takes keyboard text; the
// view asks it about the selection and the composing range.

#include "zq/fnd/Rect.h"

#include <cstdint>

namespace ZQ::APX {

class TextInputBase {
public:
    struct tRange {
        int32_t location = -1;
        int64_t length = 0;
    };

    virtual ~TextInputBase() = default;
    virtual tRange selectedRange() const = 0;
    virtual void selectAll() = 0;
    // The range's rectangle in screen coordinates.
    virtual ZQ::FND::Rect rectForRange(const tRange& range) const = 0;
    // Location -1 clears the composing range.
    virtual void setMarkedRange(const tRange& range) = 0;
    // Length 0 when nothing is being composed.
    virtual tRange markedRange() const = 0;
};

} // namespace ZQ::APX
