// The updater program from its bundle against a plain GTK hello-world window (window_start's own
// baseline, started the same way) in the same run: process start to the first painted frame and
// resident memory after start; then, against the emulated device, CPU while the wizard waits on
// page 2 for 10 s and while it updates, and the whole road through the window against the
// headless road program's time and CPU. The emulated device serves USB inside the program's own
// process, so the headless road's CPU under the same emulator is the update's cost without the
// window; the difference is what the window adds. Needs $DISPLAY with XTest.

#include "UpdaterRun.h"
#include "UpdaterScreen.h"
#include "WizardReference.h"

#include "zq/testing/ChildProcess.h"
#include "zq/testing/XTestDriver.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace {

using namespace ZQ;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using State = UpdateWizardMainWidget::eWizardState;

constexpr int kRuns = 9;

// The mapped window of that title shows something at its centre (the X server's root is black).
bool windowPainted(const TEST::UpdaterScreen& screen, Testing::XTestDriver& x, const std::string& title)
{
    const auto window = screen.findWindow(title);
    if (!window)
        return false;
    const TEST::ScreenRect r = screen.geometry(*window);
    const auto pixel = x.readPixels(r.x + r.width / 2, r.y + r.height / 2, 1, 1);
    return !pixel.empty() && pixel[0] != 0;
}

// User and system CPU seconds of a process; 0 once it is gone.
double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    if (text.rfind(')') == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::stoul(field);
        if (i == 15) {
            stime = std::stoul(field);
            break;
        }
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// The process running that program (the emulator starts it as a child); -1 when none runs.
pid_t pidRunning(const std::string& program)
{
    DIR* proc = opendir("/proc");
    pid_t found = -1;
    for (dirent* e; proc && (e = readdir(proc));) {
        char target[4096];
        const std::string link = std::string("/proc/") + e->d_name + "/exe";
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, size_t(n)) == program)
            found = pid_t(std::stol(e->d_name));
    }
    if (proc)
        closedir(proc);
    return found;
}

struct Start {
    double seconds = -1;
    long residentKiB = -1;
};

Start timeStart(const std::vector<std::string>& argv, const std::string& title, TEST::UpdaterScreen& screen,
                Testing::XTestDriver& x)
{
    Start start;
    const auto begin = Clock::now();
    Testing::ChildProcess child(argv, {TEST::privateRuntimeFolder()});
    if (!Testing::XTestDriver::spinUntil([&] { return windowPainted(screen, x, title); }, 15000))
        return start;
    start.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    // The hello world ends by itself once painted; the updater is stopped a second after.
    if (!child.waitForEnd(1s)) {
        child.signal(SIGTERM);
        child.waitForEnd(10s);
    }
    start.residentKiB = child.peakResidentKiB();
    std::this_thread::sleep_for(200ms);
    return start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    TEST::UpdaterScreen screen;
    Testing::XTestDriver x;
    if (!screen.isOpen() || !x.isOpen()) {
        std::fprintf(stderr, "updater_bench needs an X display with XTest ($DISPLAY)\n");
        return 1;
    }
    std::vector<double> helloTimes, ourTimes, helloMemory, ourMemory;
    for (int i = 0; i < kRuns; ++i) {
        const Start hello = timeStart({ZQ_WINDOW_START, "--gtk-hello"}, "Hello", screen, x);
        const Start ours = timeStart({ZQ_UPDATER_PROGRAM}, "Oskara T3 Updater", screen, x);
        if (hello.seconds < 0 || ours.seconds < 0) {
            std::fprintf(stderr, "the %s window never painted\n", hello.seconds < 0 ? "hello world" : "updater");
            return 1;
        }
        helloTimes.push_back(hello.seconds);
        ourTimes.push_back(ours.seconds);
        helloMemory.push_back(double(hello.residentKiB));
        ourMemory.push_back(double(ours.residentKiB));
    }
    std::printf("first frame, median of %d starts: GTK hello world %.1f ms, updater %.1f ms, ratio %.2fx (aim <= 1.5x)\n",
                kRuns, median(helloTimes) * 1e3, median(ourTimes) * 1e3, median(ourTimes) / median(helloTimes));
    std::printf("peak resident memory: GTK hello world %.0f KiB, updater %.0f KiB, ratio %.2fx (aim <= 1.5x)\n",
                median(helloMemory), median(ourMemory), median(ourMemory) / median(helloMemory));

    // The headless road program's whole run, then the same road through the window. Its CPU is
    // read until it ends (a sample every 20 ms); the emulator's own process is not counted.
    const auto roadStart = Clock::now();
    Testing::ChildProcess road({ZQ_EMULATOR, "--report", ZQ_E2E_WORK_DIR "/road-report.json", "--", ZQ_ROAD_PROGRAM});
    pid_t roadPid = -1;
    double roadCpuSeconds = 0;
    std::optional<Testing::ChildEnd> roadEnd;
    while (!(roadEnd = road.waitForEnd(20ms)) && Clock::now() - roadStart < 120s) {
        if (roadPid < 0)
            roadPid = pidRunning(ZQ_ROAD_PROGRAM);
        if (roadPid > 0)
            roadCpuSeconds = std::max(roadCpuSeconds, cpuSeconds(roadPid));
    }
    if (roadEnd != Testing::ChildEnd::exited(0) || roadPid < 0) {
        std::fprintf(stderr, "the headless road failed\n");
        return 1;
    }
    const double roadSeconds = std::chrono::duration<double>(Clock::now() - roadStart).count();
    const double roadPercent = roadCpuSeconds / roadSeconds * 100.0;

    TEST::WizardReference reference;
    reference.showPage(State::eUpdateAvailable);
    const auto windowStart = Clock::now();
    TEST::UpdaterRun run({});
    if (!run.waitForPage(State::eUpdateAvailable)) {
        std::fprintf(stderr, "the updater never offered the update\n");
        return 1;
    }
    std::optional<TEST::XWindow> window;
    Testing::XTestDriver::spinUntil([&] { return (window = screen.findWindow("Oskara T3 Updater")).has_value(); }, 15000);
    const pid_t pid = pidRunning(ZQ_UPDATER_PROGRAM);
    if (!window || pid < 0)
        return 1;
    x.movePointer(1279, 1023);
    x.flush();
    const double idleBefore = cpuSeconds(pid);
    std::this_thread::sleep_for(10s);
    const double idlePercent = (cpuSeconds(pid) - idleBefore) / 10.0 * 100.0;

    const TEST::ScreenRect view = screen.viewOf(*window);
    const FND::Point at = reference.centreOf("FirmwareUpdaterButtonAction");
    x.click(view.x + at.x, view.y + at.y);
    x.movePointer(1279, 1023);
    x.flush();
    const auto updateStart = Clock::now();
    const double updateBefore = cpuSeconds(pid);
    if (!run.waitForPage(State::eUpdateSuccessful, 120s)) {
        std::fprintf(stderr, "the update through the window failed\n");
        return 1;
    }
    const double updateSeconds = std::chrono::duration<double>(Clock::now() - updateStart).count();
    const double updatePercent = (cpuSeconds(pid) - updateBefore) / updateSeconds * 100.0;
    // The window's road, less the 10 s this benchmark waited on page 2.
    const double windowSeconds = std::chrono::duration<double>(Clock::now() - windowStart).count() - 10.0;
    std::printf("idle on page 2 for 10 s: %.3f%% of one core (aim < 0.5%%)\n", idlePercent);
    std::printf("while updating (%.1f s): %.3f%% of one core; the headless road under the same emulator %.3f%%, "
                "so the window's own share %.3f%% (aim < 3%%)\n",
                updateSeconds, updatePercent, roadPercent, updatePercent - roadPercent);
    std::printf("whole road: through the window %.2f s, headless %.2f s, ratio %.3fx (aim <= 1.02x)\n",
                windowSeconds, roadSeconds, windowSeconds / roadSeconds);
    return 0;
}
