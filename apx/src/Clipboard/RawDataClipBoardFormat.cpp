/*
 * Adapts block-based clipboard calls to a format's fixed-size raw data, refusing negative lengths
 * before the cast would turn them into huge sizes.
 */
#include "zq/apx/RawDataClipBoardFormat.h"

namespace ZQ::APX {

bool RawDataClipBoardFormat::addRawData(const uint8_t* data, long length)
{
    return length >= 0 && readRawData(data, size_t(length));
}

void RawDataClipBoardFormat::writeOSData(std::vector<ClipBoardDataBlock>& blocks) const
{
    ClipBoardDataBlock block(getRawDataSize());
    writeRawData(block.data());
    blocks.push_back(std::move(block));
}

} // namespace ZQ::APX
