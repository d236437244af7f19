// The view's part in drags. As destination it answers GTK's drag signals itself (no defaults):
// each motion becomes a request whose chosen effect is the status GTK passes on, the drop a
// receive. GTK sends "drag-leave" also right before "drag-drop", so a leave waits for the main
// loop to go idle and a motion or drop on the same view cancels it. As source it runs the drag
// from the last pointer event and returns only when the drag has ended.

#include "Clipboard/MemoryPasteboard.h"
#include "DragDrop/PlatformDrag.h"
#include "Linux/GtkDragPasteboard.h"
#include "Linux/PlatformImage.h"
#include "Linux/SelectionTargets.h"
#include "Linux/View.h"
#include "Linux/WindowImplBase.h"
#include "zq/apx/DragDropManager.h"
#include "zq/apx/ExchangeData.h"
#include "zq/apx/FileListClipBoardFormat.h"
#include "zq/apx/InputState.h"
#include "zq/apx/InternalClipBoardFormat.h"
#include "zq/apx/TextClipBoardFormat.h"
#include "zq/apx/WindowBase.h"

#include <cmath>

namespace ZQ::APX::COCOA {

using namespace DragDropSupport;

// One record for all views: the widget, a copy of its last stored pointer event, and the
// coordinates. storeDragEvent fills it, runDrag starts from it and forgetDragView empties it. The
// event copy belongs to the record, but the widget is kept without a reference, so a view must be
// forgotten before it dies.
View::DragViewData View::s_theDragViewData;

namespace {

// --- effects and actions ---

constexpr std::pair<uint32_t, GdkDragAction> kEffectActions[] = {
    {eDropCopy, GDK_ACTION_COPY}, {eDropMove, GDK_ACTION_MOVE}, {eDropLink, GDK_ACTION_LINK}};

// Collects the effect bit of each table entry found in the mask: copy plus link gives eDropCopy |
// eDropLink. Actions outside the table, such as GDK_ACTION_ASK, add nothing.
uint32_t effectsOf(GdkDragAction actions)
{
    uint32_t effects = 0;
    for (const auto& [effect, action] : kEffectActions)
        if (actions & action)
            effects |= effect;
    return effects;
}

// Takes a single effect. kObserverTookDrag is masked off first so that an effect carrying it still
// matches its case; no effect, or two combined, ends in the default and yields no action.
GdkDragAction actionOf(int32_t effect)
{
    switch (uint32_t(effect) & ~kObserverTookDrag) {
    case eDropCopy: return GDK_ACTION_COPY;
    case eDropMove: return GDK_ACTION_MOVE;
    case eDropLink: return GDK_ACTION_LINK;
    default: return GdkDragAction(0);
    }
}

DropResult resultOf(GdkDragAction action)
{
    // Switched as unsigned because 0, no action, is not an enumerator of GdkDragAction. A
    // combination or an action outside the three gives eResultNotStarted.
    switch (unsigned(action)) {
    case 0: return eResultNothingDone;
    case GDK_ACTION_COPY: return eResultCopied;
    case GDK_ACTION_MOVE: return eResultMoved;
    case GDK_ACTION_LINK: return eResultLinked;
    default: return eResultNotStarted;
    }
}

// --- the drag started here ---

struct tOwnDrag {
    // Shared with runDrag's caller, and handed out by pasteboardOf when the drag comes back over
    // one of our own views.
    std::shared_ptr<DETAIL::Pasteboard> pasteboard;
    GtkWidget* view = nullptr;
    // Null until gtk_drag_begin_with_coordinates returns, so source signals arriving before that
    // match no drag and are ignored.
    GdkDragContext* context = nullptr; // the source's: destinations see contexts of their own
    GMainLoop* loop = nullptr;
    bool failed = false;
};
// Points at the record on runDrag's stack while the nested loop runs, and is null otherwise. The
// signal handlers find the drag through it, and runDrag refuses a second drag while it is set.
tOwnDrag* s_pOwnDrag = nullptr;

// The dragged data as the destination reads it: a drag of ours reads its own pasteboard.
std::shared_ptr<DETAIL::Pasteboard> pasteboardOf(GdkDragContext* context, GtkWidget* view, guint time)
{
    // The widget is compared because the contexts differ. For a drag from another process GTK
    // reports no source widget, which never equals the view held here.
    if (s_pOwnDrag != nullptr && gtk_drag_get_source_widget(context) == s_pOwnDrag->view)
        return s_pOwnDrag->pasteboard;
    return DETAIL::GtkDragPasteboard::forDrag(context, view, time);
}

void onDragDataGet(GtkWidget*, GdkDragContext* context, GtkSelectionData* selection, guint kind, guint, gpointer)
{
    if (s_pOwnDrag == nullptr || s_pOwnDrag->context != context)
        return;
    // The lambda needs no capture, since the drag is reached through the static pointer. For the
    // internal format it returns an empty list.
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
    // GTK emits "drag-failed" before "drag-end", so the flag is already set when onDragEnd chooses
    // the result.
    if (s_pOwnDrag != nullptr && s_pOwnDrag->context == context)
        s_pOwnDrag->failed = true;
    return TRUE; // no slide back
}

void onDragEnd(GtkWidget*, GdkDragContext* context, gpointer)
{
    if (s_pOwnDrag == nullptr || s_pOwnDrag->context != context)
        return;
    // A failed drag can still have a selected action, so the flag overrides it and the result
    // becomes eResultNothingDone.
    const GdkDragAction action = s_pOwnDrag->failed ? GdkDragAction(0) : gdk_drag_context_get_selected_action(context);
    // Quitting only marks the loop. runDrag goes on after this handler returns, so the finished
    // event is delivered while the drag record still exists.
    g_main_loop_quit(s_pOwnDrag->loop);
    DragDropManager::handleDragFinishedEvent(resultOf(action));
}

// The caller owns the returned list and must unref it. A pasteboard that is not a MemoryPasteboard
// gives an empty list, so the drag offers no types.
GtkTargetList* targetsOf(DETAIL::Pasteboard& pasteboard)
{
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    auto* memory = dynamic_cast<DETAIL::MemoryPasteboard*>(&pasteboard);
    if (memory == nullptr)
        return list;
    for (const std::string& type : memory->getTypes()) {
        // The internal format is offered within this application only; other types may go out
        // under several target names.
        if (type == InternalClipBoardFormat::FormatHandle().getType())
            gtk_target_list_add(list, gdk_atom_intern(type.c_str(), FALSE), GTK_TARGET_SAME_APP, DETAIL::eTargetOther);
        else
            DETAIL::addTargetsForType(list, type);
    }
    return list;
}

// Button events name their button. For other events it is derived from the modifier state, testing
// button 3, then 2, then falling back to 1: a motion with buttons 1 and 3 held gives 3, and an
// event without state gives 1.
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
    // The negative offset puts the hot spot under the pointer: with hot spot (10, 4) the surface
    // starts 10 left of and 4 above it. GTK takes its own reference to the surface, so the local
    // one is dropped below.
    cairo_surface_set_device_offset(surface, -hotSpot.x, -hotSpot.y);
    gtk_drag_set_icon_surface(context, surface);
    cairo_surface_destroy(surface);
}

// --- the view as destination ---

struct tPendingLeave {
    // Referenced while the leave waits, so the address cannot pass to a new widget and be mistaken
    // for the view that was left.
    GtkWidget* view = nullptr;
    // The id of the idle source; 0 means that no leave is waiting.
    guint source = 0;
};
// At most one leave waits at a time, because onDragLeave settles an earlier one before recording
// its own.
tPendingLeave s_pendingLeave;

void sendLeave()
{
    DragDropLeavedEventData leave;
    DragDropManager::handleDragLeavedEvent(&leave);
}

gboolean onLeaveIdle(gpointer)
{
    // The record is emptied before the event goes out, so a handler that leads back to
    // settlePendingLeave finds nothing to remove or to send twice.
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
    // Compared before the reference is cleared below. A null argument matches no recorded view, so
    // passing null always sends the waiting leave.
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
    // Idle priority ranks below GDK's events. Leaving A and moving over A again sends nothing;
    // moving over B instead sends A's leave before B's request.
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
    // The exchange data lives on this stack and the event records only point to it, so a handler
    // must not keep that pointer after it returns.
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
        // The request offers what the source permits; the receive below carries no such set.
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
    // Settled before the request, so the leave of another view is reported before this view is
    // asked.
    settlePendingLeave(view);
    gdk_drag_status(context, handleDragDropEvent(view, context, x, y, time, eRequest), time);
    // With no GTK defaults set, TRUE marks the position as a drop zone and makes GTK send
    // "drag-leave" later. A refusal is expressed by the status 0 above.
    return TRUE;
}

gboolean onDragDrop(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time, gpointer)
{
    settlePendingLeave(view);
    const GdkDragAction action = handleDragDropEvent(view, context, x, y, time, eDrop);
    // Called on refusal too, since the source waits for the finish. The FALSE means that GTK does
    // not ask the source to delete its data, even after a move.
    gtk_drag_finish(context, action != 0, FALSE, time);
    return TRUE;
}

// Returns false if no pointer event is recorded, a drag is already running or GTK gives no
// context. True means only that the drag ran; its outcome goes out through
// handleDragFinishedEvent.
bool runDrag(const std::shared_ptr<DETAIL::Pasteboard>& pasteboard, uint32_t allowed, const Picture& picture,
             const ZQ::FND::Point& hotSpot)
{
    View::DragViewData* record = nullptr;
    if (!View::getDragViewData(record) || record->event == nullptr || s_pOwnDrag != nullptr)
        return false;
    unsigned operations = 0;
    record->effectCount = 0;
    // Builds the GDK mask and counts the effects: allowed copy and move give GDK_ACTION_COPY |
    // GDK_ACTION_MOVE and a count of 2.
    for (const auto& [effect, action] : kEffectActions) {
        if (allowed & effect) {
            operations |= action;
            ++record->effectCount;
        }
    }
    record->operations = GdkDragAction(operations);
    // The reference keeps the widget alive through the nested loop, in which the view may be
    // destroyed. The event is copied because storeDragEvent and forgetDragView free the recorded
    // one.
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
        // The caller's payload lives on its stack: the drag ends before this returns.
        g_main_loop_run(drag.loop);
    }
    // Cleared before the record leaves the stack, otherwise later signals would follow a dangling
    // pointer.
    s_pOwnDrag = nullptr;
    g_main_loop_unref(drag.loop);
    g_object_unref(view);
    return drag.context != nullptr;
}

} // namespace

// The pointer is set even when the result is false, and it leads to the shared record itself, so a
// caller's writes stay in it.
bool View::getDragViewData(DragViewData*& data)
{
    data = &s_theDragViewData;
    return data->view != nullptr;
}

void View::storeDragEvent(GtkWidget* view, const GdkEvent* event, double x, double y)
{
    // GTK frees its events after the handler; the record keeps a copy of its own.
    GdkEvent* copy = gdk_event_copy(event);
    // Freed only after the new copy is made, so passing in the recorded event itself also works.
    if (s_theDragViewData.event != nullptr)
        gdk_event_free(s_theDragViewData.event);
    s_theDragViewData.view = view;
    s_theDragViewData.event = copy;
    s_theDragViewData.x = x;
    s_theDragViewData.y = y;
}

void View::forgetDragView(GtkWidget* view)
{
    // Another view's record is left alone, since a different widget may have received the last
    // event.
    if (s_theDragViewData.view != view)
        return;
    if (s_theDragViewData.event != nullptr)
        gdk_event_free(s_theDragViewData.event);
    s_theDragViewData.event = nullptr;
    s_theDragViewData.view = nullptr;
    if (s_pendingLeave.view == view)
        settlePendingLeave(nullptr);
}

void View::connectDragDrop(GtkWidget* view)
{
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    for (const ClipBoardFormatHandle* handle : {&TextClipBoardFormat::FormatHandle(), &FileListClipBoardFormat::FormatHandle()})
        DETAIL::addTargetsForType(list, handle->getType());
    gtk_target_list_add(list, gdk_atom_intern(InternalClipBoardFormat::FormatHandle().getType().c_str(), FALSE),
                        GTK_TARGET_SAME_APP, DETAIL::eTargetOther);
    // gtk_drag_dest_set wants a table, so the list is converted. GTK builds its own list from the
    // table, and both local ones are released afterwards.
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
    g_signal_connect(view, "drag-data-get", G_CALLBACK(onDragDataGet), nullptr);
    g_signal_connect(view, "drag-failed", G_CALLBACK(onDragFailed), nullptr);
    g_signal_connect(view, "drag-end", G_CALLBACK(onDragEnd), nullptr);
}

} // namespace ZQ::APX::COCOA

namespace ZQ::APX::DETAIL {

// Lets code in DETAIL start a drag without knowing the view; it blocks as long as runDrag does.
bool runPlatformDrag(const std::shared_ptr<Pasteboard>& pasteboard, uint32_t allowed, const Picture& picture,
                     const ZQ::FND::Point& hotSpot)
{
    return COCOA::runDrag(pasteboard, allowed, picture, hotSpot);
}

} // namespace ZQ::APX::DETAIL
