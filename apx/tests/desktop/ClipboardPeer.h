#pragma once
// Another process on the clipboard's X selection (xclip), for the tests of our clipboard: it reads
// what we put there, or owns the selection with its own data.

#include "ExternalProcess.h"

#include <gtk/gtk.h>

#include <string>

namespace ZQ::APX::TEST {

// What another process reads from the clipboard in the target. xclip ends with `status`: 1 when
// nothing is offered in the target.
inline std::string readFromOtherProcess(const std::string& target, int status = 0)
{
    ExternalProcess xclip({"xclip", "-selection", "clipboard", "-o", "-t", target});
    std::string output;
    EXPECT_TRUE(xclip.finish(Testing::ChildEnd::exited(status), output)) << "xclip reading " << target;
    return output;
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
    // It owns the clipboard until now: had it ended, it would have lost it.
    ~OtherOwner() { EXPECT_TRUE(m_xclip.stop()) << "xclip owning the clipboard"; }
    OtherOwner(const OtherOwner&) = delete;
    OtherOwner& operator=(const OtherOwner&) = delete;

private:
    ExternalProcess m_xclip;
};

} // namespace ZQ::APX::TEST
