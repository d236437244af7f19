#pragma once
// The holder of a widget tree: it routes pointer and key events to the widgets, keeps the hover,
// pressed, focus and input widgets, the widgets' one-shot timers and the pending flags through
// which widgets ask for alignment and repaint. The base pane is platform-free; its platform hooks
// do nothing.

#include "zq/apx/EventRecords.h"
#include "zq/fnd/Rect.h"
#include "zq/fnd/Region.h"
#include "zq/wdg/Signal.h"
#include "zq/wdg/StdCursor.h"

#include <boost/filesystem/path.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZQ::APX {
class TextInputBase;
class WindowBase;
} // namespace ZQ::APX

namespace ZQ::WDG {

class Canvas;
class StyleSheet;
class Widget;

// Indexes of the pane's common intervals, in timer ticks.
enum eCommonTimeIntervals : int32_t {
    eTimeIntervalRepeatDelay = 0,    // before a held button starts repeating
    eTimeIntervalRepeatInterval = 1, // between two repeats
    eTimeIntervalCount = 5,
};

class Pane {
public:
    // Bits of the pending word.
    enum ePending : uint32_t { ePendingRepaint = 1, ePendingAlign = 2 };
    // What a paint covers; the modes with the root clear the painted area first.
    enum ePaintMode : uint32_t { ePaintRoot = 1, ePaintOverlays = 2, ePaintAll = 3 };
    // Emitted with true when the first overlay arrives and with false when the last one goes.
    using OverlaySignal = Signal<bool>;

    Pane();
    virtual ~Pane();
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;

    void setRoot(std::shared_ptr<Widget> root, const std::string& id);
    const std::shared_ptr<Widget>& getRoot() const { return m_root; }
    void setSize(const ZQ::FND::Point& size);
    const ZQ::FND::Point& getSize() const { return m_size; }
    StyleSheet* getStyleSheet() const { return m_styleSheet; }
    void setStyleSheet(StyleSheet* sheet) { m_styleSheet = sheet; }
    float getBackingScaleFactor() const { return m_backingScaleFactor; }

    virtual ZQ::FND::Rect getOverlayArea() const;
    virtual void invalidateOverlayArea();

    // Once per tick: aligns the tree until it is stable and adds the invalid areas to `invalid`.
    void update(ZQ::FND::Region& invalid);
    // Paints `region` (the whole root area when empty) and lets the root react to new clips.
    void paint(Canvas& canvas, const ZQ::FND::Region& region, ePaintMode mode);
    void paintRegion(ePaintMode mode, const ZQ::FND::Region& region, Canvas& canvas);

    // Platform hooks; a pane in a window fills them in.
    virtual void setCursor(eStdCursor) {}
    virtual void setCursorPos(const ZQ::FND::Point&) {}
    virtual void setCursor(void* /*platformCursor*/) {}
    virtual void resetCursor() {}
    virtual ZQ::FND::Point translateToScreen(ZQ::FND::Point point) const { return point; }
    virtual ZQ::FND::Point translateToWindow(ZQ::FND::Point point) const { return point; }

    // Aligns the tree now, outside a tick, so sizes and positions can be read right away.
    virtual void forceAlign();

    virtual ZQ::APX::WindowBase* getWindow() { return nullptr; }
    virtual void startRelativeMouseMove() {}
    virtual void stopRelativeMouseMove() {}
    virtual std::string getTextFromClipboard() { return std::string(); }
    virtual void copyToClipboard(const std::string&) {}
    virtual void textInputStart(ZQ::APX::TextInputBase*) {}
    virtual void textInputEnd() {}
    virtual void textInputResetMarkedRange() {}
    virtual void openFileDialog(bool /*save*/, const std::string& /*title*/,
                                const boost::filesystem::path& /*start*/,
                                std::function<void(boost::filesystem::path)> /*done*/)
    {
    }

    virtual void addOverlayWidget(std::shared_ptr<Widget> widget);
    virtual void removeOverlayWidget(Widget& widget);
    void eraseAllOverlayWidgets();
    const std::vector<std::shared_ptr<Widget>>& getOverlays() const { return m_overlays; }
    OverlaySignal& getOverlaySignal() { return m_overlaySignal; }

    // Event routing: pointer codes (1000-1099) become the toolkit's mouse codes in widget
    // coordinates, keyboard and text codes (1100-1199) go along the input and focus chains.
    virtual bool onKey(uint32_t code, ZQ::APX::KeyEventData* event);
    virtual bool onEvent(uint32_t code, ZQ::APX::EventData* data);
    bool onMouse(uint32_t code, ZQ::APX::MouseEventData* event);

    // Hit test of the overlays (last first), then the root: whether the hit widget filtered the
    // event, and the widget.
    std::pair<bool, std::shared_ptr<Widget>>
    filterMouseEventAndLocateTarget(uint32_t code, ZQ::APX::MouseEventData* event) const;
    // The same hit test for a drag over the pane, asking filterDragDropRequestEvent.
    std::pair<bool, std::shared_ptr<Widget>>
    filterDragDropRequestEventAndLocateTarget(uint32_t code,
                                              ZQ::APX::DragDropRequestEventData* request) const;
    const ZQ::FND::Point& getLastPointerPosition() const { return m_lastPointerPosition; }
    void setLastPointerPosition(const ZQ::FND::Point& position) { m_lastPointerPosition = position; }
    bool isDoubleClick() const { return m_doubleClick; }

    // Change the hover or pressed widget, repainting the old and the new one.
    void setOver(const std::shared_ptr<Widget>& widget);
    void setDown(const std::shared_ptr<Widget>& widget);
    // Makes `target` the hover widget and sends leave and enter to the widgets that lost and got it.
    void checkMouseLeaveEnter(const std::shared_ptr<Widget>& target, const ZQ::FND::Point& position,
                              uint32_t modifiers);

    // Pending flags: any thread may raise them.
    void raisePending(uint32_t bits) { m_pending.fetch_or(bits); }
    uint32_t exchangePending(uint32_t value) { return m_pending.exchange(value); }

    Widget* getHover() const { return m_hover; }
    Widget* getPressed() const { return m_pressed; }
    Widget* getFocus() const { return m_focus; }
    Widget* getPreviousFocus() const { return m_previousFocus; }
    Widget* getInput() const { return m_input; }
    void setHover(Widget* widget) { m_hover = widget; }
    void setPressed(Widget* widget) { m_pressed = widget; }
    bool isButtonPressed(unsigned button) const
    {
        return button < m_pressedButtons.size() && m_pressedButtons[button];
    }
    void setButtonPressed(unsigned button, bool pressed) { m_pressedButtons.at(button) = pressed; }

    void setInput(const std::shared_ptr<Widget>& widget);
    // Gives the focus to the nearest focusable widget at or above `from`; true when a focus changed.
    bool focusNearestFocusable(Widget* from);
    virtual void setModalKeyInput(bool) {}
    virtual void setKeyFocus() {}
    virtual void killFocus() {}
    void clearFocus() { m_focus = nullptr; }

    // Bookkeeping when a widget leaves the pane.
    void onWidgetRemoved(Widget& widget);

    // The widgets' one-shot timers, in pane ticks.
    void setTimerEntry(Widget& widget, int32_t ticks) { m_timers[&widget] = ticks; }
    void stopTimerEntry(Widget& widget);
    const std::map<Widget*, int32_t>& getTimers() const { return m_timers; }
    void executeTimers();
    int32_t getCommonTimeInterval(eCommonTimeIntervals index) const
    {
        return index >= 0 && index < eTimeIntervalCount ? m_commonIntervals[index] : 0;
    }

private:
    void onMouseButtonPressedEvent(ZQ::APX::MouseButtonEventData* event,
                                   const std::shared_ptr<Widget>& target);
    void onMouseButtonReleasedEvent(const std::shared_ptr<Widget>& target,
                                    ZQ::APX::MouseButtonEventData* event);
    void onMouseDragged(ZQ::APX::MouseEventData* event, const std::shared_ptr<Widget>& target);
    void onMouseWheel(ZQ::APX::MouseWheelEventData* event, const std::shared_ptr<Widget>& target);
    void leave(const ZQ::FND::Point& position, uint32_t modifiers);

    // Runs up to five alignment passes; returns the pending bits it consumed.
    uint32_t alignmentLoop(const ZQ::FND::Rect& clip, ZQ::FND::Region& invalid);

    ZQ::FND::Point m_size;
    StyleSheet* m_styleSheet = nullptr;
    std::shared_ptr<Widget> m_root;
    std::vector<std::shared_ptr<Widget>> m_overlays;
    Widget* m_hover = nullptr;
    Widget* m_entered = nullptr;
    Widget* m_pressed = nullptr;
    bool m_doubleClick = false;
    Widget* m_focus = nullptr;
    Widget* m_previousFocus = nullptr;
    Widget* m_input = nullptr;
    std::atomic<uint32_t> m_pending{0};
    std::array<bool, 5> m_pressedButtons{};
    ZQ::FND::Point m_lastPointerPosition;
    std::map<Widget*, int32_t> m_timers;
    int32_t m_timerDepth = 0;
    float m_backingScaleFactor = 1.0f;
    OverlaySignal m_overlaySignal;
    std::array<int32_t, eTimeIntervalCount> m_commonIntervals{{5, 1, 5, 10, 5}};
};

} // namespace ZQ::WDG
