// The file panel on GTK's own file chooser dialog (not the portal-backed native one): one filter
// per type group, matching extensions in any case.

#include "Dialogs/FileChooser.h"

#include <gtk/gtk.h>

namespace ZQ::APX::DETAIL {

namespace {

// "*.wav" that also matches "X.WAV".
std::string caseInsensitivePattern(const std::string& extension)
{
    // Only ASCII letters differ between the two cases, so digits and the bytes of UTF-8 characters
    // are copied as they are. "mp3" becomes "*.[mM][pP]3".
    std::string pattern = "*.";
    for (const char c : extension) {
        const char lower = g_ascii_tolower(c), upper = g_ascii_toupper(c);
        if (lower == upper)
            pattern += c;
        else
            pattern += std::string("[") + lower + upper + "]";
    }
    return pattern;
}

void addFilter(GtkFileChooser* chooser, const FileChooserFilter& spec)
{
    // The new filter has a floating reference, which the chooser takes over when the filter is
    // added, so nothing is released here.
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, spec.title.c_str());
    // A group without extensions matches every file.
    if (spec.extensions.empty())
        gtk_file_filter_add_pattern(filter, "*");
    for (const std::string& extension : spec.extensions)
        gtk_file_filter_add_pattern(filter, caseInsensitivePattern(extension).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
}

GtkWidget* createDialog(FileDialog::eFileAction action, const std::string& title)
{
    // An empty title is passed as null, so the dialog gets no caption of its own.
    const char* caption = title.empty() ? nullptr : title.c_str();
    switch (action) {
    case FileDialog::eSaveFile:
        return gtk_file_chooser_dialog_new(caption, nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                           GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    case FileDialog::eChooseFolder:
        return gtk_file_chooser_dialog_new(caption, nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
                                           GTK_RESPONSE_CANCEL, "Choose", GTK_RESPONSE_ACCEPT, nullptr);
    default:
        return gtk_file_chooser_dialog_new(caption, nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                           GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    }
}

} // namespace

bool runFileChooser(const FileChooserRequest& request, std::string& chosenUrl)
{
    GtkWidget* dialog = createDialog(request.action, request.title);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_file_chooser_set_select_multiple(chooser, FALSE);
    gtk_file_chooser_set_create_folders(chooser, request.canCreateDirectories);
    if (request.action == FileDialog::eSaveFile)
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!request.startFolder.empty())
        gtk_file_chooser_set_current_folder(chooser, request.startFolder.c_str());
    if (!request.name.empty())
        gtk_file_chooser_set_current_name(chooser, request.name.c_str());
    for (const FileChooserFilter& filter : request.filters)
        addFilter(chooser, filter);
    // The hook comes after all other settings, so it sees the configured dialog and can still
    // change it before it is shown.
    if (request.savePanelHook)
        request.savePanelHook(dialog);

    // A nested main loop runs until the user answers, so timers and other events are still handled
    // meanwhile. Closing the window counts as not confirmed.
    const bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
    if (confirmed) {
        // The URI has to be read before the dialog is destroyed, and the returned string is ours
        // to free.
        gchar* uri = gtk_file_chooser_get_uri(chooser);
        chosenUrl = uri != nullptr ? uri : "";
        g_free(uri);
    }
    gtk_widget_destroy(dialog);
    // After a cancel chosenUrl keeps its old value; an accepted dialog without a URI empties it
    // and also returns false.
    return confirmed && !chosenUrl.empty();
}

} // namespace ZQ::APX::DETAIL
