#pragma once
// Process-wide input state.

#include <cstdint>

namespace ZQ::APX {

class InputState {
public:
    static bool getModalKeyInput() { return g_bModalKeyInput; }
    static void setModalKeyInput(bool modal) { g_bModalKeyInput = modal; }
    // The modifier keys held right now (not those of an event), in the framework's bits; 0 when
    // there is no display to ask.
    static uint32_t getSyncModifierKeys();

    static bool g_bModalKeyInput;
};

} // namespace ZQ::APX
