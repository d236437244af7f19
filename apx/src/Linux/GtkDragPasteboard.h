#pragma once
// The data of a drag from elsewhere, read through GTK's drag selection: types from the drag's
// targets, data fetched on first read (the main loop runs until it arrives) and kept for the rest
// of the drag. Nothing can be written to it.

#include "Clipboard/Pasteboard.h"

#include <gtk/gtk.h>

#include <map>

namespace ZQ::APX::DETAIL {

class GtkDragPasteboard : public Pasteboard {
public:
    // The one pasteboard of the drag, made on first use and kept with the drag's context; reads go
    // through the view the drag is over now, at the time of its latest event.
    static std::shared_ptr<Pasteboard> forDrag(GdkDragContext* context, GtkWidget* view, guint time);
    // Connects the view's arrival of fetched data.
    static void connect(GtkWidget* view);

    explicit GtkDragPasteboard(GdkDragContext* context) : m_context(context) {}

    bool clear() override { return false; }
    bool putItemFlavor(size_t, const std::string&, const ClipBoardDataBlock&) override { return false; }
    bool hasType(const std::string& type) override;
    bool copyItems(const std::string& type, std::vector<ClipBoardDataBlock>& items) override;

private:
    // The bytes of one target; false when the source gave none.
    bool fetch(const char* target, ClipBoardDataBlock& data);
    bool offers(const char* target) const;

    GdkDragContext* m_context; // lives longer than this: it holds this pasteboard
    GtkWidget* m_view = nullptr;
    guint m_time = 0;
    std::map<std::string, std::pair<bool, ClipBoardDataBlock>> m_fetched;
};

} // namespace ZQ::APX::DETAIL
