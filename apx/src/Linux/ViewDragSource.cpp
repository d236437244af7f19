// The view as drag source: the drag runs from a copy of the last pointer event any view saw, and
// the call that starts it returns only when it has ended, however it ends (the view going away ends
// it too): the payload is the caller's.

#include "Linux/ViewDragSource.h"

#include "Clipboard/MemoryPasteboard.h"
#include "DragDrop/PlatformDrag.h"
#include "Linux/DragActions.h"
#include "Linux/PlatformImage.h"
#include "Linux/SelectionTargets.h"
#include "Linux/View.h"
#include "zq/apx/DragDropManager.h"
#include "zq/apx/InternalClipBoardFormat.h"

#include <cmath>

namespace ZQ::APX::COCOA {

using namespace DragDropSupport;

// Both the event copy and the numbers are replaced on each store. The widget pointer holds no
// reference, which is why forgetDragView must clear it before the widget goes away.
View::DragViewData View::s_theDragViewData;

namespace {

// Expects one action or none. Anything else, a combination included, falls to eResultNotStarted.
DropResult resultOf(GdkDragAction action)
{
    switch (unsigned(action)) {
    case 0:
        return eResultNothingDone;
    case GDK_ACTION_COPY:
        return eResultCopied;
    case GDK_ACTION_MOVE:
        return eResultMoved;
    case GDK_ACTION_LINK:
        return eResultLinked;
    default:
        return eResultNotStarted;
    }
}

struct tOwnDrag {
    std::shared_ptr<DETAIL::Pasteboard> pasteboard;
    GtkWidget* view = nullptr;
    GdkDragContext* context = nullptr; // the source's: destinations see contexts of their own
    GMainLoop* loop = nullptr;
    bool failed = false;
    bool ended = false;
    GdkDragAction action = GdkDragAction(0); // what the destination did, once ended
};
// Set only inside runDrag. It serves both as the handlers' way to the drag and as the lock against
// a nested second one.
tOwnDrag* s_pOwnDrag = nullptr;

// The first end counts; its result goes out once the loop has been left.
void endDrag(tOwnDrag& drag, GdkDragAction action)
{
    if (drag.ended)
        return;
    drag.ended = true;
    drag.action = action;
    g_main_loop_quit(drag.loop);
}

void onDragDataGet(GtkWidget*, GdkDragContext* context, GtkSelectionData* selection, guint kind, guint,
                   gpointer)
{
    // A request that belongs to another context is left unanswered, so it cannot read this drag's
    // data.
    if (s_pOwnDrag == nullptr || s_pOwnDrag->context != context)
        return;
    DETAIL::provideSelection(selection, kind, [](const std::string& type) {
        std::vector<ClipBoardDataBlock> blocks;
        // Pointers into this process mean nothing to anyone reading through the selection.
        if (type != InternalClipBoardFormat::FormatHandle().getType())
            s_pOwnDrag->pasteboard->copyItems(type, blocks);
        return blocks;
    });
}

gboolean onDragFailed(GtkWidget*, GdkDragContext* context, GtkDragResult, gpointer)
{
    if (s_pOwnDrag != nullptr && s_pOwnDrag->context == context)
        s_pOwnDrag->failed = true;
    return TRUE; // no slide back
}

void onDragEnd(GtkWidget*, GdkDragContext* context, gpointer)
{
    if (s_pOwnDrag == nullptr || s_pOwnDrag->context != context)
        return;
    endDrag(*s_pOwnDrag,
            s_pOwnDrag->failed ? GdkDragAction(0) : gdk_drag_context_get_selected_action(context));
}

// A view that goes takes its signals along, the end of the drag among them: GTK's drag is called
// off while they are still there, so that the drag ends now with nothing done.
void onSourceGone(GtkWidget*, gpointer data)
{
    auto* drag = static_cast<tOwnDrag*>(data);
    if (drag->ended)
        return;
    gtk_drag_cancel(drag->context);
    endDrag(*drag, GdkDragAction(0));
}

// Only a MemoryPasteboard can list its types here; another kind leads to an empty list. The caller
// releases the result.
GtkTargetList* targetsOf(DETAIL::Pasteboard& pasteboard)
{
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    auto* memory = dynamic_cast<DETAIL::MemoryPasteboard*>(&pasteboard);
    if (memory == nullptr)
        return list;
    for (const std::string& type : memory->getTypes()) {
        // Restricted to this application, because onDragDataGet would answer the internal format
        // with no blocks.
        if (type == InternalClipBoardFormat::FormatHandle().getType())
            gtk_target_list_add(list, gdk_atom_intern(type.c_str(), FALSE), GTK_TARGET_SAME_APP,
                                DETAIL::eTargetOther);
        else
            DETAIL::addTargetsForType(list, type);
    }
    return list;
}

// GTK needs the button that holds the drag. A motion event carries only a mask, so button 3 wins
// over 2 and everything else counts as 1: a mask with buttons 2 and 3 gives 3.
guint buttonOf(const GdkEvent& event)
{
    if (event.type == GDK_BUTTON_PRESS || event.type == GDK_BUTTON_RELEASE)
        return event.button.button;
    GdkModifierType state = GdkModifierType(0);
    gdk_event_get_state(&event, &state);
    return state & GDK_BUTTON3_MASK ? 3 : state & GDK_BUTTON2_MASK ? 2 : 1;
}

void setIcon(GdkDragContext* context, const Picture& picture, const ZQ::FND::Point& hotSpot)
{
    cairo_surface_t* surface = DETAIL::createSurfaceFromPicture(picture, true);
    // Shifts the picture so that its hot spot lies at the pointer: a hot spot of (16, 8) places
    // the top-left corner 16 to the left and 8 above.
    cairo_surface_set_device_offset(surface, -hotSpot.x, -hotSpot.y);
    gtk_drag_set_icon_surface(context, surface);
    cairo_surface_destroy(surface);
}

bool runDrag(const std::shared_ptr<DETAIL::Pasteboard>& pasteboard, uint32_t allowed, const Picture& picture,
             const ZQ::FND::Point& hotSpot)
{
    View::DragViewData* record = nullptr;
    if (!View::getDragViewData(record) || record->event == nullptr)
        return false;
    unsigned operations = 0;
    record->effectCount = 0;
    for (const auto& [effect, action] : kEffectActions) {
        if (allowed & effect) {
            operations |= action;
            ++record->effectCount;
        }
    }
    record->operations = GdkDragAction(operations);
    GtkWidget* view = GTK_WIDGET(g_object_ref(record->view));
    GdkEvent* event = gdk_event_copy(record->event);
    GtkTargetList* targets = targetsOf(*pasteboard);
    tOwnDrag drag;
    drag.pasteboard = pasteboard;
    drag.view = view;
    drag.loop = g_main_loop_new(nullptr, FALSE);
    s_pOwnDrag = &drag;
    drag.context = gtk_drag_begin_with_coordinates(view, targets, record->operations, buttonOf(*event), event,
                                                   int(std::lround(record->x)), int(std::lround(record->y)));
    gtk_target_list_unref(targets);
    gdk_event_free(event);
    if (drag.context != nullptr) {
        setIcon(drag.context, picture, hotSpot);
        const gulong gone = g_signal_connect(view, "destroy", G_CALLBACK(onSourceGone), &drag);
        // The caller's payload lives on its stack: the drag ends before this returns.
        g_main_loop_run(drag.loop);
        if (g_signal_handler_is_connected(view, gone))
            g_signal_handler_disconnect(view, gone);
    }
    s_pOwnDrag = nullptr;
    g_main_loop_unref(drag.loop);
    g_object_unref(view);
    if (drag.context == nullptr)
        return false;
    DragDropManager::handleDragFinishedEvent(resultOf(drag.action));
    return true;
}

} // namespace

std::shared_ptr<DETAIL::Pasteboard> ownDragPasteboard(GdkDragContext* destinationContext)
{
    // Matching goes by source widget, which GTK reports only for drags that began in this process.
    if (s_pOwnDrag != nullptr && gtk_drag_get_source_widget(destinationContext) == s_pOwnDrag->view)
        return s_pOwnDrag->pasteboard;
    return nullptr;
}

// Connected once for a view, not for each drag: the handlers check the context and do nothing when
// no drag is running.
void connectDragSource(GtkWidget* view)
{
    g_signal_connect(view, "drag-data-get", G_CALLBACK(onDragDataGet), nullptr);
    g_signal_connect(view, "drag-failed", G_CALLBACK(onDragFailed), nullptr);
    g_signal_connect(view, "drag-end", G_CALLBACK(onDragEnd), nullptr);
}

// False means that no view is recorded, though the pointer is filled in either case. A true result
// does not promise an event, so runDrag tests that separately.
bool View::getDragViewData(DragViewData*& data)
{
    data = &s_theDragViewData;
    return data->view != nullptr;
}

void View::storeDragEvent(GtkWidget* view, const GdkEvent* event, double x, double y)
{
    // GTK frees its events after the handler; the record keeps a copy of its own.
    GdkEvent* copy = gdk_event_copy(event);
    if (s_theDragViewData.event != nullptr)
        gdk_event_free(s_theDragViewData.event);
    s_theDragViewData.view = view;
    s_theDragViewData.event = copy;
    s_theDragViewData.x = x;
    s_theDragViewData.y = y;
}

// Does nothing unless this view is the recorded one. The coordinates are left behind, as nothing
// starts from them without a view.
void View::forgetDragView(GtkWidget* view)
{
    if (s_theDragViewData.view != view)
        return;
    if (s_theDragViewData.event != nullptr)
        gdk_event_free(s_theDragViewData.event);
    s_theDragViewData.event = nullptr;
    s_theDragViewData.view = nullptr;
}

} // namespace ZQ::APX::COCOA

namespace ZQ::APX::DETAIL {

// Returns only after the drag has ended, so the caller may then release its payload.
bool runPlatformDrag(const std::shared_ptr<Pasteboard>& pasteboard, uint32_t allowed, const Picture& picture,
                     const ZQ::FND::Point& hotSpot)
{
    return COCOA::runDrag(pasteboard, allowed, picture, hotSpot);
}

} // namespace ZQ::APX::DETAIL
