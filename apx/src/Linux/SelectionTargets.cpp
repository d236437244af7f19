/*
 * Moves clipboard and drag data between the framework's blocks and GTK selections, in both
 * directions. addTargetsForType tags each target with a kind, and GTK hands that kind back to
 * provideSelection, which picks the conversion by it. appendSelectionItems does the reverse for
 * received bytes. Nothing is kept between calls.
 */
#include "Linux/SelectionTargets.h"

#include "zq/apx/FileListClipBoardFormat.h"
#include "zq/apx/TextClipBoardFormat.h"
#include "zq/fnd/StringUtil.h"

#include <algorithm>

namespace ZQ::APX::DETAIL {

void addTargetsForType(GtkTargetList* list, const std::string& type)
{
    if (type == TextClipBoardFormat::FormatHandle().getType())
        gtk_target_list_add_text_targets(list, eTargetText);
    else if (type == FileListClipBoardFormat::FormatHandle().getType())
        gtk_target_list_add(list, gdk_atom_intern_static_string("text/uri-list"), 0, eTargetUriList);
    else
        gtk_target_list_add(list, gdk_atom_intern(type.c_str(), FALSE), 0, eTargetOther);
}

void provideSelection(GtkSelectionData* selection, guint kind, const tBlocksOfType& blocksOf)
{
    const GdkAtom target = gtk_selection_data_get_target(selection);
    if (kind == eTargetText) {
        const auto blocks = blocksOf(TextClipBoardFormat::FormatHandle().getType());
        if (blocks.empty())
            return;
        // The block holds UTF-16 as raw bytes, so the length in units is half its size: 10 bytes
        // are 5 units, and an odd last byte is dropped.
        const std::string text = FND::StringUtil::fromUTF<char16_t>(
            reinterpret_cast<const char16_t*>(blocks.front().data()), blocks.front().size() / 2);
        gtk_selection_data_set_text(selection, text.c_str(), gint(text.size()));
        return;
    }
    ClipBoardDataBlock data;
    if (kind == eTargetUriList) {
        for (const auto& uri : blocksOf(FileListClipBoardFormat::FormatHandle().getType())) {
            data.insert(data.end(), uri.begin(), uri.end());
            data.insert(data.end(), {'\r', '\n'});
        }
    } else {
        // The name is allocated by GDK, so it is freed once the lookup is done.
        gchar* name = gdk_atom_name(target);
        const auto blocks = blocksOf(name);
        g_free(name);
        if (blocks.empty())
            return;
        data = blocks.front();
    }
    gtk_selection_data_set(selection, target, 8, data.data(), gint(data.size()));
}

void appendSelectionItems(const std::string& type, ClipBoardDataBlock data,
                          std::vector<ClipBoardDataBlock>& items)
{
    if (type != FileListClipBoardFormat::FormatHandle().getType()) {
        items.push_back(std::move(data));
        return;
    }
    auto start = data.begin();
    while (start != data.end()) {
        auto end = std::find(start, data.end(), '\n');
        auto lineEnd = end;
        // Both line endings are accepted: "a\r\nb\n" yields "a" and "b", without the carriage
        // return.
        if (lineEnd != start && *(lineEnd - 1) == '\r')
            --lineEnd;
        if (lineEnd != start && *start != '#')
            items.emplace_back(start, lineEnd);
        // A last line without a newline ends at data.end(), which must not be stepped past.
        start = end == data.end() ? end : end + 1;
    }
}

} // namespace ZQ::APX::DETAIL
