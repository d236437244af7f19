#pragma once
// Real input and real pixels for window tests: pointer and key events made by the X server's
// XTest extension (GDK ignores synthetic XSendEvent input), pixels read back from the server, and
// the main loop spun until the program under test has seen them. Needs $DISPLAY.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct _XDisplay;

namespace ZQ::Testing {

// A connection of its own to $DISPLAY (null without one). An X server that resets when its last
// client leaves refuses connections for a moment meanwhile, and a test often connects just as
// the one before it let go: a refused connection is tried again for up to two seconds.
_XDisplay* openTestDisplay();

class XTestDriver {
public:
    // Opens its own connection to $DISPLAY; check isOpen (false without a display or XTest).
    XTestDriver();
    ~XTestDriver();
    XTestDriver(const XTestDriver&) = delete;
    XTestDriver& operator=(const XTestDriver&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    // Root-window pixels.
    void movePointer(int x, int y);
    // The same, with no main-loop run after it: the program gets the motion at its next one.
    void movePointerUnseen(int x, int y);
    // X buttons: 1 left, 2 middle, 3 right.
    void pressButton(unsigned button);
    void releaseButton(unsigned button);
    void click(int x, int y, unsigned button = 1);
    // Keys by X keysym name ("a", "Return", "Control_L").
    void pressKey(const char* keysym);
    void releaseKey(const char* keysym);
    // Each character of plain ASCII text as a press and release (Shift where the character needs it).
    void typeText(const std::string& text);
    // Presses the modifiers, then the key, and releases them in reverse order.
    void typeChord(const std::vector<const char*>& modifiers, const char* keysym);

    // A drag as a user makes it, for a program whose drag runs until it ends: presses the left
    // button at (x, y) and moves a few pixels, then calls startDrag while a timer walks the
    // pointer through the root-window points in turn and releases the button at the last one.
    void dragWhile(int x, int y, const std::vector<std::pair<int, int>>& points,
                   const std::function<void()>& startDrag);

    // The server has processed everything sent; then the main loop runs until it is idle.
    void flush();
    // Spins the main loop until the condition holds, for at most timeoutMs of real time.
    static bool spinUntil(const std::function<bool()>& condition, int timeoutMs = 2000);
    // Runs every main-loop source that is due now.
    static void spinIdle();

    // 0xRRGGBB values, row by row, of the root window's rectangle.
    std::vector<uint32_t> readPixels(int x, int y, int width, int height);
    // The cursor the server shows for the pointer now: 0xAARRGGBB values, row by row (empty when
    // the server cannot tell).
    std::vector<uint32_t> readCursorImage();
    // The window manager's close request (WM_DELETE_WINDOW) to a top-level X window.
    void sendDeleteRequest(unsigned long window);

private:
    void key(const char* keysym, bool down);

    ::_XDisplay* m_display = nullptr;
};

// A window manager for the tests that need one (frame extents, activation): openbox on $DISPLAY
// for the object's lifetime.
class WindowManagerSession {
public:
    WindowManagerSession();
    // Stops openbox and waits for it; the test fails when openbox, once running, did not run until
    // then or did not end well.
    ~WindowManagerSession();
    WindowManagerSession(const WindowManagerSession&) = delete;
    WindowManagerSession& operator=(const WindowManagerSession&) = delete;

    // openbox runs and manages windows.
    bool isRunning() const { return m_running; }

private:
    int m_pid = -1;
    bool m_running = false;
};

} // namespace ZQ::Testing
