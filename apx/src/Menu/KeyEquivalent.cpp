/*
 * Translates a key code into the character and modifier mask that a menu shows, and strips the '&'
 * marks from titles. Modifier bits are mapped one by one, then the low 16 bits give the character,
 * which a function key or special key replaces with its own unit.
 */
#include "Menu/KeyEquivalent.h"

#include "zq/apx/EventCodes.h"
#include "zq/apx/Keys.h"

#include <cwctype>

namespace ZQ::APX::DETAIL {

namespace {

constexpr uint32_t kFunctionKeyBit = 0x10000;

char16_t specialKeyUnit(unsigned character)
{
    switch (character) {
    case eKeyEscape: return 0x1B;
    case eKeyBackspace: return 0x08;
    case eKeyTab: return 0x09;
    case eKeyReturn: return 0x0D;
    case eKeyInsert: return eUnitInsert;
    case eKeyDelete: return eUnitDelete;
    case eKeyHome: return eUnitHome;
    case eKeyEnd: return eUnitEnd;
    case eKeyPageUp: return eUnitPageUp;
    case eKeyPageDown: return eUnitPageDown;
    case eKeyUp: return eUnitUp;
    case eKeyDown: return eUnitDown;
    case eKeyLeft: return eUnitLeft;
    case eKeyRight: return eUnitRight;
    case eKeyClear: return eUnitClear;
    default: return 0;
    }
}

} // namespace

tKeyEquivalent keyEquivalentOf(unsigned key)
{
    tKeyEquivalent result;
    const std::pair<uint32_t, uint32_t> masks[] = {
        {eModifierCommand, eMaskCommand}, {eModifierShift, eMaskShift},       {eModifierControl, eMaskControl},
        {eModifierOption, eMaskOption},   {eKeyNumericPad, eMaskNumericPad},
    };
    for (const auto& [bit, mask] : masks)
        if (key & bit)
            result.modifierMask |= mask;
    const unsigned low = key & 0xFFFF;
    // Shift decides the letter's case: 'a' with Shift gives 'A', and 'A' without it gives 'a'.
    result.character = char16_t(key & eModifierShift ? std::towupper(low) : std::towlower(low));
    if (key & kFunctionKeyBit) {
        // Function keys count from 1, so low = 1 gives eUnitF1 and low = 5 gives eUnitF1 + 4.
        result.character = char16_t(eUnitF1 - 1 + low);
        result.modifierMask |= eMaskFunctionKey;
    } else if (!(key & eKeyNumericPad)) {
        // Zero means an ordinary key, which keeps the character set above.
        if (const char16_t unit = specialKeyUnit(low))
            result.character = unit;
    }
    return result;
}

std::string makeTitleString(const std::string& title)
{
    std::string result;
    for (size_t i = 0; i < title.size(); ++i) {
        if (title[i] == '&') {
            // A '&' at the very end has nothing to keep: "Save&" gives "Save", while "A&&B" gives
            // "A&B".
            if (++i == title.size())
                break;
        }
        result += title[i];
    }
    return result;
}

} // namespace ZQ::APX::DETAIL
