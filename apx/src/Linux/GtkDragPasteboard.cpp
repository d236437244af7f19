/*
 * Fetches the data of a drag over our windows ahead of time, so that the pasteboard's questions
 * can be answered without waiting. forDrag() ties one pasteboard to each drag context.
 * fetchMissing() asks the source for one target at a time; onDataReceived() stores each answer in
 * m_fetched, asks for the next and at the end calls the waiting function. hasType() and
 * copyItems() look just at what has arrived, so they find nothing until a fetch has run.
 */
#include "Linux/GtkDragPasteboard.h"

#include "Linux/SelectionTargets.h"
#include "zq/apx/FileListClipBoardFormat.h"
#include "zq/apx/TextClipBoardFormat.h"

namespace ZQ::APX::DETAIL {

namespace {

constexpr const char* kPasteboardKey = "zq-drag-pasteboard";

// Drops the context's share alone; the pasteboard lives on while someone else holds a pointer from
// forDrag().
void deletePasteboard(gpointer data)
{
    delete static_cast<std::shared_ptr<GtkDragPasteboard>*>(data);
}

// The text targets in the order they are read: UTF-8 first.
constexpr const char* kTextTargets[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING",
                                        "TEXT"};

const char* fileListTarget()
{
    return FileListClipBoardFormat::FormatHandle().getType().c_str();
}

} // namespace

std::shared_ptr<GtkDragPasteboard> GtkDragPasteboard::forDrag(GdkDragContext* context)
{
    auto* held = static_cast<std::shared_ptr<GtkDragPasteboard>*>(
        g_object_get_data(G_OBJECT(context), kPasteboardKey));
    if (held == nullptr) {
        held = new std::shared_ptr<GtkDragPasteboard>(std::make_shared<GtkDragPasteboard>(context));
        g_object_set_data_full(G_OBJECT(context), kPasteboardKey, held, &deletePasteboard);
    }
    return *held;
}

// GTK delivers drag data as a signal on a widget, so an invisible one serves as receiver. The
// reference taken here is the one the destructor gives back after destroying the widget.
GtkDragPasteboard::GtkDragPasteboard(GdkDragContext* context)
    : m_context(context), m_receiver(GTK_WIDGET(g_object_ref_sink(gtk_invisible_new())))
{
    g_signal_connect(m_receiver, "drag-data-received", G_CALLBACK(onDataReceived), this);
}

GtkDragPasteboard::~GtkDragPasteboard()
{
    // A fetch under way holds the context, and the context this: none is left now.
    gtk_widget_destroy(m_receiver);
    g_object_unref(m_receiver);
}

// Returns true when nothing is left to fetch, and then arrived is not called. Otherwise arrived
// runs once the last answer is in. A call during a running fetch replaces the waiting function and
// sends no second request.
bool GtkDragPasteboard::fetchMissing(guint time, std::function<void()> arrived)
{
    m_time = time;
    const char* next = nextMissing();
    if (next == nullptr)
        return true;
    m_arrived = std::move(arrived);
    if (m_asked == nullptr)
        ask(next);
    return false;
}

void GtkDragPasteboard::ask(const char* target)
{
    // Set before the request, since GTK can answer within the call when the drag comes from this
    // process; onDataReceived() would ignore an answer with no target noted.
    m_asked = target;
    gtk_drag_get_data(m_receiver, m_context, gdk_atom_intern(target, FALSE), m_time);
}

void GtkDragPasteboard::onDataReceived(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* selection,
                                       guint, guint, gpointer self)
{
    auto* pasteboard = static_cast<GtkDragPasteboard*>(self);
    const char* target = pasteboard->m_asked;
    if (target == nullptr || gtk_selection_data_get_target(selection) != gdk_atom_intern(target, FALSE))
        return;
    // Cleared before anything else is asked, so the next request, or a new fetchMissing() from the
    // waiting function, can start.
    pasteboard->m_asked = nullptr;
    // GTK gives up on a silent source by itself and then reports no data.
    std::optional<ClipBoardDataBlock>& data = pasteboard->m_fetched[target];
    const gint length = gtk_selection_data_get_length(selection);
    // A negative length means failure. The entry then stays in the map without a value, which
    // keeps nextMissing() from asking for it again. Length 0 is a valid, empty block.
    if (length >= 0) {
        const guchar* bytes = gtk_selection_data_get_data(selection);
        data.emplace(bytes, bytes + length);
    }
    if (const char* next = pasteboard->nextMissing()) {
        pasteboard->ask(next);
        return;
    }
    // The one who waits may start another wait from here.
    if (std::function<void()> arrived = std::move(pasteboard->m_arrived))
        arrived();
}

// Picks the next target to ask for, or null when done. If the source offers UTF8_STRING and
// STRING, UTF8_STRING is asked first; STRING follows only if that brought no data. The file list
// is fetched in addition to text.
const char* GtkDragPasteboard::nextMissing() const
{
    for (const char* target : kTextTargets) {
        if (!offers(target))
            continue;
        const auto known = m_fetched.find(target);
        if (known == m_fetched.end())
            return target;
        if (known->second)
            break; // one text form is enough
    }
    if (offers(fileListTarget()) && m_fetched.count(fileListTarget()) == 0)
        return fileListTarget();
    return nullptr;
}

bool GtkDragPasteboard::offers(const char* target) const
{
    const GdkAtom atom = gdk_atom_intern(target, FALSE);
    for (GList* item = gdk_drag_context_list_targets(m_context); item != nullptr; item = item->next)
        if (GDK_POINTER_TO_ATOM(item->data) == atom)
            return true;
    return false;
}

// Null both for a target not fetched yet and for one that failed. The pointer leads into m_fetched
// and must not outlive the pasteboard.
const ClipBoardDataBlock* GtkDragPasteboard::arrived(const char* target) const
{
    const auto known = m_fetched.find(target);
    return known != m_fetched.end() && known->second ? &*known->second : nullptr;
}

const ClipBoardDataBlock* GtkDragPasteboard::arrivedText() const
{
    for (const char* target : kTextTargets)
        if (const ClipBoardDataBlock* text = arrived(target))
            return text;
    return nullptr;
}

bool GtkDragPasteboard::hasType(const std::string& type)
{
    // The framework's own payload is readable only from a drag this process started, and forms
    // the views take no drops of are not fetched.
    if (type == TextClipBoardFormat::FormatHandle().getType() ||
        type == ClipBoardFormatHandle::utf8PlainText().getType())
        return arrivedText() != nullptr;
    return type == fileListTarget() && arrived(fileListTarget()) != nullptr;
}

// Appends to items and returns true even when there is nothing to add, so callers must look at
// items to learn whether data came.
bool GtkDragPasteboard::copyItems(const std::string& type, std::vector<ClipBoardDataBlock>& items)
{
    // Text comes in its UTF-8 form on this platform.
    if (type == ClipBoardFormatHandle::utf8PlainText().getType()) {
        if (const ClipBoardDataBlock* text = arrivedText())
            items.push_back(*text);
    } else if (type == fileListTarget()) {
        if (const ClipBoardDataBlock* files = arrived(fileListTarget()))
            appendSelectionItems(type, *files, items);
    }
    return true;
}

} // namespace ZQ::APX::DETAIL
