#pragma once
// A pane shown in a framework window: its platform hooks reach the window (cursor, key focus,
// text input, relative mouse moves, screen coordinates) and the desktop (clipboard text, file
// dialog), and the window's own events (drag and drop, deactivation, loss of keyboard focus)
// reach the pane. Without a window every hook does nothing.

#include "zq/wdg/Pane.h"

namespace ZQ::WDG {

class WindowingPane : public Pane {
public:
    void setCursor(eStdCursor cursor) override;
    void setCursorPos(const ZQ::FND::Point& position) override;
    void setCursor(void* platformCursor) override;
    void resetCursor() override;
    ZQ::FND::Point translateToScreen(ZQ::FND::Point point) const override;
    void startRelativeMouseMove() override;
    void stopRelativeMouseMove() override;
    // Empty when the clipboard holds no text.
    std::string getTextFromClipboard() override;
    void copyToClipboard(const std::string& text) override;
    void textInputStart(ZQ::APX::TextInputBase* client) override;
    void textInputEnd() override;
    void textInputResetMarkedRange() override;
    // Runs the dialog modally from `start` (a file, or a folder when it ends in "/"); `done` gets
    // the chosen path, and nothing is called when the user cancels.
    void openFileDialog(bool save, const std::string& title, const boost::filesystem::path& start,
                        std::function<void(boost::filesystem::path)> done) override;
    void setModalKeyInput(bool on) override;
    void setKeyFocus() override;
    // Repaints the focus widget and leaves the pane without one.
    void killFocus() override;

    bool onEvent(uint32_t code, ZQ::APX::EventData* data) override;
    // A drag over the window (1300) is offered to the widget under it, then to its ancestors, in
    // each one's coordinates; the drop and the leave go to the taker directly.
    virtual bool onDragDrop(uint32_t code, ZQ::APX::EventData* data);

private:
    ZQ::APX::WindowBase* window() const { return const_cast<WindowingPane*>(this)->getWindow(); }
    // The window went inactive: hover and press end without leave or release, so no click and
    // no repeat follows.
    void forgetPointer();
};

} // namespace ZQ::WDG
