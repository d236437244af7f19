/*
 * Holds text as UTF-16 units, converts from and to UTF-8 in setValue and getValue, and normalises
 * line ends when reading raw data.
 */
#include "zq/apx/TextClipBoardFormat.h"

#include "zq/fnd/StringUtil.h"

#include <cstring>

namespace ZQ::APX {

const ClipBoardFormatHandle& TextClipBoardFormat::FormatHandle()
{
    static const ClipBoardFormatHandle s_handle("trellan.unicodetext");
    return s_handle;
}

std::string TextClipBoardFormat::getValue() const
{
    return FND::StringUtil::fromUTF_filter<char16_t>(m_text);
}

void TextClipBoardFormat::setValue(const std::string& utf8)
{
    const auto units = FND::utf_to_utf_chseqref<char16_t>(utf8);
    m_text.assign(units.data(), units.length());
}

bool TextClipBoardFormat::readRawData(const void* data, size_t length)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_text.clear();
    // Drops the line feed of a CR LF pair, so "a\r\nb" is stored as "a\rb"; a line feed on its own
    // is kept.
    bool afterCR = false;
    // The bound leaves out an odd last byte, and a zero unit ends the text early.
    for (size_t i = 0; i + 1 < length; i += 2) {
        char16_t unit;
        std::memcpy(&unit, bytes + i, sizeof unit);
        if (unit == 0)
            break;
        const bool lineFeedOfPair = unit == u'\n' && afterCR;
        afterCR = unit == u'\r';
        if (!lineFeedOfPair)
            m_text.push_back(unit);
    }
    // A byte order mark is removed at the front; elsewhere the unit stays as text.
    if (!m_text.empty() && m_text.front() == u'\uFEFF')
        m_text.erase(0, 1);
    return true;
}

void TextClipBoardFormat::writeRawData(void* destination) const
{
    std::memcpy(destination, m_text.data(), getRawDataSize());
}

} // namespace ZQ::APX
