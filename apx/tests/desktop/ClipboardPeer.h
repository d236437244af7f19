#pragma once
// Another process on the clipboard's X selection (xclip), for the tests of our clipboard: it reads
// what we put there, or owns the selection with its own data.

#include "ExternalProcess.h"

#include <gtk/gtk.h>

#include <string>

namespace ZQ::APX::TEST {

// What another process reads from the clipboard in the target; false when it gets nothing.
inline bool readFromOtherProcess(const std::string& target, std::string& output)
{
    ExternalProcess xclip({"xclip", "-selection", "clipboard", "-o", "-t", target});
    return xclip.finish(output);
}

// Another process that owns the clipboard with the data in the target, until destroyed.
class OtherOwner {
public:
    OtherOwner(const std::string& target, const std::string& data)
        : m_xclip({"xclip", "-selection", "clipboard", "-quiet", "-i", "-t", target}, data)
    {
        GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
        const gint64 giveUp = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
        while (g_get_monotonic_time() < giveUp) {
            g_main_context_iteration(nullptr, FALSE);
            if (gtk_clipboard_get_owner(clipboard) == nullptr &&
                gtk_clipboard_wait_is_target_available(clipboard, gdk_atom_intern(target.c_str(), FALSE)))
                break;
            g_usleep(10000);
        }
    }

private:
    ExternalProcess m_xclip;
};

} // namespace ZQ::APX::TEST
