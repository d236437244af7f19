#pragma once
// The view as the source of the drag started here.

#include "Clipboard/Pasteboard.h"

#include <gtk/gtk.h>

#include <memory>

namespace ZQ::APX::COCOA {

// The pasteboard of the drag started here when the destination's context belongs to it, else null.
std::shared_ptr<DETAIL::Pasteboard> ownDragPasteboard(GdkDragContext* destinationContext);
// The view's source signals: data requests, failure and end of the drag.
void connectDragSource(GtkWidget* view);

} // namespace ZQ::APX::COCOA
