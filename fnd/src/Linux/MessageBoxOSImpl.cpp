// The message box as a GtkMessageDialog, with the button tags as response ids.

#include "MessageBoxOSImpl.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <sys/types.h>
#include <unistd.h>

namespace ZQ::FND::DETAIL {
namespace {

bool onMainThread()
{
    return gettid() == getpid();
}

GtkMessageType messageType(Message::eIcon icon)
{
    switch (icon) {
    case Message::eIconCritical:
        return GTK_MESSAGE_ERROR;
    case Message::eIconWarning:
        return GTK_MESSAGE_WARNING;
    default:
        return GTK_MESSAGE_INFO;
    }
}

// A button title is a mnemonic label: a literal '_' must be doubled.
std::string escapeMnemonic(const std::string& title)
{
    std::string escaped;
    for (char c : title) {
        if (c == '_')
            escaped += '_';
        escaped += c;
    }
    return escaped;
}

const MessageBoxButton* buttonWithTag(const MessageBoxRequest& request, int tag)
{
    for (const auto& button : request.buttons) {
        if (button.tag == tag)
            return &button;
    }
    return nullptr;
}

Message::eButton writeToStandardError(const MessageBoxRequest& request)
{
    std::fprintf(stderr, "%s\n%s\n", request.message.str().c_str(), request.informative.str().c_str());
    return request.buttons[request.defaultIndex].tag;
}

} // namespace

Message::eButton runMessageBox(const MessageBoxRequest& request)
{
    if (!onMainThread() || !gtk_init_check(nullptr, nullptr))
        return writeToStandardError(request);

    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, messageType(request.icon),
                                               GTK_BUTTONS_NONE, "%s", request.message.str().c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                             request.informative.str().c_str());
    gtk_window_set_deletable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    for (const auto& button : request.buttons)
        gtk_dialog_add_button(GTK_DIALOG(dialog), escapeMnemonic(button.title).c_str(), button.tag);

    // Return presses the default button, so it also takes the focus.
    const int defaultTag = request.buttons[request.defaultIndex].tag;
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), defaultTag);
    gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), defaultTag));

    // Escape (or any other way of closing the window) means Cancel, and only when there is one.
    // A dialog destroyed from outside while it runs counts as its default button.
    const bool hasCancel = buttonWithTag(request, Message::eButtonCancel) != nullptr;
    bool destroyed = false;
    g_signal_connect(dialog, "destroy",
                     G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
                     &destroyed);
    g_object_ref(dialog);
    int response;
    do {
        response = gtk_dialog_run(GTK_DIALOG(dialog));
        if (destroyed)
            response = defaultTag;
        else if (response < 0 && hasCancel)
            response = Message::eButtonCancel;
    } while (!buttonWithTag(request, response));

    if (!destroyed)
        gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    while (gtk_events_pending())
        gtk_main_iteration();
    return static_cast<Message::eButton>(response);
}

} // namespace ZQ::FND::DETAIL
