#pragma once
// How a menu shows a framework key code: one character (the function keys and the special keys as
// the platform's private-use units) and a modifier mask.

#include <cstdint>
#include <string>

namespace ZQ::APX::DETAIL {

enum eKeyEquivalentMask : uint32_t {
    eMaskShift = 0x20000,
    eMaskControl = 0x40000,
    eMaskOption = 0x80000,
    eMaskCommand = 0x100000,
    eMaskNumericPad = 0x200000,
    eMaskFunctionKey = 0x800000,
};

struct tKeyEquivalent {
    char16_t character = 0; // 0: no key equivalent
    uint32_t modifierMask = 0;

    bool operator==(const tKeyEquivalent& o) const
    {
        return character == o.character && modifierMask == o.modifierMask;
    }
};

tKeyEquivalent keyEquivalentOf(unsigned key);
// Every '&' goes; the character after it stays, even another '&'.
std::string makeTitleString(const std::string& title);

} // namespace ZQ::APX::DETAIL
