// The hardware key codes are X11's (the kernel's evdev codes + 8), as GDK reports them on X11.

#include "Linux/GdkKeys.h"

#include "Input/KeyRows.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/InputState.h"
#include "zq/apx/Keys.h"

namespace ZQ::APX::DETAIL {

// Keys known by their position, whatever the layout prints on them: code 10 is '1' even where the
// unshifted key types '&'. F1 to F10 have consecutive codes from 67, but F11 and F12 are at 95 and
// 96. The table is built on the first call and the reference stays valid until the program ends.
const std::vector<KeyRow>& fixedKeyRows()
{
    static const std::vector<KeyRow> rows = {
        {9, eKeyEscape},
        {22, eKeyBackspace},
        {23, eKeyTab},
        {36, eKeyReturn},
        {119, eKeyDelete},
        {110, eKeyHome},
        {115, eKeyEnd},
        {112, eKeyPageUp},
        {117, eKeyPageDown},
        {111, eKeyUp},
        {116, eKeyDown},
        {113, eKeyLeft},
        {114, eKeyRight},
        // The Clear key of a full keypad sits where a PC keyboard has Num Lock.
        {77, eKeyClear},
        {19, '0'},
        {10, '1'},
        {11, '2'},
        {12, '3'},
        {13, '4'},
        {14, '5'},
        {15, '6'},
        {16, '7'},
        {17, '8'},
        {18, '9'},
        {90, eKeyNumericPad | '0'},
        {87, eKeyNumericPad | '1'},
        {88, eKeyNumericPad | '2'},
        {89, eKeyNumericPad | '3'},
        {83, eKeyNumericPad | '4'},
        {84, eKeyNumericPad | '5'},
        {85, eKeyNumericPad | '6'},
        {79, eKeyNumericPad | '7'},
        {80, eKeyNumericPad | '8'},
        {81, eKeyNumericPad | '9'},
        {63, eKeyNumericPad | '*'},
        {86, eKeyNumericPad | '+'},
        {82, eKeyNumericPad | '-'},
        {106, eKeyNumericPad | '/'},
        {125, eKeyNumericPad | '='},
        // The keypad's decimal key reports a comma, whatever it is labelled.
        {91, eKeyNumericPad | ','},
        {104, eKeyNumericPad | eKeyReturn},
        {67, eKeyF1 + 0},
        {68, eKeyF1 + 1},
        {69, eKeyF1 + 2},
        {70, eKeyF1 + 3},
        {71, eKeyF1 + 4},
        {72, eKeyF1 + 5},
        {73, eKeyF1 + 6},
        {74, eKeyF1 + 7},
        {75, eKeyF1 + 8},
        {76, eKeyF1 + 9},
        {95, eKeyF1 + 10},
        {96, eKeyF1 + 11},
    };
    return rows;
}

// Each position is named by the character a US keyboard has there, so code 24 is 'Q' also on a
// French keyboard, where it types A.
const std::vector<KeyRow>& usLayoutScanRows()
{
    // The grave key (49) has no scan code; the extra key beside the left Shift (94) reports '~'.
    static const std::vector<KeyRow> rows = {
        {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'},  {28, 'T'}, {29, 'Y'}, {30, 'U'}, {31, 'I'},
        {32, 'O'}, {33, 'P'}, {34, '['}, {35, ']'},  {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'},
        {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'},  {46, 'L'}, {47, ';'}, {48, '"'}, {52, 'Z'},
        {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'},  {57, 'N'}, {58, 'M'}, {59, ','}, {60, '.'},
        {61, '/'}, {20, '-'}, {21, '='}, {51, '\\'}, {94, '~'}, {65, ' '},
    };
    return rows;
}

Keys::LayoutCharacter currentKeyboardLayout()
{
    // Without a display the result is empty, so callers have to test it before calling it.
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return {};
    GdkKeymap* keymap = gdk_keymap_get_for_display(display);
    // The lookup uses no modifiers and group 0, which gives the unshifted character of the first
    // layout. 0 stands both for a key the keymap cannot translate and for a keyval without a
    // character. The keymap belongs to the display and is not referenced here, so the function
    // must not be called after the display is closed.
    return [keymap](unsigned key) -> char32_t {
        guint keyval = 0;
        if (!gdk_keymap_translate_keyboard_state(keymap, key, GdkModifierType(0), 0, &keyval, nullptr,
                                                 nullptr, nullptr))
            return 0;
        return gdk_keyval_to_unicode(keyval);
    };
}

// The masks are tested independently, so Ctrl+Shift gives eModifierCommand | eModifierShift. Other
// bits of the state, such as pressed mouse buttons, are dropped.
uint32_t modifiersFromGdkState(guint state)
{
    uint32_t bits = 0;
    if (state & GDK_SHIFT_MASK)
        bits |= eModifierShift;
    if (state & GDK_CONTROL_MASK)
        bits |= eModifierCommand;
    if (state & GDK_MOD1_MASK)
        bits |= eModifierOption;
    // Super can show up as its own virtual modifier or as the real modifier Mod4, and either one
    // is enough.
    if (state & (GDK_SUPER_MASK | GDK_MOD4_MASK))
        bits |= eModifierControl;
    if (state & GDK_LOCK_MASK)
        bits |= eModifierCapsLock;
    return bits;
}

namespace {

// The unit a key event carries: the function-key units for keys without a printable character,
// else the keyval's character; nothing for dead keys and keys without one.
std::u16string eventCharacters(guint keyval)
{
    // The KP_ navigation keyvals are what the keypad sends with Num Lock off, and they give the
    // same units as the main keys. With Num Lock on the keypad sends digit keyvals, which pass
    // through the switch and become characters below.
    switch (keyval) {
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        return {char16_t(eUnitUp)};
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return {char16_t(eUnitDown)};
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return {char16_t(eUnitLeft)};
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return {char16_t(eUnitRight)};
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
        return {char16_t(eUnitInsert)};
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
        return {char16_t(eUnitDelete)};
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
        return {char16_t(eUnitHome)};
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
        return {char16_t(eUnitEnd)};
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
        return {char16_t(eUnitPageUp)};
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
        return {char16_t(eUnitPageDown)};
    case GDK_KEY_Clear:
    case GDK_KEY_Num_Lock:
        return {char16_t(eUnitClear)};
    case GDK_KEY_KP_Enter:
        return {char16_t(eUnitEnter)};
    // Shift+Tab arrives under this keyval on X11, not as GDK_KEY_Tab.
    case GDK_KEY_ISO_Left_Tab:
        return {char16_t(eUnitBackTab)};
    case GDK_KEY_BackSpace:
        return {char16_t(8)};
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
        return {char16_t(9)};
    case GDK_KEY_Return:
        return {char16_t(13)};
    case GDK_KEY_Escape:
        return {char16_t(27)};
    default:
        break;
    }
    // The keyvals of F1 to F35 are consecutive, so the offset carries over: F5 gives eUnitF1 + 4.
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F35)
        return {char16_t(eUnitF1 + (keyval - GDK_KEY_F1))};
    const gunichar c = gdk_keyval_to_unicode(keyval);
    if (c == 0)
        return {};
    if (c <= 0xFFFF)
        return {char16_t(c)};
    // Characters above U+FFFF need a surrogate pair. For U+1F600 v is 0xF600, which gives 0xD83D
    // and 0xDE00.
    const char32_t v = c - 0x10000;
    return {char16_t(0xD800 + (v >> 10)), char16_t(0xDC00 + (v & 0x3FF))};
}

} // namespace

// The characters come from the keyval, which depends on layout and Shift, while the hardware code
// names the physical key; the conversion gets both, with the modifiers already translated.
unsigned convertGdkKeyEventToAPX(const GdkEventKey* event, unsigned* scan)
{
    return Keys::convertKeyToAPX(eventCharacters(event->keyval), event->hardware_keycode,
                                 modifiersFromGdkState(event->state), scan);
}

} // namespace ZQ::APX::DETAIL

namespace ZQ::APX {

// Reads the keymap's modifier state at the time of the call, not the state stored in an event;
// without a display no modifier is reported.
uint32_t InputState::getSyncModifierKeys()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return 0;
    return DETAIL::modifiersFromGdkState(gdk_keymap_get_modifier_state(gdk_keymap_get_for_display(display)));
}

} // namespace ZQ::APX
