#pragma once
// Key events and modifier state from GDK in the framework's terms, for the view.

#include <gdk/gdk.h>

#include <cstdint>

namespace ZQ::APX::DETAIL {

// Control is the Command key of our shortcuts, Alt the Option key, Super the Control key.
uint32_t modifiersFromGdkState(guint state);

// The key code with modifiers of a key press or release; scan gets the US-keyboard character.
unsigned convertGdkKeyEventToAPX(const GdkEventKey* event, unsigned* scan);

} // namespace ZQ::APX::DETAIL
