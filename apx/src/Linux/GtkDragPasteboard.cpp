/*
 * Reads the data of a drag through GTK's asynchronous drag selection as if it were a synchronous
 * call. forDrag ties one pasteboard to the drag context and updates its view and time; hasType
 * looks only at the offered targets, while copyItems goes through fetch. A fetch requests one
 * target and runs a nested main loop until onDataReceived has filled the shared s_pFetch. connect
 * must have been called for the view before that, as only this handler ends the loop.
 */
#include "Linux/GtkDragPasteboard.h"

#include "Linux/SelectionTargets.h"
#include "zq/apx/InternalClipBoardFormat.h"
#include "zq/apx/TextClipBoardFormat.h"

#include <cstring>

namespace ZQ::APX::DETAIL {

namespace {

constexpr const char* kPasteboardKey = "zq-drag-pasteboard";

// The one fetch under way: GTK answers it in the view's "drag-data-received".
struct tFetch {
    // An answer without data sets arrived but leaves ok false, so a refusal still ends the wait.
    GdkAtom target = GDK_NONE;
    GMainLoop* loop = nullptr;
    bool arrived = false;
    bool ok = false;
    ClipBoardDataBlock data;
};
// Points to a local variable of fetch and is set only while that call waits, which also marks a
// fetch as under way.
tFetch* s_pFetch = nullptr;

void onDataReceived(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* selection, guint, guint,
                    gpointer)
{
    // Answers that nobody waits for, repeated ones and those for another target are ignored.
    if (s_pFetch == nullptr || s_pFetch->arrived ||
        gtk_selection_data_get_target(selection) != s_pFetch->target)
        return;
    s_pFetch->arrived = true;
    const gint length = gtk_selection_data_get_length(selection);
    // A negative length means no data; a length of 0 is a successful, empty answer.
    if (length >= 0) {
        const guchar* bytes = gtk_selection_data_get_data(selection);
        s_pFetch->data.assign(bytes, bytes + length);
        s_pFetch->ok = true;
    }
    g_main_loop_quit(s_pFetch->loop);
}

// Called by GLib when the context goes away. It drops only the context's share, so a caller's copy
// keeps the pasteboard object alive.
void deletePasteboard(gpointer data)
{
    delete static_cast<std::shared_ptr<Pasteboard>*>(data);
}

// The text targets in the order they are read: UTF-8 first.
constexpr const char* kTextTargets[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING",
                                        "TEXT"};

} // namespace

std::shared_ptr<Pasteboard> GtkDragPasteboard::forDrag(GdkDragContext* context, GtkWidget* view, guint time)
{
    auto* held =
        static_cast<std::shared_ptr<Pasteboard>*>(g_object_get_data(G_OBJECT(context), kPasteboardKey));
    if (held == nullptr) {
        held = new std::shared_ptr<Pasteboard>(std::make_shared<GtkDragPasteboard>(context));
        g_object_set_data_full(G_OBJECT(context), kPasteboardKey, held, &deletePasteboard);
    }
    auto* pasteboard = static_cast<GtkDragPasteboard*>(held->get());
    pasteboard->m_view = view;
    pasteboard->m_time = time;
    return *held;
}

void GtkDragPasteboard::connect(GtkWidget* view)
{
    g_signal_connect(view, "drag-data-received", G_CALLBACK(onDataReceived), nullptr);
}

bool GtkDragPasteboard::offers(const char* target) const
{
    // Atoms are interned, so equal names give equal atoms and no strings are compared.
    const GdkAtom atom = gdk_atom_intern(target, FALSE);
    for (GList* item = gdk_drag_context_list_targets(m_context); item != nullptr; item = item->next)
        if (GDK_POINTER_TO_ATOM(item->data) == atom)
            return true;
    return false;
}

bool GtkDragPasteboard::hasType(const std::string& type)
{
    // The framework's own payload is readable only from a drag this process started.
    if (type == InternalClipBoardFormat::FormatHandle().getType())
        return false;
    if (type == TextClipBoardFormat::FormatHandle().getType() ||
        type == ClipBoardFormatHandle::utf8PlainText().getType()) {
        for (const char* target : kTextTargets)
            if (offers(target))
                return true;
        return false;
    }
    return offers(type.c_str());
}

// The result is true even when nothing could be read; callers see that from items staying
// unchanged.
bool GtkDragPasteboard::copyItems(const std::string& type, std::vector<ClipBoardDataBlock>& items)
{
    if (type == InternalClipBoardFormat::FormatHandle().getType() ||
        type == TextClipBoardFormat::FormatHandle().getType())
        return true; // text comes in its UTF-8 form on this platform
    ClipBoardDataBlock data;
    if (type == ClipBoardFormatHandle::utf8PlainText().getType()) {
        for (const char* target : kTextTargets) {
            // A target that is offered but yields no data does not end the search: the next one is
            // tried.
            if (offers(target) && fetch(target, data)) {
                items.push_back(std::move(data));
                break;
            }
        }
        return true;
    }
    if (!offers(type.c_str()) || !fetch(type.c_str(), data))
        return true;
    appendSelectionItems(type, std::move(data), items);
    return true;
}

bool GtkDragPasteboard::fetch(const char* target, ClipBoardDataBlock& data)
{
    auto known = m_fetched.find(target);
    if (known == m_fetched.end()) {
        // Events handled by the nested loop can lead back here. Such a second fetch fails at once
        // and is not remembered, so it can be repeated later.
        if (m_view == nullptr || s_pFetch != nullptr)
            return false;
        tFetch fetch;
        fetch.target = gdk_atom_intern(target, FALSE);
        fetch.loop = g_main_loop_new(nullptr, FALSE);
        s_pFetch = &fetch;
        // The answer may arrive during this call already. The loop is then not started, because a
        // quit issued before the run would be lost and the wait would not end.
        gtk_drag_get_data(m_view, m_context, fetch.target, m_time);
        // GTK gives up on a silent source by itself and then reports no data.
        if (!fetch.arrived)
            g_main_loop_run(fetch.loop);
        s_pFetch = nullptr;
        g_main_loop_unref(fetch.loop);
        // Failures are kept as well, so a target that gave nothing is not requested again during
        // this drag.
        known = m_fetched.emplace(target, std::make_pair(fetch.ok, std::move(fetch.data))).first;
    }
    data = known->second.second;
    return known->second.first;
}

} // namespace ZQ::APX::DETAIL
