/*
 * Finds a widget's X window id through its toplevel, which must be realised.
 */
#include "ToplevelXid.h"

#include <gdk/gdkx.h>

namespace ZQ::Testing {

unsigned long toplevelXid(GtkWidget* widget)
{
    return GDK_WINDOW_XID(gtk_widget_get_window(gtk_widget_get_toplevel(widget)));
}

} // namespace ZQ::Testing
