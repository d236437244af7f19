#pragma once
// A clipboard format whose value is one block of bytes.

#include "zq/apx/ClipBoardFormat.h"

namespace ZQ::APX {

class RawDataClipBoardFormat : public ClipBoardFormat {
public:
    using ClipBoardFormat::ClipBoardFormat;

    bool addRawData(const uint8_t* data, long length) override;
    void writeOSData(std::vector<ClipBoardDataBlock>& blocks) const override;

    virtual bool readRawData(const void* data, size_t length) = 0;
    // Fills getRawDataSize() bytes.
    virtual void writeRawData(void* destination) const = 0;
    virtual size_t getRawDataSize() const = 0;
};

} // namespace ZQ::APX
