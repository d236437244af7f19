/*
 * Forwards the pane's platform requests to the window, which is looked up again on each call, so a
 * pane may gain or lose its window between calls. Events travel the other way: onEvent picks out
 * drag and drop, focus loss and deactivation, and leaves other codes to Pane. Focus, hover and
 * press state belong to Pane and are changed here through its methods.
 */
#include "zq/wdg/WindowingPane.h"

#include "zq/apx/ClipBoard.h"
#include "zq/apx/CursorManager.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/FileDialog.h"
#include "zq/apx/InputState.h"
#include "zq/apx/TextClipBoardFormat.h"
#include "zq/apx/WindowBase.h"
#include "zq/wdg/Widget.h"

namespace ZQ::WDG {

namespace {
// Button numbers go up to 4 (middle), so counting from 0 takes five slots to reach it.
constexpr unsigned kButtonSlots = 5;
}

void WindowingPane::setCursor(eStdCursor cursor)
{
    // The range check guards the table index: a negative value or one at kStdCursorCount leaves
    // the cursor as it is.
    if (window() != nullptr && cursor >= 0 && cursor < ZQ::APX::CursorManager::kStdCursorCount)
        window()->setCursor(ZQ::APX::CursorManager::s_hStdCursors[cursor]);
}

void WindowingPane::setCursorPos(const ZQ::FND::Point& position)
{
    ZQ::APX::CursorManager::setCursorPos(position);
}

void WindowingPane::setCursor(void* platformCursor)
{
    if (window() != nullptr)
        window()->setCursor(platformCursor);
}

void WindowingPane::resetCursor()
{
    if (window() != nullptr)
        window()->resetCursor();
}

ZQ::FND::Point WindowingPane::translateToScreen(ZQ::FND::Point point) const
{
    // Two steps: pane to window coordinates, then toScreen converts the point in place. Without a
    // window the result stays in window coordinates.
    point = translateToWindow(point);
    if (window() != nullptr)
        window()->toScreen(point);
    return point;
}

void WindowingPane::startRelativeMouseMove()
{
    if (window() != nullptr)
        window()->startRelativeMouseMove();
}

void WindowingPane::stopRelativeMouseMove()
{
    if (window() != nullptr)
        window()->stopRelativeMouseMove();
}

std::string WindowingPane::getTextFromClipboard()
{
    ZQ::APX::TextClipBoardFormat text;
    // The window is tested first, so the clipboard is not read without one. A failed read and an
    // empty text look the same to the caller.
    if (window() == nullptr || !ZQ::APX::ClipBoard::getFormat(text))
        return std::string();
    return text.getValue();
}

void WindowingPane::copyToClipboard(const std::string& text)
{
    if (window() == nullptr)
        return;
    ZQ::APX::TextClipBoardFormat format;
    format.setValue(text);
    ZQ::APX::ClipBoard::setFormat(format);
}

void WindowingPane::textInputStart(ZQ::APX::TextInputBase* client)
{
    if (window() != nullptr)
        window()->setTextInput(client);
}

void WindowingPane::textInputEnd()
{
    if (window() != nullptr)
        window()->setTextInput(nullptr);
}

void WindowingPane::textInputResetMarkedRange()
{
    if (window() != nullptr)
        window()->textInputResetMarkedRange();
}

void WindowingPane::openFileDialog(bool save, const std::string& title, const boost::filesystem::path& start,
                                   std::function<void(boost::filesystem::path)> done)
{
    if (window() == nullptr)
        return;
    ZQ::APX::FileDialog dialog;
    dialog.setCaption(title);
    dialog.setInitialFileOrDirectory(ZQ::FND::FileName(start));
    // The call blocks until the dialog closes, so done runs before this method returns. It must
    // hold a callable, since invoking an empty std::function throws.
    if (dialog.doModal(save ? ZQ::APX::FileDialog::eSaveFile : ZQ::APX::FileDialog::eOpenFile, window()))
        done(boost::filesystem::path(dialog.getFileName().getFilesystemPath()));
}

void WindowingPane::setModalKeyInput(bool on)
{
    if (window() != nullptr && ZQ::APX::InputState::getModalKeyInput())
        ZQ::APX::InputState::setModalKeyInput(on);
}

void WindowingPane::setKeyFocus()
{
    if (window() != nullptr)
        window()->setKeyFocus();
}

void WindowingPane::killFocus()
{
    if (window() == nullptr || getFocus() == nullptr)
        return;
    // Must precede clearFocus, after which getFocus no longer leads to the widget that needs
    // repainting.
    getFocus()->setInvalid(0);
    clearFocus();
}

bool WindowingPane::onEvent(uint32_t code, ZQ::APX::EventData* data)
{
    if (ZQ::APX::isDragDropEvent(code))
        return onDragDrop(code, data);
    // Handled here even when no widget has the focus; Pane::onEvent does not see this code.
    if (code == ZQ::APX::eEventWindowFocusLost) {
        killFocus();
        return true;
    }
    if (code == ZQ::APX::eEventWindowDeactivated) {
        forgetPointer();
        return true;
    }
    return Pane::onEvent(code, data);
}

bool WindowingPane::onDragDrop(uint32_t code, ZQ::APX::EventData* data)
{
    // The cast below relies on this check: only a request is read as DragDropRequestEventData.
    if (code != ZQ::APX::eEventDragRequest)
        return false;
    auto* request = static_cast<ZQ::APX::DragDropRequestEventData*>(data);
    const ZQ::FND::Point received = request->position;
    setLastPointerPosition(received);
    const auto [filtered, target] = filterDragDropRequestEventAndLocateTarget(code, request);
    if (filtered)
        return true;
    bool taken = false;
    // A handler may take widgets out of the tree: each one offered is kept alive meanwhile.
    for (std::shared_ptr<Widget> w = target; w && !taken;
         w = w->getParent() ? w->getParent()->weak_from_this().lock() : nullptr) {
        // Each position is computed from the received point, so offsets don't add up along the
        // chain. With (120, 40) received, a widget at (100, 10) sees (20, 30) and its parent at
        // (90, 0) sees (30, 40).
        const ZQ::FND::Point origin = w->getAbsolutePos();
        request->position = {received.x - origin.x, received.y - origin.y};
        taken = w->onEvent(code, request);
    }
    // The loop overwrote the caller's data, so the pane position is put back whether or not a
    // widget took the drag.
    request->position = received;
    return taken;
}

void WindowingPane::forgetPointer()
{
    // Done before the press state is reset, while the pressed widget can still be found.
    if (Widget* pressed = getPressed())
        stopTimerEntry(*pressed);
    for (unsigned button = 0; button < kButtonSlots; ++button)
        setButtonPressed(button, false);
    setOver(nullptr);
    setDown(nullptr);
}

} // namespace ZQ::WDG
