// Another program's drag source that is slow to hand over its data: a 100 x 100 window at the given
// root-window position whose drags offer text, and whose answer to a data request comes only after
// the given delay, its main loop running meanwhile (so it still sees the pointer and can end the
// drag before the data goes out). Tells on standard error: "ready" once its window is on the screen,
// "answered" after each data answer, "ended" when a drag has ended.
//
//     zq_slow_drag_source X Y DELAY_MS TEXT

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct tSettings {
    guint delayMs = 0;
    std::string text;
};

void say(const char* line)
{
    std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
}

gboolean quitLoop(gpointer loop)
{
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}

void giveTextLate(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint, gpointer data)
{
    const auto* settings = static_cast<const tSettings*>(data);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_timeout_add(settings->delayMs, &quitLoop, loop);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    gtk_selection_data_set_text(selection, settings->text.c_str(), -1);
    say("answered");
}

void onDragEnd(GtkWidget*, GdkDragContext*, gpointer)
{
    say("ended");
}

gboolean onMapped(GtkWidget*, GdkEvent*, gpointer)
{
    say("ready");
    return FALSE;
}

} // namespace

int main(int argc, char** argv)
{
    gdk_set_allowed_backends("x11");
    if (argc != 5 || !gtk_init_check(nullptr, nullptr))
        return 2;
    tSettings settings{guint(std::strtoul(argv[3], nullptr, 10)), argv[4]};
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* box = gtk_event_box_new();
    gtk_widget_set_size_request(box, 100, 100);
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, nullptr, 0, GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE));
    gtk_drag_source_add_text_targets(box);
    g_signal_connect(box, "drag-data-get", G_CALLBACK(giveTextLate), &settings);
    g_signal_connect(box, "drag-end", G_CALLBACK(onDragEnd), nullptr);
    g_signal_connect(window, "map-event", G_CALLBACK(onMapped), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_window_move(GTK_WINDOW(window), std::atoi(argv[1]), std::atoi(argv[2]));
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
