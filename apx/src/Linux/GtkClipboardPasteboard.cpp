// The general clipboard on GTK's CLIPBOARD selection. What this process writes stays here and is
// handed out on request; text goes out through GTK's text targets, file lists as "text/uri-list"
// with one line per item. The framework's internal type is never offered to other processes and
// is read only while this process owns the clipboard: its bytes are pointers into this process.

#include "Clipboard/Pasteboard.h"
#include "Linux/SelectionTargets.h"
#include "zq/apx/InternalClipBoardFormat.h"
#include "zq/apx/TextClipBoardFormat.h"
#include "zq/fnd/StringUtil.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace ZQ::APX::DETAIL {

namespace {

class GtkClipboardPasteboard : public Pasteboard {
public:
    explicit GtkClipboardPasteboard(GtkClipboard* clipboard) : m_pClipboard(clipboard) {}

    bool clear() override
    {
        s_contents.clear();
        announce();
        return isOwner();
    }

    bool putItemFlavor(size_t, const std::string& type, const ClipBoardDataBlock& data) override
    {
        const bool newType = s_contents.count(type) == 0;
        s_contents[type].push_back(data);
        if (newType)
            announce();
        return isOwner();
    }

    bool hasType(const std::string& type) override
    {
        if (type == InternalClipBoardFormat::FormatHandle().getType())
            return isOwner() && !blocksOf(type).empty();
        GdkAtom* targets = nullptr;
        gint count = 0;
        if (!gtk_clipboard_wait_for_targets(m_pClipboard, &targets, &count))
            return false;
        bool found = false;
        if (isTextType(type))
            found = gtk_targets_include_text(targets, count);
        for (gint i = 0; i < count && !found; ++i) {
            gchar* name = gdk_atom_name(targets[i]);
            found = type == name;
            g_free(name);
        }
        g_free(targets);
        return found;
    }

    bool copyItems(const std::string& type, std::vector<ClipBoardDataBlock>& items) override
    {
        if (type == InternalClipBoardFormat::FormatHandle().getType()) {
            if (isOwner())
                items = blocksOf(type);
            return true;
        }
        if (type == TextClipBoardFormat::FormatHandle().getType())
            return true; // text comes in its UTF-8 form on this platform
        if (type == ClipBoardFormatHandle::utf8PlainText().getType())
            return copyText(items);
        ClipBoardDataBlock data;
        if (!copyTarget(type, data))
            return true;
        appendSelectionItems(type, std::move(data), items);
        return true;
    }

private:
    static bool isTextType(const std::string& type)
    {
        return type == TextClipBoardFormat::FormatHandle().getType() ||
               type == ClipBoardFormatHandle::utf8PlainText().getType();
    }

    static const std::vector<ClipBoardDataBlock>& blocksOf(const std::string& type)
    {
        static const std::vector<ClipBoardDataBlock> s_none;
        const auto it = s_contents.find(type);
        return it != s_contents.end() ? it->second : s_none;
    }

    static GObject* owner()
    {
        static GObject* const s_owner = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
        return s_owner;
    }

    bool isOwner() const { return gtk_clipboard_get_owner(m_pClipboard) == owner(); }

    // Claims the selection and offers the types held.
    void announce()
    {
        GtkTargetList* list = gtk_target_list_new(nullptr, 0);
        for (const auto& [type, blocks] : s_contents)
            if (type != InternalClipBoardFormat::FormatHandle().getType())
                addTargetsForType(list, type);
        gint count = 0;
        GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
        // GTK wants a table also when it is empty: owning the clipboard with no types clears it.
        GtkTargetEntry none{};
        gtk_clipboard_set_with_owner(m_pClipboard, targets != nullptr ? targets : &none, guint(count), &provide,
                                     &forget, owner());
        gtk_target_table_free(targets, count);
        gtk_target_list_unref(list);
    }

    static void provide(GtkClipboard*, GtkSelectionData* selection, guint kind, gpointer)
    {
        provideSelection(selection, kind, [](const std::string& type) { return blocksOf(type); });
    }

    // Another client took the clipboard.
    static void forget(GtkClipboard*, gpointer) { s_contents.clear(); }

    bool copyTarget(const std::string& type, ClipBoardDataBlock& data)
    {
        GtkSelectionData* selection =
            gtk_clipboard_wait_for_contents(m_pClipboard, gdk_atom_intern(type.c_str(), FALSE));
        if (selection == nullptr)
            return false;
        const gint length = gtk_selection_data_get_length(selection);
        const guchar* bytes = gtk_selection_data_get_data(selection);
        if (length >= 0)
            data.assign(bytes, bytes + length);
        gtk_selection_data_free(selection);
        return length >= 0;
    }

    // The raw UTF-8 text when offered, else whatever text GTK can convert.
    bool copyText(std::vector<ClipBoardDataBlock>& items)
    {
        ClipBoardDataBlock data;
        if (copyTarget("UTF8_STRING", data)) {
            items.push_back(std::move(data));
            return true;
        }
        gchar* text = gtk_clipboard_wait_for_text(m_pClipboard);
        if (text != nullptr)
            items.emplace_back(text, text + strlen(text));
        g_free(text);
        return true;
    }

    GtkClipboard* m_pClipboard;
    // What this process wrote, by type, one block per item; process-wide like the selection.
    static std::map<std::string, std::vector<ClipBoardDataBlock>> s_contents;
};

std::map<std::string, std::vector<ClipBoardDataBlock>> GtkClipboardPasteboard::s_contents;

} // namespace

std::shared_ptr<Pasteboard> Pasteboard::openGeneralClipboard()
{
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr)
        return nullptr;
    return std::make_shared<GtkClipboardPasteboard>(
        gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD));
}

} // namespace ZQ::APX::DETAIL
