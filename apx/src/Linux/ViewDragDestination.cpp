// The view as drop destination. It answers GTK's drag signals itself (no defaults): each motion
// becomes a request whose chosen effect is the status GTK passes on, the drop a receive. GTK
// sends "drag-leave" also right before "drag-drop", so a leave waits for the main loop to go idle
// and a motion or drop on the same view cancels it.

#include "Linux/DragActions.h"
#include "Linux/GtkDragPasteboard.h"
#include "Linux/SelectionTargets.h"
#include "Linux/View.h"
#include "Linux/ViewDragSource.h"
#include "Linux/WindowImplBase.h"
#include "zq/apx/DragDropManager.h"
#include "zq/apx/ExchangeData.h"
#include "zq/apx/FileListClipBoardFormat.h"
#include "zq/apx/InputState.h"
#include "zq/apx/InternalClipBoardFormat.h"
#include "zq/apx/TextClipBoardFormat.h"
#include "zq/apx/WindowBase.h"

namespace ZQ::APX::COCOA {

namespace {

// The dragged data as the destination reads it: a drag of ours reads its own pasteboard.
std::shared_ptr<DETAIL::Pasteboard> pasteboardOf(GdkDragContext* context, GtkWidget* view, guint time)
{
    if (std::shared_ptr<DETAIL::Pasteboard> own = ownDragPasteboard(context))
        return own;
    return DETAIL::GtkDragPasteboard::forDrag(context, view, time);
}

struct tPendingLeave {
    GtkWidget* view = nullptr;
    guint source = 0;
};
tPendingLeave s_pendingLeave;

void sendLeave()
{
    DragDropLeavedEventData leave;
    DragDropManager::handleDragLeavedEvent(&leave);
}

gboolean onLeaveIdle(gpointer)
{
    s_pendingLeave.source = 0;
    g_clear_object(&s_pendingLeave.view);
    sendLeave();
    return G_SOURCE_REMOVE;
}

// A motion or drop on the view that was left cancels the leave; one on another view lets it
// happen first.
void settlePendingLeave(GtkWidget* view)
{
    if (s_pendingLeave.source == 0)
        return;
    const bool sameView = s_pendingLeave.view == view;
    g_source_remove(s_pendingLeave.source);
    s_pendingLeave.source = 0;
    g_clear_object(&s_pendingLeave.view);
    if (!sameView)
        sendLeave();
}

void onDragLeave(GtkWidget* view, GdkDragContext*, guint, gpointer)
{
    settlePendingLeave(nullptr);
    s_pendingLeave.view = GTK_WIDGET(g_object_ref(view));
    s_pendingLeave.source = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &onLeaveIdle, nullptr, nullptr);
}

enum eDragStep { eRequest, eDrop };

// The action the drag gets over the view; none when nothing takes it.
GdkDragAction handleDragDropEvent(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time,
                                  eDragStep step)
{
    WindowImplBase* impl = View::getImpl(view);
    if (impl == nullptr)
        return GdkDragAction(0);
    std::shared_ptr<DETAIL::Pasteboard> pasteboard = pasteboardOf(context, view, time);
    if (!pasteboard)
        return GdkDragAction(0);
    ExchangeData data(pasteboard);
    WindowBase& window = impl->getOwner();
    auto fill = [&](DragEventData& record) {
        record.position = {x, y};
        record.modifiers = InputState::getSyncModifierKeys();
        record.data = &data;
    };
    if (step == eRequest) {
        DragDropRequestEventData request;
        fill(request);
        request.allowedEffects = effectsOf(gdk_drag_context_get_actions(context));
        if (!DragDropManager::handleDragRequestEvent(&window, &request, &window))
            return GdkDragAction(0);
        return actionOf(request.dropEffect);
    }
    DragDropReceiveEventData drop;
    fill(drop);
    if (!DragDropManager::handleDragReceiveEvent(&drop))
        return GdkDragAction(0);
    return actionOf(drop.dropEffect);
}

gboolean onDragMotion(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time, gpointer)
{
    settlePendingLeave(view);
    gdk_drag_status(context, handleDragDropEvent(view, context, x, y, time, eRequest), time);
    return TRUE;
}

gboolean onDragDrop(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time, gpointer)
{
    settlePendingLeave(view);
    const GdkDragAction action = handleDragDropEvent(view, context, x, y, time, eDrop);
    gtk_drag_finish(context, action != 0, FALSE, time);
    return TRUE;
}

} // namespace

void View::connectDragDrop(GtkWidget* view)
{
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    for (const ClipBoardFormatHandle* handle :
         {&TextClipBoardFormat::FormatHandle(), &FileListClipBoardFormat::FormatHandle()})
        DETAIL::addTargetsForType(list, handle->getType());
    gtk_target_list_add(list,
                        gdk_atom_intern(InternalClipBoardFormat::FormatHandle().getType().c_str(), FALSE),
                        GTK_TARGET_SAME_APP, DETAIL::eTargetOther);
    gint count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    gtk_drag_dest_set(view, GtkDestDefaults(0), targets, count,
                      GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
    gtk_target_table_free(targets, count);
    gtk_target_list_unref(list);
    g_signal_connect(view, "drag-motion", G_CALLBACK(onDragMotion), nullptr);
    g_signal_connect(view, "drag-leave", G_CALLBACK(onDragLeave), nullptr);
    g_signal_connect(view, "drag-drop", G_CALLBACK(onDragDrop), nullptr);
    DETAIL::GtkDragPasteboard::connect(view);
    connectDragSource(view);
}

} // namespace ZQ::APX::COCOA
