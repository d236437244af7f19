// Process start to the first painted frame: the updater's kind of window (627 x 335, a bar, a
// label and a button) against a plain GTK hello-world window, each started as a fresh process;
// then the widget window's CPU use while it stays open and idle for ten seconds. Needs $DISPLAY.

#include "zq/apx/CursorManager.h"
#include "zq/apx/EventTimerManager.h"
#include "zq/apx/Keys.h"
#include "zq/apx/StandaloneWindow.h"
#include "zq/wdg/Bar.h"
#include "zq/wdg/Button.h"
#include "zq/wdg/Label.h"
#include "zq/wdg/Lib.h"
#include "zq/wdg/StyleSheet.h"
#include "zq/wdg/Window.h"

#include <gtk/gtk.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace ZQ;

// Odd, so the median is a real sample: sorted index 15 / 2 = 7, with seven values on either side.
constexpr int kRuns = 15;
constexpr int kIdleSeconds = 10;

constexpr const char* kSheet =
    "* { background-border-color: rgba(0, 0, 0, 0); foreground-color: #000000; }\n"
    "Bar { x: 0; y: 0; width: 627; height: 335; background-color: #E0E0E0; }\n"
    "Label { x: 10; y: 10; width: 200; height: 20; }\n"
    "Button { x: 10; y: 50; width: 120; height: 30; background-color: #3050A0; }\n";

// User plus system time of this whole process, all threads, since it started; only the difference
// between two calls measures an interval. 1 s and 250000 us of user time count as 1.25.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Once the first frame is on the server: report it, then either quit or measure the idle window.
struct FirstFrame {
    bool seen = false;
    bool measureIdle = false;
};
// Shared by the paint hooks and the GLib callbacks. One instance is enough because each window
// runs in its own process.
FirstFrame s_frame;

gboolean reportFirstFrame(gpointer)
{
    // Waits until the X server has handled every request sent so far, so the frame is drawn before
    // it is reported.
    gdk_display_sync(gdk_display_get_default());
    std::printf("painted\n");
    // Stdout is a pipe here and therefore fully buffered. Without the flush the parent would read
    // the line only at exit, and its time would include the shutdown or the ten idle seconds.
    std::fflush(stdout);
    if (!s_frame.measureIdle) {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
    }
    const double before = cpuSeconds();
    static double s_before;
    // The timeout callback must be a plain function, so its lambda can't capture; the starting
    // value reaches it through a static.
    s_before = before;
    g_timeout_add_seconds(
        kIdleSeconds,
        [](gpointer) -> gboolean {
            // CPU seconds over wall seconds as a percentage of one core: 0.02 s used in 10 s
            // prints 0.2000.
            std::printf("idle-cpu %.4f\n", (cpuSeconds() - s_before) / kIdleSeconds * 100.0);
            std::fflush(stdout);
            gtk_main_quit();
            return G_SOURCE_REMOVE;
        },
        nullptr);
    return G_SOURCE_REMOVE;
}

void noteFrame()
{
    // Later repaints stop here, so the report is queued once per process.
    if (s_frame.seen)
        return;
    s_frame.seen = true;
    // The caller is still inside the paint, so reporting now would be too early. A low-priority
    // idle source runs after GTK's pending redraw work, when the frame has been finished.
    g_idle_add_full(G_PRIORITY_LOW, reportFirstFrame, nullptr, nullptr);
}

int runGtkHello()
{
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Hello");
    gtk_window_set_default_size(GTK_WINDOW(window), 627, 335);
    gtk_container_add(GTK_CONTAINER(window), gtk_label_new("Hello, world"));
    // Connected after the default handler, so the window's own drawing comes first. The unary plus
    // turns the lambda into a function pointer that G_CALLBACK can cast.
    g_signal_connect_after(window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer) -> gboolean {
                               noteFrame();
                               return FALSE;
                           }),
                           nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

class FrameWindow : public WDG::Window<APX::StandaloneWindow> {
public:
    bool onEvent(uint32_t code, APX::EventData* data) override
    {
        // The base class handles the event first, so its paint work is done before the frame is
        // noted; its result is returned unchanged.
        const bool handled = WDG::Window<APX::StandaloneWindow>::onEvent(code, data);
        if (code == APX::eEventWindowPaint)
            noteFrame();
        return handled;
    }
};

int runWidgetWindow(bool idle)
{
    s_frame.measureIdle = idle;
    APX::DETAIL::Keys::init();
    APX::CursorManager::init();
    // The parent doesn't look at the exit code; it notices a failure by the missing "painted"
    // line.
    if (!WDG::Lib::init())
        return 2;
    {
        // This scope destroys the timer manager, sheet, window and widgets before the library is
        // shut down below. The sheet is declared before the window that points to it, so it
        // outlives the window.
        APX::EventTimerManager ticks;
        WDG::StyleSheet sheet(*WDG::Lib::getManagerContainer());
        sheet.createDirect(kSheet);
        auto window = std::make_unique<FrameWindow>();
        window->setStyleSheet(&sheet);
        auto bar = std::make_shared<WDG::Bar>();
        window->setRoot(bar, "root");
        bar->style(WDG::eAlignTopToBottom, nullptr);
        auto label = std::make_shared<WDG::Label>();
        bar->insertChildWidget(label, "title");
        label->style("Oskara T3 Updater", nullptr);
        auto button = std::make_shared<WDG::Button>();
        bar->insertChildWidget(button, "scan");
        button->style("SCAN", nullptr);

        APX::Window::CreateData data;
        data.m_nFlags = APX::Window::CreateData::eSizeGiven | APX::Window::CreateData::eFlag4;
        data.m_nStyle = APX::Window::CreateData::eFixedSize;
        data.m_rect = {0, 0, 627, 335};
        data.setTitle("Oskara T3 Updater");
        window->create(data);
        window->show(true);
        gtk_main();
        window->destroy();
        window->setRoot(nullptr, "");
    }
    WDG::Lib::deInit();
    APX::CursorManager::deInit();
    return 0;
}

// Starts this program in a mode and returns the seconds until it reports its first frame.
double timeChild(const char* self, const char* mode, std::string* idleLine = nullptr)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    // Taken before the fork, so process creation, exec and library loading all count towards the
    // start time.
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        execl(self, self, mode, static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit leaves out the exit handlers and stdio buffers
        // inherited from the parent, and the child then ends without reporting a frame.
        _exit(127);
    }
    // The parent has to drop its own write end, or the read loop would never see end of file after
    // the child exits.
    close(pipeEnds[1]);
    FILE* output = fdopen(pipeEnds[0], "r");
    char line[128];
    double seconds = -1;
    while (std::fgets(line, sizeof line, output)) {
        // Takes the first report only; without one the result stays -1. Reading goes on to end of
        // file, which lets the idle run deliver its second line.
        if (std::strncmp(line, "painted", 7) == 0 && seconds < 0)
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Skips the eight letters and the space; the newline stays on the text and the caller cuts
        // it off.
        if (idleLine != nullptr && std::strncmp(line, "idle-cpu", 8) == 0)
            *idleLine = line + 9;
    }
    std::fclose(output);
    int status = 0;
    waitpid(pid, &status, 0);
    return seconds;
}

// Sorts its own copy, so the caller's order is kept. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // An argument marks a child started by timeChild; without one the program is the parent that
    // measures.
    if (argc > 1) {
        // Has to come before GTK is initialised. It keeps both kinds of window on X11, even in a
        // Wayland session.
        gdk_set_allowed_backends("x11");
        if (!gtk_init_check(nullptr, nullptr))
            return 3;
        if (std::strcmp(argv[1], "--gtk-hello") == 0)
            return runGtkHello();
        return runWidgetWindow(std::strcmp(argv[1], "--widget-window-idle") == 0);
    }
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "window_start needs an X display ($DISPLAY)\n");
        return 1;
    }
    std::vector<double> hello;
    std::vector<double> ours;
    // The two kinds alternate, so a slow change in machine load touches both sets alike.
    for (int run = 0; run < kRuns; ++run) {
        hello.push_back(timeChild(argv[0], "--gtk-hello"));
        ours.push_back(timeChild(argv[0], "--widget-window"));
    }
    // A failed start is recorded as -1, so one failure among the fifteen makes the minimum
    // negative and stops the run before any median is taken.
    if (*std::min_element(hello.begin(), hello.end()) < 0 ||
        *std::min_element(ours.begin(), ours.end()) < 0) {
        std::fprintf(stderr, "a child never painted\n");
        return 1;
    }
    const double helloMedian = median(hello);
    const double oursMedian = median(ours);
    std::printf(
        "first frame, median of %d starts: GTK hello world %.1f ms, widget window %.1f ms, ratio %.2fx "
        "(aim <= 1.5x)\n",
        kRuns, helloMedian * 1e3, oursMedian * 1e3, oursMedian / helloMedian);
    std::string idle;
    timeChild(argv[0], "--widget-window-idle", &idle);
    // Drops the trailing newline, so "0.1200\n" prints as 0.1200. The empty case is handled apart
    // because end() - 1 needs at least one character.
    std::printf("idle widget window over %d s: %s%% of one core (aim < 0.5%%)\n", kIdleSeconds,
                idle.empty() ? "? " : std::string(idle.begin(), idle.end() - 1).c_str());
    return 0;
}
