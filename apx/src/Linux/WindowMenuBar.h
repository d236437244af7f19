#pragma once
// Each top-level window carries its own GtkMenuBar and accelerator group, built from the
// application's main menu.

#include <gtk/gtk.h>

namespace ZQ::APX::COCOA {
// Gives a new top-level window the application's current menu bar, packed first into its vertical content box,
// and keeps it current when the application's menu changes; the window's accelerator group goes with it.
void attachMenuBar(GtkWindow* window, GtkBox* contentBox);
// Forgets a window that is being destroyed.
void detachMenuBar(GtkWindow* window);
// Offers a key press to the shortcuts of the window's menu bar; true when one took it.
bool performKeyEquivalent(GtkWindow* window, const GdkEventKey& event);
}
