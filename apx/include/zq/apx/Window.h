#pragma once
// A top-level framework window; the application's window list holds these.

#include "zq/apx/WindowBase.h"

namespace ZQ::APX {

class Window : public WindowBase {};

} // namespace ZQ::APX
