// Windows get no menu bar until the application has menus to give them.

#include "Linux/WindowMenuBar.h"

namespace ZQ::APX::COCOA {

void attachMenuBar(GtkWindow*, GtkBox*) {}

void detachMenuBar(GtkWindow*) {}

} // namespace ZQ::APX::COCOA
