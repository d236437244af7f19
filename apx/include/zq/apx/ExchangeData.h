#pragma once
// One pasteboard and the formats on it: writes a format to a pasteboard or reads one from it.

#include "zq/apx/ClipBoardFormat.h"

#include <memory>

namespace ZQ::APX {

namespace DETAIL {
class Pasteboard;
}

class ExchangeData {
public:
    explicit ExchangeData(std::shared_ptr<DETAIL::Pasteboard> pasteboard);
    // Writes the format to the general clipboard (or to a new pasteboard of its own); holds no
    // pasteboard afterwards when nothing could be written.
    ExchangeData(const ClipBoardFormat& format, bool generalClipboard);
    ~ExchangeData();

    bool containsFormat(const ClipBoardFormatHandle& handle) const;
    // True when at least one item was taken by the format.
    bool getFormat(ClipBoardFormat& format) const;

    const std::shared_ptr<DETAIL::Pasteboard>& getPasteboard() const { return m_pPasteboard; }

private:
    std::shared_ptr<DETAIL::Pasteboard> m_pPasteboard;
};

} // namespace ZQ::APX
