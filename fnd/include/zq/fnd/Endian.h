#pragma once
// Byte orders of multi-byte stream values. The platform is little-endian: values are transferred
// unchanged for eLittleEndian and reversed for any other value.

#include <cstdint>

namespace ZQ::FND::Endian {

enum eByteOrder : int32_t { eLittleEndian = 1, eBigEndian = 2 };

} // namespace ZQ::FND::Endian
