/*
 * Drives a program under test through the X server. Input calls send XTest events over a separate
 * connection, then sync with the server and run the GLib main loop briefly so that the program can
 * handle them. Clicks, chords and typed text are built from single presses and releases, each
 * delivered before the next. A drag is walked by a timer instead, since the call that starts it
 * may not return until it ends. The window manager session forks openbox, waits for its
 * announcement on the root window and deletes that announcement at the end.
 */
#include "zq/testing/XTestDriver.h"

#include "zq/testing/ChildOutcome.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace ZQ::Testing {

namespace {

using Clock = std::chrono::steady_clock;

bool needsShift(char c)
{
    // These are the shifted characters of a US layout. strchr would also match a NUL, but typeText
    // drops that earlier because it has no keysym name.
    return std::strchr("ABCDEFGHIJKLMNOPQRSTUVWXYZ~!@#$%^&*()_+{}|:\"<>?", c) != nullptr;
}

} // namespace

Display* openTestDisplay()
{
    const char* name = std::getenv("DISPLAY");
    // Without a display name no retry can succeed, so this returns at once instead of waiting out
    // the two seconds.
    if (name == nullptr || *name == '\0')
        return nullptr;
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    Display* display = XOpenDisplay(nullptr);
    while (display == nullptr && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        display = XOpenDisplay(nullptr);
    }
    return display;
}

XTestDriver::XTestDriver()
{
    m_display = openTestDisplay();
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // A server without XTest is treated like no display: the pointer goes back to null, which is
    // what isOpen tests.
    if (m_display != nullptr && !XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
}

XTestDriver::~XTestDriver()
{
    if (m_display != nullptr)
        XCloseDisplay(m_display);
}

void XTestDriver::movePointer(int x, int y)
{
    // -1 means the screen the pointer is on. The last argument is a delay in milliseconds, and
    // CurrentTime is 0, so the event is made at once.
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    flush();
}

void XTestDriver::movePointerUnseen(int x, int y)
{
    if (m_display == nullptr)
        return;
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XSync(m_display, False);
}

void XTestDriver::pressButton(unsigned button)
{
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    flush();
}

void XTestDriver::releaseButton(unsigned button)
{
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    flush();
}

void XTestDriver::click(int x, int y, unsigned button)
{
    movePointer(x, y);
    pressButton(button);
    releaseButton(button);
}

void XTestDriver::key(const char* keysym, bool down)
{
    // A keysym that no key carries gives code 0 and sends nothing. The code names a physical key,
    // not its shift level: "a" and "A" share one, so typeText has to add Shift itself.
    const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keysym));
    if (code == 0)
        return;
    XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
    flush();
}

void XTestDriver::pressKey(const char* keysym)
{
    key(keysym, true);
}

void XTestDriver::releaseKey(const char* keysym)
{
    key(keysym, false);
}

void XTestDriver::typeText(const std::string& text)
{
    for (char c : text) {
        // Latin-1 keysyms equal their character codes ('a' is 0x61), but a newline needs the
        // Return key. The unsigned cast keeps bytes above 0x7F from turning into huge values.
        const KeySym sym = c == ' '    ? XK_space
                           : c == '\n' ? XK_Return
                                       : KeySym(static_cast<unsigned char>(c));
        // Keys are passed on by name, so '!' becomes "exclam". A character whose code names no
        // keysym, such as a tab, is skipped.
        const char* name = XKeysymToString(sym);
        if (name == nullptr)
            continue;
        if (needsShift(c))
            typeChord({"Shift_L"}, name);
        else
            typeChord({}, name);
    }
}

void XTestDriver::typeChord(const std::vector<const char*>& modifiers, const char* keysym)
{
    for (const char* modifier : modifiers)
        pressKey(modifier);
    pressKey(keysym);
    releaseKey(keysym);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        releaseKey(*it);
}

namespace {

struct tDragWalk {
    XTestDriver* driver;
    std::vector<std::pair<int, int>> points;
    size_t next = 0;

    // One point per call, then the release; false once everything is done.
    bool step()
    {
        // With two points the calls move, move and release, returning true, true and false, and
        // `next` ends at 3. A value above points.size() therefore means that the button is already
        // up.
        if (next < points.size())
            driver->movePointer(points[next].first, points[next].second);
        else if (next == points.size())
            driver->releaseButton(1);
        return ++next <= points.size();
    }
};

gboolean onDragStep(gpointer data)
{
    return static_cast<tDragWalk*>(data)->step() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

} // namespace

void XTestDriver::dragWhile(int x, int y, const std::vector<std::pair<int, int>>& points,
                            const std::function<void()>& startDrag)
{
    movePointer(x, y);
    pressButton(1);
    movePointer(x + 6, y + 6);
    // The timer holds a pointer to this local, so it must be gone before the function returns:
    // either the last step removes it or the code below does.
    tDragWalk walk{this, points};
    const guint timer = g_timeout_add(60, &onDragStep, &walk);
    startDrag();
    // A drag that ended early leaves the rest of the walk, and the button, to finish here.
    if (walk.next <= points.size()) {
        // The timer goes first, because each step runs the main loop and would otherwise let it
        // advance the same walk.
        g_source_remove(timer);
        while (walk.step()) {
        }
    }
    spinUntil([] { return false; }, 100);
}

void XTestDriver::flush()
{
    if (m_display != nullptr)
        XSync(m_display, False);
    // The program's own connection reads the events a moment later.
    spinUntil([] { return false; }, 30);
}

bool XTestDriver::spinUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the deadline, so one that comes true in the last iteration
    // still counts, even with a timeout of 0. Iterations don't block; the short sleep avoids a
    // busy loop when nothing is due.
    while (!condition()) {
        if (Clock::now() >= deadline)
            return false;
        if (!g_main_context_iteration(nullptr, FALSE))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void XTestDriver::spinIdle()
{
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

std::vector<uint32_t> XTestDriver::readPixels(int x, int y, int width, int height)
{
    std::vector<uint32_t> pixels;
    // The rectangle must lie on the screen, or the server answers with a BadMatch error.
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), x, y, unsigned(width),
                              unsigned(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    pixels.reserve(size_t(width) * height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(uint32_t(XGetPixel(image, column, row)) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

std::vector<uint32_t> XTestDriver::readCursorImage()
{
    std::vector<uint32_t> pixels;
    int event = 0;
    int error = 0;
    if (!XFixesQueryExtension(m_display, &event, &error))
        return pixels;
    XFixesCursorImage* image = XFixesGetCursorImage(m_display);
    if (image == nullptr)
        return pixels;
    // Xlib hands the 32-bit pixels over as longs.
    for (size_t i = 0; i < size_t(image->width) * image->height; ++i)
        pixels.push_back(uint32_t(image->pixels[i]));
    XFree(image);
    return pixels;
}

void XTestDriver::sendDeleteRequest(unsigned long window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the message to the client that created the window.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    flush();
}

WindowManagerSession::WindowManagerSession()
{
    m_pid = fork();
    if (m_pid == 0) {
        execl(ZQ_OPENBOX, "openbox", "--sm-disable", static_cast<char*>(nullptr));
        // Reached only when exec fails; _exit keeps the child from running the test program's exit
        // handlers.
        _exit(127);
    }
    if (m_pid < 0)
        return;
    Display* display = openTestDisplay();
    if (display == nullptr)
        return;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!m_running && Clock::now() < deadline) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // A missing property also returns Success, with a count of 0, so only a count above 0
        // shows that the window manager has announced itself.
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success &&
            count > 0)
            m_running = true;
        if (data != nullptr)
            XFree(data);
        if (!m_running)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(display);
}

WindowManagerSession::~WindowManagerSession()
{
    // After a failed fork the pid is -1, which kill would take as every process it may signal.
    if (m_pid <= 0)
        return;
    int status = 0;
    // 0 means that the child still runs. If it has ended, this call already reaps it and fills
    // `status`, so there is no second wait.
    const bool ranUntilNow = waitpid(m_pid, &status, WNOHANG) == 0;
    if (ranUntilNow) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, &status, 0);
    }
    // openbox ends with status 0 when it is told to.
    if (m_running && !ranUntilNow) {
        ADD_FAILURE() << "openbox ended during the test, with " << ChildEnd::fromWaitStatus(status);
    } else if (m_running) {
        EXPECT_TRUE(endedAs(ChildEnd::fromWaitStatus(status), ChildEnd::exited(0), "")) << "openbox, stopped";
    }
    // The root keeps the announcement of the window manager that is gone; the next program on
    // the display must not take it for a running one.
    if (Display* display = openTestDisplay()) {
        for (const char* name : {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_ACTIVE_WINDOW"})
            XDeleteProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False));
        XCloseDisplay(display);
    }
}

} // namespace ZQ::Testing
