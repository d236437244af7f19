/*
 * Checks how GDK key events become framework key codes and scan codes, and how codes of that kind
 * are looked up as accelerators. A key code combines a key with modifier and keypad bits; the scan
 * code names the same physical key as a US layout would and carries no modifiers. The conversion
 * tables are static and shared, so a conversion test calls Keys::build with its own layout before
 * its cases.
 */
#include "zq/apx/Keys.h"
#include "GdkTestEvents.h"
#include "Linux/GdkKeys.h"
#include "zq/apx/AcceleratorManager.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/InputState.h"

#include <gtest/gtest.h>

#include <map>

using namespace ZQ::APX;
using ZQ::APX::DETAIL::Keys;

namespace {

// The letter keys of a French AZERTY layout that differ from the US one, and a few US ones.
char32_t azerty(unsigned key)
{
    // The index is the hardware key code used in the cases: 24 is the key where a US layout has Q
    // and this one has A.
    static const std::map<unsigned, char32_t> layout = {
        {24, 'a'}, {25, 'z'},         {38, 'q'}, {52, 'w'},          {58, ','},
        {26, 'e'}, {10, '&'},         {47, 'm'}, {48, 0xF9 /* ù */}, {35, 0 /* dead circumflex */},
        {65, ' '}, {49, 0xB2 /* ² */}};
    auto it = layout.find(key);
    // A key missing from the map and a dead key both give 0, meaning no character.
    return it == layout.end() ? 0 : it->second;
}

struct KeyCase {
    const char* what;
    guint keyval;
    guint16 hardware;
    guint state;
    unsigned key;
    unsigned scan;
};

void expectConversions(const std::vector<KeyCase>& cases)
{
    for (const auto& c : cases) {
        const GdkEventKey event = TEST::gdkKeyEvent(GDK_KEY_PRESS, c.keyval, c.hardware, c.state);
        // A value no case expects, so a conversion that leaves the scan code unwritten fails even
        // where 0 is expected.
        unsigned scan = 0xDEAD;
        EXPECT_EQ(DETAIL::convertGdkKeyEventToAPX(&event, &scan), c.key) << c.what;
        EXPECT_EQ(scan, c.scan) << c.what;
    }
}

} // namespace

TEST(KeysTest, ConvertsSpecialKeypadAndLayoutKeys)
{
    Keys::build(&azerty);
    // Hardware key 48 shows the layout path: it yields 0xF9, whose capital 0xD9 is the key, while
    // the scan code is the US quote. Key 10 yields '&' but still gives '1', because the digit row
    // ignores the layout. GDK_MOD2_MASK, usually Num Lock, adds no modifier bit.
    expectConversions({
        {"Shift+A key", GDK_KEY_Q, 24, GDK_SHIFT_MASK, 'A' | eModifierShift, 'Q'},
        {"Command on a layout letter", GDK_KEY_a, 24, GDK_CONTROL_MASK, 'A' | eModifierCommand, 'Q'},
        {"Option+e keeps the key, not the composed character", GDK_KEY_EuroSign, 26, GDK_MOD1_MASK,
         'E' | eModifierOption, 'E'},
        {"non-ASCII layout letter, capitalised", GDK_KEY_ugrave, 48, 0, 0xD9, '"'},
        {"digit row is fixed", GDK_KEY_ampersand, 10, 0, '1', '1'},
        {"keypad 7", GDK_KEY_KP_7, 79, GDK_MOD2_MASK, eKeyNumericPad | '7', eKeyNumericPad | '7'},
        {"keypad decimal is a comma", GDK_KEY_KP_Decimal, 91, GDK_MOD2_MASK, 0x80002C, 0x80002C},
        {"keypad Enter", GDK_KEY_KP_Enter, 104, 0, 0x800005, 0x800005},
        {"keypad 8 without Num Lock moves up", GDK_KEY_KP_Up, 80, 0, eKeyUp, eKeyUp},
        {"Return", GDK_KEY_Return, 36, 0, eKeyReturn, eKeyReturn},
        {"back-tab", GDK_KEY_ISO_Left_Tab, 23, GDK_SHIFT_MASK, eKeyTab | eModifierShift, eKeyTab},
        {"forward delete", GDK_KEY_Delete, 119, 0, eKeyDelete, eKeyDelete},
        {"Backspace", GDK_KEY_BackSpace, 22, 0, eKeyBackspace, eKeyBackspace},
        {"Escape with Super", GDK_KEY_Escape, 9, GDK_SUPER_MASK, eKeyEscape | eModifierControl, eKeyEscape},
        {"F12", GDK_KEY_F12, 96, 0, 0x1000C, 0x1000C},
        {"F13 has no code", GDK_KEY_F13, 191, 0, 0, 0},
        {"dead key gives modifiers only", GDK_KEY_dead_circumflex, 35, GDK_LOCK_MASK, eModifierCapsLock, 0},
        {"layout key without a US scan code", GDK_KEY_twosuperior, 49, 0, 0xB2, 0},
        {"space", GDK_KEY_space, 65, 0, ' ', ' '},
    });
}

TEST(KeysTest, WithoutLayoutDataKeysConvertThroughTheirCharacter)
{
    // An empty function means no layout, so the key comes from the event's character while the
    // scan code still comes from the hardware key: 34 gives scan '[' even where udiaeresis gives
    // no key.
    Keys::build({});
    expectConversions({
        {"letter", GDK_KEY_a, 38, 0, 'A', 'A'},
        {"punctuation", GDK_KEY_bracketleft, 34, 0, '[', '['},
        {"non-ASCII character", GDK_KEY_udiaeresis, 34, 0, 0, '['},
        {"fixed rows stay", GDK_KEY_Home, 110, 0, eKeyHome, eKeyHome},
    });
    // The tables are built once: a later init keeps them.
    EXPECT_TRUE(Keys::init());
    unsigned scan = 0;
    // Key 38 still has no layout character here, hence key 0 beside a filled scan code.
    EXPECT_EQ(Keys::macOSToAPX(38, scan), 0u);
    EXPECT_EQ(scan, unsigned('A'));
}

TEST(KeysTest, MapsGdkModifiersToFrameworkBits)
{
    EXPECT_EQ(
        DETAIL::modifiersFromGdkState(GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK |
                                      GDK_LOCK_MASK | GDK_BUTTON1_MASK | GDK_MOD2_MASK),
        uint32_t(eModifierShift | eModifierCommand | eModifierOption | eModifierControl | eModifierCapsLock));
    EXPECT_EQ(DETAIL::modifiersFromGdkState(GDK_MOD4_MASK), uint32_t(eModifierControl));
    EXPECT_EQ(DETAIL::modifiersFromGdkState(0), 0u);
}

TEST(AcceleratorManagerTest, LooksUpExactKeyThenWithoutKeypadBit)
{
    AcceleratorManager table;
    EXPECT_EQ(table.getCommand(','), 0);

    table.add(',' | eModifierCommand, 1);
    table.add('Q' | eModifierCommand, 2);
    table.add('Q' | eModifierCommand, 3);
    table.add(eKeyNumericPad | '5', 4);
    table.add('5', 5);

    // The exact code is missing, so the lookup drops the keypad bit: 0x80002C becomes 0x2C, which
    // is ','.
    EXPECT_EQ(table.getCommand(0x80002C | eModifierCommand), 1) << "keypad decimal matches ','";
    EXPECT_EQ(table.getCommand(0x80002C), 0) << "modifiers still have to match";
    EXPECT_EQ(table.getCommand('Q' | eModifierCommand), 3) << "the second add replaces the first";
    EXPECT_EQ(table.getCommand(eKeyNumericPad | '5'), 4) << "an exact keypad entry wins";
    EXPECT_EQ(table.getCommand('5'), 5);

    table.removeAll();
    EXPECT_EQ(table.getCommand('Q' | eModifierCommand), 0);
}

TEST(InputStateTest, KeepsModalFlagAndReadsNoModifiersWithoutDisplay)
{
    EXPECT_FALSE(InputState::getModalKeyInput());
    InputState::setModalKeyInput(true);
    EXPECT_TRUE(InputState::getModalKeyInput());
    // The flag is static, so it is put back for tests that run later.
    InputState::setModalKeyInput(false);
    EXPECT_EQ(InputState::getSyncModifierKeys(), 0u);
}
