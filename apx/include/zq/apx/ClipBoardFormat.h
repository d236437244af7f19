#pragma once
// Converts between a framework value and the items of a pasteboard: one block of bytes per item.

#include "zq/apx/ClipBoardFormatHandle.h"

#include <cstdint>
#include <vector>

namespace ZQ::APX {

using ClipBoardDataBlock = std::vector<uint8_t>;

class ClipBoardFormat {
public:
    explicit ClipBoardFormat(const ClipBoardFormatHandle& handle) : m_pHandle(&handle) {}
    virtual ~ClipBoardFormat() = default;

    // Told how many items are about to be read.
    virtual void notifyNumItems(size_t /*count*/) {}
    // Takes one item's bytes; false when they are refused.
    virtual bool addRawData(const uint8_t* data, long length) = 0;
    // Appends one block per item to write.
    virtual void writeOSData(std::vector<ClipBoardDataBlock>& blocks) const = 0;
    virtual bool canHoldMultipleItems() const { return false; }

    const ClipBoardFormatHandle& getHandle() const { return *m_pHandle; }

private:
    const ClipBoardFormatHandle* m_pHandle;
};

} // namespace ZQ::APX
