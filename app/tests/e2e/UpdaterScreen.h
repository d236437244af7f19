#pragma once
// The X server as the end-to-end tests see it: the updater's top-level windows (found by title
// among the mapped children of the root), where its view lies, and its pixels saved as PNG.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct _XDisplay;

namespace ZQ::TEST {

// An X window id.
using XWindow = unsigned long;

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class UpdaterScreen {
public:
    // The view's size; the menu bar lies above it in the window.
    static constexpr int kViewWidth = 627;
    static constexpr int kViewHeight = 335;

    UpdaterScreen();
    ~UpdaterScreen();
    UpdaterScreen(const UpdaterScreen&) = delete;
    UpdaterScreen& operator=(const UpdaterScreen&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    // Mapped top-level windows with their titles, in stacking order (bottom first).
    std::vector<std::pair<XWindow, std::string>> topLevels() const;
    std::optional<XWindow> findWindow(const std::string& title) const;
    ScreenRect geometry(XWindow window) const;
    // The view: the bottom of the window, below the menu bar.
    ScreenRect viewOf(XWindow window) const;

    // 0xRRGGBB pixels, row by row.
    static bool savePng(const std::string& file, const std::vector<uint32_t>& rgb, int width, int height);

private:
    std::string title(XWindow window) const;

    ::_XDisplay* m_display;
};

} // namespace ZQ::TEST
