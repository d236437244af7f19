/*
 * Stores the bytes of two members in one block, m_pData first and m_pSourceWindow directly behind
 * it, and reads them back in that order. The two functions must keep the same layout.
 */
#include "zq/apx/InternalClipBoardFormat.h"

#include "zq/fnd/Format.h"

#include <cstring>

namespace ZQ::APX {

namespace {
// Its address makes the format's name differ from process to process.
const char s_processMark = 0;
} // namespace

const ClipBoardFormatHandle& InternalClipBoardFormat::FormatHandle()
{
    static const ClipBoardFormatHandle s_handle(
        "trellan." + FND::DETAIL::BasicFormat<char, const void*>("application.internalclipboardformat.%1%",
                                                                 &s_processMark));
    return s_handle;
}

bool InternalClipBoardFormat::readRawData(const void* data, size_t length)
{
    // The exact size is required because the copies below read both members without further
    // checks.
    if (length != getRawDataSize())
        return false;
    // Copied bytewise, since data need not be aligned for a pointer.
    std::memcpy(&m_pData, data, sizeof m_pData);
    std::memcpy(&m_pSourceWindow, static_cast<const uint8_t*>(data) + sizeof m_pData, sizeof m_pSourceWindow);
    return true;
}

void InternalClipBoardFormat::writeRawData(void* destination) const
{
    std::memcpy(destination, &m_pData, sizeof m_pData);
    std::memcpy(static_cast<uint8_t*>(destination) + sizeof m_pData, &m_pSourceWindow, sizeof m_pSourceWindow);
}

} // namespace ZQ::APX
