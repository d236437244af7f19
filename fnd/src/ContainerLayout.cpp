/*
 * Decodes and encodes the fixed fields of container files byte by byte, so the result depends
 * neither on the host's byte order nor on alignment. None of these helpers knows the buffer's
 * length: the caller must have read enough bytes first.
 */
#include "ContainerLayout.h"

#include "zq/fnd/StringUtil.h"

#include <cstring>

namespace ZQ::FND::DETAIL::ContainerLayout {

const Marker kMetaMarker = {0x2F, 0x5C, 0x20, 0x5A, 0x51, 0x20, 0x46, 0x43,
                            0x20, 0x4D, 0x54, 0x44, 0x20, 0x20, 0x2F, 0x5C};
const Marker kTocMarker = {0x2F, 0x5C, 0x20, 0x5A, 0x51, 0x20, 0x46, 0x43,
                           0x20, 0x54, 0x4F, 0x43, 0x20, 0x20, 0x2F, 0x5C};

uint32_t readU32(const unsigned char* p)
{
    // The casts come before the shifts so that a high byte of 0x80 or more does not shift into a
    // signed int's sign bit. Bytes 01 02 00 00 give 513.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t readU64(const unsigned char* p)
{
    return uint64_t(readU32(p)) | uint64_t(readU32(p + 4)) << 32;
}

void writeU32(unsigned char* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

bool hasMarker(const unsigned char* block, size_t at, const Marker& marker)
{
    // Compares 16 bytes, so at + 16 must lie inside the block.
    return std::memcmp(block + at, marker.data(), marker.size()) == 0;
}

bool isTocHeader(const unsigned char* entry)
{
    if (readU32(entry + kTocZero) != 0)
        return false;
    for (size_t i = 0; i < 8; ++i)
        if (entry[kTocFill + i] != 0xF0)
            return false;
    return hasMarker(entry, kTocMarkerAt, kTocMarker);
}

// Kinds other than kWideKind count as small.
size_t entrySizeForKind(uint32_t kind)
{
    return kind == kWideKind ? kWideEntry : kSmallEntry;
}

std::string readName(const unsigned char* field, size_t units)
{
    std::u16string text;
    for (size_t i = 0; i < units; ++i) {
        // The low byte comes first: 41 00 is 'A'.
        const char16_t unit = static_cast<char16_t>(field[2 * i] | field[2 * i + 1] << 8);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return StringUtil::fromUTF_filter<char16_t>(text);
}

} // namespace ZQ::FND::DETAIL::ContainerLayout
