#pragma once
// The byte layout of container files: markers, field offsets, little-endian fields, names. Every
// reader of the format checks sizes with these helpers, because container files come from outside.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ZQ::FND::DETAIL::ContainerLayout {

using Marker = std::array<unsigned char, 16>;
extern const Marker kMetaMarker;
extern const Marker kTocMarker;

constexpr size_t kMetaHeaderSize = 256;
constexpr size_t kMetaName = 0x42;
constexpr size_t kMetaNameUnits = 33; // up to the type field
constexpr size_t kMetaType = 0x84;
constexpr size_t kMetaValue = 0x88;
constexpr size_t kMetaPartCount = 0x90;
constexpr size_t kMetaDataLength = 0x94;
constexpr uint32_t kNameHeader = 1;
constexpr uint32_t kPartHeader = 2;

constexpr size_t kSmallEntry = 160;
constexpr size_t kWideEntry = 640;
constexpr uint32_t kWideKind = 1;
constexpr size_t kTocKind = 0x00;
constexpr size_t kTocZero = 0x04;
constexpr size_t kTocFill = 0x08;
constexpr size_t kTocCount = 0x10;
constexpr size_t kTocDataLength = 0x18;
constexpr size_t kTocMarkerAt = 0x20;
constexpr uint64_t kTocHasMap = uint64_t(1) << 32;
constexpr size_t kMapPairSize = 8;

constexpr size_t kEntryStart = 0x00;
constexpr size_t kEntryId = 0x08;
constexpr size_t kEntryVersion = 0x0C;
constexpr size_t kEntryAttr1 = 0x10;
constexpr size_t kEntryAttr2 = 0x18;
constexpr size_t kEntryName = 0x20;

// The most part files a container may name: a part header is outside input.
constexpr uint32_t kMaxPartCount = 1000;

uint32_t readU32(const unsigned char* p);
uint64_t readU64(const unsigned char* p);
void writeU32(unsigned char* p, uint32_t value);

bool hasMarker(const unsigned char* block, size_t at, const Marker& marker);
// A header entry's fixed fields: 0 at 0x04, eight 0xF0 bytes at 0x08, the table marker at 0x20.
bool isTocHeader(const unsigned char* entry);
size_t entrySizeForKind(uint32_t kind);

// A UTF-16 name of at most units units, ended by a 0 unit or the field's end, as UTF-8.
std::string readName(const unsigned char* field, size_t units);

// a + b, false on overflow.
inline bool addChecked(uint64_t a, uint64_t b, uint64_t& sum)
{
    return !__builtin_add_overflow(a, b, &sum);
}

} // namespace ZQ::FND::DETAIL::ContainerLayout
