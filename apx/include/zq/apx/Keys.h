#pragma once
// Platform-independent key codes: the key in the low 17 bits (special keys, F1-F12 as 0x10000 + n,
// or the key's character as one UTF-16 unit, letters upper case), bit 23 for the numeric keypad and
// the modifier bits of EventCodes.h above. The tables are indexed by the platform's hardware key
// code (0-255) and built once, before any window exists.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace ZQ::APX {

enum eKeyCode : uint32_t {
    eKeyEscape = 1,
    eKeyBackspace = 2,
    eKeyTab = 3,
    eKeyReturn = 5,
    eKeyInsert = 8,
    eKeyDelete = 9,
    eKeyHome = 10,
    eKeyEnd = 11,
    eKeyPageUp = 12,
    eKeyPageDown = 13,
    eKeyUp = 14,
    eKeyDown = 15,
    eKeyLeft = 16,
    eKeyRight = 17,
    eKeyClear = 18,
    eKeyF1 = 0x10001, // F1-F12: eKeyF1 + n - 1
    eKeyMask = 0x1FFFF,
    eKeyNumericPad = 0x800000,
};

namespace DETAIL {

// The character units a key event carries for the keys that have no printable character; the
// platform layer hands these in place of a character so the conversion stays the same everywhere.
enum eFunctionKeyUnit : char16_t {
    eUnitUp = 0xF700,
    eUnitDown = 0xF701,
    eUnitLeft = 0xF702,
    eUnitRight = 0xF703,
    eUnitF1 = 0xF704, // F1-F35: eUnitF1 + n - 1
    eUnitInsert = 0xF727,
    eUnitDelete = 0xF728,
    eUnitHome = 0xF729,
    eUnitEnd = 0xF72B,
    eUnitPageUp = 0xF72C,
    eUnitPageDown = 0xF72D,
    eUnitClear = 0xF739,
    eUnitEnter = 3,
    eUnitBackTab = 25,
};

class Keys {
public:
    // The active layout's character for a hardware key pressed without modifiers (a code point),
    // 0 when the key has none. An empty function means no layout data is available.
    using LayoutCharacter = std::function<char32_t(unsigned hardwareKey)>;

    // Builds the tables from the current keyboard layout; a second call does nothing.
    static bool init();
    // Builds the tables from the given layout (the start-up passes the current one).
    static void build(const LayoutCharacter& layout);

    // The caller guarantees platformKey <= 255.
    static unsigned macOSToAPX(unsigned platformKey, unsigned& scan);

    // A key event as the platform reports it: its characters ignoring modifiers (function keys as
    // the units above), its hardware key code and its modifiers already in the framework's bits.
    static unsigned convertKeyToAPX(const std::u16string& characters, unsigned platformKey,
                                    uint32_t modifiers, unsigned* scan);

    static uint32_t s_VKeyToAPX[256];
    static uint32_t s_VKeyToAPXScan[256];
    static bool s_bInit;
    // Framework key code -> platform key code, for a host that maps keys back; the framework
    // fills none and empties it when it stops.
    static std::map<uint32_t, unsigned> s_APXToVKey;
};

// The platform half: the current layout, or an empty function when there is none to read.
Keys::LayoutCharacter currentKeyboardLayout();

} // namespace DETAIL

} // namespace ZQ::APX
