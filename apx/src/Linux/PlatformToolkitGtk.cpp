#include "Core/PlatformToolkit.h"

#include <gtk/gtk.h>

namespace ZQ::APX::DETAIL {

bool startPlatformToolkit()
{
    // The view and the input translation are written against X11; never pick another backend.
    gdk_set_allowed_backends("x11");
    return gtk_init_check(nullptr, nullptr);
}

} // namespace ZQ::APX::DETAIL
