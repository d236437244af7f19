#pragma once
// The application's in-process drag payload and the identifier of its format, which receivers
// compare before they look inside.

#include <cstdint>

namespace ZQ::APX {

struct DragDropFormat {
    uint32_t identifier = 0;
};

class DragDropData {
public:
    explicit DragDropData(DragDropFormat format) : m_format(format) {}
    virtual ~DragDropData() = default;

    uint32_t getFormatIdentifier() const { return m_format.identifier; }

private:
    DragDropFormat m_format;
};

} // namespace ZQ::APX
