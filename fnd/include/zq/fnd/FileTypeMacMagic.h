#pragma once
// A classic Mac four-character code (file type, creator, application signature): the first character
// in the most significant byte, so 'WAVE' is 0x57415645. 0x3F3F3F3F ("????") stands for no particular type.

#include <cstdint>

namespace ZQ::FND {

struct FileTypeMacMagic {
    constexpr FileTypeMacMagic(uint32_t code = 0x3F3F3F3F) : value(code) {}
    constexpr bool operator==(const FileTypeMacMagic& other) const { return value == other.value; }
    constexpr bool operator!=(const FileTypeMacMagic& other) const { return value != other.value; }

    uint32_t value;
};

} // namespace ZQ::FND
