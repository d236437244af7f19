#pragma once
// Plain text on the clipboard, kept as UTF-16.

#include "zq/apx/RawDataClipBoardFormat.h"

#include <string>

namespace ZQ::APX {

class TextClipBoardFormat : public RawDataClipBoardFormat {
public:
    TextClipBoardFormat() : RawDataClipBoardFormat(FormatHandle()) {}

    static const ClipBoardFormatHandle& FormatHandle();

    std::string getValue() const;
    // Undecodable sequences are left out.
    void setValue(const std::string& utf8);

    // The units up to the first zero unit; CR LF pairs become CR and a leading byte-order mark goes.
    bool readRawData(const void* data, size_t length) override;
    // The units in machine order, without terminator.
    void writeRawData(void* destination) const override;
    size_t getRawDataSize() const override { return 2 * m_text.size(); }

private:
    std::u16string m_text;
};

} // namespace ZQ::APX
