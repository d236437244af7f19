// The view as drop destination. It answers GTK's drag signals itself (no defaults): each motion
// becomes a request whose chosen effect is the status GTK passes on, the drop a receive. The data
// of a drag from elsewhere is fetched before its first request: the motion or drop waits for it
// while the main loop goes on, so that a leave or drop meanwhile is seen in its turn. GTK sends
// "drag-leave" also right before "drag-drop", so a leave waits for the main loop to go idle
// and a motion or drop on the same view cancels it. A view that goes takes the drag's targets in
// its window out of the manager at once.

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
std::shared_ptr<DETAIL::Pasteboard> pasteboardOf(GdkDragContext* context)
{
    if (std::shared_ptr<DETAIL::Pasteboard> own = ownDragPasteboard(context))
        return own;
    return DETAIL::GtkDragPasteboard::forDrag(context);
}

enum eDragStep { eRequest, eDrop };

// A motion or drop over a view, held (view and context with it) while the drag's data is on its
// way; a later one takes its place.
struct tDragStep {
    GtkWidget* view = nullptr;
    GdkDragContext* context = nullptr;
    gint x = 0;
    gint y = 0;
    guint time = 0;
    eDragStep step = eRequest;
};
tDragStep s_waiting;

// The view whose window the manager's targets are in: the last one that had a request.
GtkWidget* s_pRequestedView = nullptr;

tDragStep takeWaiting()
{
    tDragStep taken = s_waiting;
    s_waiting = {};
    return taken;
}

void release(tDragStep& step)
{
    g_clear_object(&step.view);
    g_clear_object(&step.context);
}

// A step that nobody will see answers no operation, so the source does not wait for it.
void refuse(tDragStep step)
{
    if (step.context == nullptr)
        return;
    if (step.step == eRequest)
        gdk_drag_status(step.context, GdkDragAction(0), step.time);
    else
        gtk_drag_finish(step.context, FALSE, FALSE, step.time);
    release(step);
}

struct tPendingLeave {
    GtkWidget* view = nullptr;
    guint source = 0;
};
tPendingLeave s_pendingLeave;

// The drag is gone from the view: a step of it still waiting for data is dropped unanswered.
void sendLeave(GtkWidget* view)
{
    if (s_waiting.view == view) {
        tDragStep dropped = takeWaiting();
        release(dropped);
    }
    s_pRequestedView = nullptr;
    DragDropLeavedEventData leave;
    DragDropManager::handleDragLeavedEvent(&leave);
}

gboolean onLeaveIdle(gpointer)
{
    GtkWidget* view = s_pendingLeave.view;
    s_pendingLeave = {};
    sendLeave(view);
    g_object_unref(view);
    return G_SOURCE_REMOVE;
}

// A motion or drop on the view that was left cancels the leave; one on another view lets it
// happen first.
void settlePendingLeave(GtkWidget* view)
{
    if (s_pendingLeave.source == 0)
        return;
    GtkWidget* left = s_pendingLeave.view;
    g_source_remove(s_pendingLeave.source);
    s_pendingLeave = {};
    if (left != view)
        sendLeave(left);
    g_object_unref(left);
}

void onDragLeave(GtkWidget* view, GdkDragContext*, guint, gpointer)
{
    settlePendingLeave(nullptr);
    s_pendingLeave.view = GTK_WIDGET(g_object_ref(view));
    s_pendingLeave.source = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &onLeaveIdle, nullptr, nullptr);
}

// The action the drag gets over the view; none when nothing takes it.
GdkDragAction handleDragDropEvent(const tDragStep& at, eDragStep step)
{
    WindowImplBase* impl = View::getImpl(at.view);
    if (impl == nullptr)
        return GdkDragAction(0);
    std::shared_ptr<DETAIL::Pasteboard> pasteboard = pasteboardOf(at.context);
    ExchangeData data(pasteboard);
    WindowBase& window = impl->getOwner();
    auto fill = [&](DragEventData& record) {
        record.position = {at.x, at.y};
        record.modifiers = InputState::getSyncModifierKeys();
        record.data = &data;
    };
    if (step == eRequest) {
        s_pRequestedView = at.view;
        DragDropRequestEventData request;
        fill(request);
        request.allowedEffects = effectsOf(gdk_drag_context_get_actions(at.context));
        if (!DragDropManager::handleDragRequestEvent(&window, &request, &window))
            return GdkDragAction(0);
        return actionOf(request.dropEffect);
    }
    s_pRequestedView = nullptr;
    DragDropReceiveEventData drop;
    fill(drop);
    if (!DragDropManager::handleDragReceiveEvent(&drop))
        return GdkDragAction(0);
    return actionOf(drop.dropEffect);
}

// The step with the drag's data at hand. A drop that had to wait comes before any request of its
// drag, so one goes first to choose the target.
void answer(tDragStep at, bool waited)
{
    if (at.step == eRequest) {
        gdk_drag_status(at.context, handleDragDropEvent(at, eRequest), at.time);
    } else {
        if (waited)
            handleDragDropEvent(at, eRequest);
        const GdkDragAction action = handleDragDropEvent(at, eDrop);
        // A move leaves the original to the source to delete.
        gtk_drag_finish(at.context, action != 0, action == GDK_ACTION_MOVE, at.time);
    }
    release(at);
}

void answerWaiting(GdkDragContext* context)
{
    if (s_waiting.context == context)
        answer(takeWaiting(), true);
}

void offer(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time, eDragStep step)
{
    settlePendingLeave(view);
    if (s_waiting.context != context)
        refuse(takeWaiting());
    else
        release(s_waiting);
    s_waiting = {GTK_WIDGET(g_object_ref(view)), GDK_DRAG_CONTEXT(g_object_ref(context)), x, y, time, step};
    if (ownDragPasteboard(context) || DETAIL::GtkDragPasteboard::forDrag(context)->fetchMissing(
                                          time, [context] { answerWaiting(context); }))
        answer(takeWaiting(), false);
}

gboolean onDragMotion(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time, gpointer)
{
    offer(view, context, x, y, time, eRequest);
    return TRUE;
}

gboolean onDragDrop(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time, gpointer)
{
    offer(view, context, x, y, time, eDrop);
    return TRUE;
}

// What took the drag may be gone with the view, and no leave will come from it.
void onDestinationGone(GtkWidget* view, gpointer)
{
    if (s_waiting.view == view)
        refuse(takeWaiting());
    if (s_pRequestedView == view) {
        s_pRequestedView = nullptr;
        DragDropManager::forgetDragTargets();
    }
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
    g_signal_connect(view, "destroy", G_CALLBACK(onDestinationGone), nullptr);
    connectDragSource(view);
}

} // namespace ZQ::APX::COCOA
