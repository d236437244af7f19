#pragma once
// The X window of a widget's top-level window, kept apart because Xlib's macros clash with C++.

#include <gtk/gtk.h>

namespace ZQ::Testing {
unsigned long toplevelXid(GtkWidget* widget);
}
