/*
 * Turns a key press, given as its characters, hardware key code and modifiers, into a key code and
 * a US-keyboard scan code. Two process-wide tables of 256 entries hold the answers by hardware
 * code. build() fills them from the fixed rows and a keyboard layout, and init() calls it unless
 * that has been done. convertKeyToAPX() reads them through macOSToAPX(), so the tables must be
 * built before they can answer.
 */
#include "zq/apx/Keys.h"

#include "Input/KeyRows.h"
#include "zq/fnd/StringUtil.h"

#include <algorithm>

namespace ZQ::APX::DETAIL {

uint32_t Keys::s_VKeyToAPX[256];
uint32_t Keys::s_VKeyToAPXScan[256];
bool Keys::s_bInit = false;
std::map<uint32_t, unsigned> Keys::s_APXToVKey;

namespace {

constexpr unsigned kLayoutKeys = 128;

// One printable UTF-16 unit, capitalised; 0 for anything else.
uint32_t layoutKeyCode(char32_t c)
{
    if (c < 32 || c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    const char32_t upper = ZQ::FND::DETAIL::toUpperCodePoint(c);
    // An upper case outside the basic plane would not fit one unit; keep the key's own character.
    return upper <= 0xFFFF && (upper < 0xD800 || upper > 0xDFFF) ? upper : c;
}

// The key code of a function-key or control unit, 0 for any other unit.
uint32_t specialUnitKey(char16_t c)
{
    switch (c) {
    case eUnitUp:
        return eKeyUp;
    case eUnitDown:
        return eKeyDown;
    case eUnitLeft:
        return eKeyLeft;
    case eUnitRight:
        return eKeyRight;
    case eUnitInsert:
        return eKeyInsert;
    case eUnitDelete:
        return eKeyDelete;
    case eUnitHome:
        return eKeyHome;
    case eUnitEnd:
        return eKeyEnd;
    case eUnitPageUp:
        return eKeyPageUp;
    case eUnitPageDown:
        return eKeyPageDown;
    case eUnitClear:
        return eKeyClear;
    case 8:
    case 127:
        return eKeyBackspace;
    case 9:
    case eUnitBackTab:
        return eKeyTab;
    case 13:
        return eKeyReturn;
    case 27:
        return eKeyEscape;
    default:
        break;
    }
    // Twelve units in a row map to twelve keys in a row: eUnitF1 + 2 gives eKeyF1 + 2, while
    // eUnitF1 + 12 falls through to 0.
    if (c >= eUnitF1 && c < eUnitF1 + 12)
        return eKeyF1 + (c - eUnitF1);
    return 0;
}

} // namespace

bool Keys::init()
{
    if (!s_bInit)
        build(currentKeyboardLayout());
    return true;
}

void Keys::build(const LayoutCharacter& layout)
{
    std::fill(std::begin(s_VKeyToAPX), std::end(s_VKeyToAPX), 0u);
    std::fill(std::begin(s_VKeyToAPXScan), std::end(s_VKeyToAPXScan), 0u);
    for (const auto& [key, code] : fixedKeyRows()) {
        s_VKeyToAPX[key] = code;
        s_VKeyToAPXScan[key] = code;
    }
    for (const auto& [key, code] : usLayoutScanRows())
        s_VKeyToAPXScan[key] = code;
    // Without a layout the slots not in the fixed rows stay 0, and convertKeyToAPX() falls back to
    // the typed ASCII character.
    if (layout) {
        // Hardware codes 0-7 are never produced; the layout keys sit in the next 128.
        for (unsigned key = 8; key < 8 + kLayoutKeys; ++key) {
            // Must run after the fixed rows: a slot they filled is not 0 and keeps its code
            // whatever the layout says.
            if (s_VKeyToAPX[key] == 0)
                s_VKeyToAPX[key] = layoutKeyCode(layout(key));
        }
    }
    s_bInit = true;
}

unsigned Keys::macOSToAPX(unsigned platformKey, unsigned& scan)
{
    // There is no range check here: platformKey must be below 256, which convertKeyToAPX() tests
    // first.
    scan = s_VKeyToAPXScan[platformKey];
    return s_VKeyToAPX[platformKey];
}

unsigned Keys::convertKeyToAPX(const std::u16string& characters, unsigned platformKey, uint32_t modifiers,
                               unsigned* scan)
{
    unsigned scanCode = 0;
    unsigned key = 0;
    // An empty or longer string leaves key and scan code 0, so the result is the modifiers alone.
    if (characters.size() == 1) {
        const char16_t c = characters[0];
        key = specialUnitKey(c);
        if (key != 0) {
            scanCode = key;
        } else if (platformKey <= 255) {
            key = macOSToAPX(platformKey, scanCode);
            if (key == 0 && c <= 127)
                key = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
        }
    }
    if (scan)
        *scan = scanCode;
    return key | modifiers;
}

} // namespace ZQ::APX::DETAIL
