#pragma once
// GTK's file chooser driven from a timer source of its modal loop as a user would: look at the
// panel, pick something, confirm or cancel.

#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ZQ::APX::TEST {

// What the driver saw of the panel.
struct Seen {
    std::string title;
    std::string folder;
    std::string name;
    std::string chosen; // the file selected when the panel answered
    GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
    std::vector<std::string> filters;
    std::vector<std::vector<bool>> filterMatches; // per filter: matches of kProbes
};

inline const char* const kProbes[] = {"take.wav", "TAKE.AIFF", "notes.txt"};

inline GtkFileChooser* openChooser()
{
    GtkFileChooser* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr; w = w->next)
        if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            found = GTK_FILE_CHOOSER(w->data);
    g_list_free(windows);
    return found;
}

inline std::string takeString(gchar* text)
{
    std::string result = text != nullptr ? text : "";
    g_free(text);
    return result;
}

inline Seen look(GtkFileChooser* chooser)
{
    Seen seen;
    seen.title = gtk_window_get_title(GTK_WINDOW(chooser)) ? gtk_window_get_title(GTK_WINDOW(chooser)) : "";
    seen.folder = takeString(gtk_file_chooser_get_current_folder(chooser));
    seen.action = gtk_file_chooser_get_action(chooser);
    if (seen.action == GTK_FILE_CHOOSER_ACTION_SAVE)
        seen.name = takeString(gtk_file_chooser_get_current_name(chooser));
    seen.chosen = takeString(gtk_file_chooser_get_filename(chooser));
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    for (GSList* f = filters; f != nullptr; f = f->next) {
        GtkFileFilter* filter = GTK_FILE_FILTER(f->data);
        seen.filters.push_back(gtk_file_filter_get_name(filter));
        std::vector<bool> matches;
        for (const char* probe : kProbes) {
            GtkFileFilterInfo info{GTK_FILE_FILTER_DISPLAY_NAME, nullptr, nullptr, probe, nullptr};
            matches.push_back(gtk_file_filter_filter(filter, &info));
        }
        seen.filterMatches.push_back(matches);
    }
    g_slist_free(filters);
    return seen;
}

// What running the panel answered, and how it looked just before the driver's response.
struct Driven {
    bool confirmed = false;
    std::optional<GtkResponseType> answer; // the one `act` gave
    Seen seen;
};

using Act = std::function<std::optional<GtkResponseType>(GtkFileChooser*)>;

// Calls run, which shows the panel modally; once the panel is up, `act` is called on it until it
// answers a response. A panel that gets no answer in ten seconds is cancelled, and the test fails:
// a refusal seen then would prove nothing.
inline Driven driveChooser(const std::function<bool()>& run, Act act)
{
    struct State {
        Act act;
        Driven* driven;
        bool looked = false;
        bool gaveUp = false;
        gint64 giveUp = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    };
    Driven result;
    State state{std::move(act), &result};
    const guint source = g_timeout_add(
        10,
        [](gpointer data) -> gboolean {
            auto* s = static_cast<State*>(data);
            GtkFileChooser* chooser = openChooser();
            if (chooser == nullptr)
                return G_SOURCE_CONTINUE;
            const auto response = s->act(chooser);
            if (!response && g_get_monotonic_time() <= s->giveUp)
                return G_SOURCE_CONTINUE;
            s->gaveUp = s->gaveUp || !response;
            if (!s->looked) {
                s->driven->seen = look(chooser);
                s->driven->answer = response;
            }
            s->looked = true;
            // Answered again on later ticks: the chooser may let a response pass only once it is ready.
            gtk_dialog_response(GTK_DIALOG(chooser), response.value_or(GTK_RESPONSE_CANCEL));
            return G_SOURCE_CONTINUE; // removed below, after the dialog has closed
        },
        &state);
    result.confirmed = run();
    g_source_remove(source);
    EXPECT_FALSE(state.gaveUp) << "the panel never got its answer";
    return result;
}

// Answers once the panel shows a folder (it loads the start folder in the background).
inline Act onceAFolderIsShown(Act act)
{
    return [act](GtkFileChooser* chooser) -> std::optional<GtkResponseType> {
        if (takeString(gtk_file_chooser_get_current_folder(chooser)).empty())
            return std::nullopt;
        return act(chooser);
    };
}

// Picks the file (once its folder is shown) and confirms.
inline Act pick(const boost::filesystem::path& file)
{
    return onceAFolderIsShown([file](GtkFileChooser* chooser) -> std::optional<GtkResponseType> {
        if (takeString(gtk_file_chooser_get_filename(chooser)) != file.string()) {
            gtk_file_chooser_select_filename(chooser, file.c_str());
            return std::nullopt;
        }
        return GTK_RESPONSE_ACCEPT;
    });
}

} // namespace ZQ::APX::TEST
