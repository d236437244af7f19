#pragma once
// The data of a drag from elsewhere, read through GTK's drag selection. The forms the views take
// drops of (one text form, the file list) are asked of the source one after the other while the
// main loop goes on, and kept for the rest of the drag; reads answer from what has arrived. Nothing
// can be written to it.

#include "Clipboard/Pasteboard.h"

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <optional>

namespace ZQ::APX::DETAIL {

class GtkDragPasteboard : public Pasteboard {
public:
    // The one pasteboard of the drag, made on first use and kept with the drag's context.
    static std::shared_ptr<GtkDragPasteboard> forDrag(GdkDragContext* context);

    explicit GtkDragPasteboard(GdkDragContext* context);
    ~GtkDragPasteboard() override;
    GtkDragPasteboard(const GtkDragPasteboard&) = delete;
    GtkDragPasteboard& operator=(const GtkDragPasteboard&) = delete;

    // True when every form has arrived. Otherwise the next one is asked for, at the time of the
    // drag's latest event, unless one is on its way, and `arrived` runs once they are all in
    // (also within this call when the source answers at once).
    bool fetchMissing(guint time, std::function<void()> arrived);

    bool clear() override { return false; }
    bool putItemFlavor(size_t, const std::string&, const ClipBoardDataBlock&) override { return false; }
    bool hasType(const std::string& type) override;
    bool copyItems(const std::string& type, std::vector<ClipBoardDataBlock>& items) override;

private:
    static void onDataReceived(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* selection, guint,
                               guint, gpointer self);
    // The next target to ask for; null when nothing is missing.
    const char* nextMissing() const;
    void ask(const char* target);
    bool offers(const char* target) const;
    // The bytes of a target that arrived; null when it has not or the source gave none.
    const ClipBoardDataBlock* arrived(const char* target) const;
    const ClipBoardDataBlock* arrivedText() const;

    GdkDragContext* m_context; // lives longer than this: it holds this pasteboard
    // Asks for the data and hears it arrive, so that no view has to live until it does.
    GtkWidget* m_receiver;
    const char* m_asked = nullptr;
    guint m_time = 0;
    std::function<void()> m_arrived;
    std::map<std::string, std::optional<ClipBoardDataBlock>> m_fetched;
};

} // namespace ZQ::APX::DETAIL
