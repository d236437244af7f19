/*
 * Defines the process-wide modal key input flag, initially false.
 */
#include "zq/apx/InputState.h"

namespace ZQ::APX {

bool InputState::g_bModalKeyInput = false;

} // namespace ZQ::APX
