#pragma once
// The holder of a widget tree: it keeps the hover, pressed, focus and input widgets, the widgets'
// one-shot timers and the pending flags through which widgets ask for alignment and repaint.
// The base pane is platform-free; its platform hooks do nothing.

#include "zq/fnd/Rect.h"
#include "zq/fnd/Region.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZQ::WDG {

class StyleSheet;
class Widget;

class Pane {
public:
    // Bits of the pending word.
    enum ePending : uint32_t { ePendingRepaint = 1, ePendingAlign = 2 };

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

    // Aligns the tree now, outside a tick, so sizes and positions can be read right away.
    virtual void forceAlign();
    virtual ZQ::FND::Rect getOverlayArea() const;
    virtual void addOverlayWidget(std::shared_ptr<Widget> widget);
    virtual void removeOverlayWidget(Widget& widget);
    void eraseAllOverlayWidgets();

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

    // Bookkeeping when a widget leaves the pane.
    void onWidgetRemoved(Widget& widget);

    // The widgets' one-shot timers, in pane ticks.
    void setTimerEntry(Widget& widget, int32_t ticks) { m_timers[&widget] = ticks; }
    void stopTimerEntry(Widget& widget);
    const std::map<Widget*, int32_t>& getTimers() const { return m_timers; }
    void executeTimers();

private:
    // Runs up to five alignment passes; returns the pending bits it consumed.
    uint32_t alignmentLoop(const ZQ::FND::Rect& clip, ZQ::FND::Region& invalid);

    ZQ::FND::Point m_size;
    StyleSheet* m_styleSheet = nullptr;
    std::shared_ptr<Widget> m_root;
    std::vector<std::shared_ptr<Widget>> m_overlays;
    Widget* m_hover = nullptr;
    Widget* m_entered = nullptr;
    Widget* m_pressed = nullptr;
    Widget* m_focus = nullptr;
    Widget* m_previousFocus = nullptr;
    Widget* m_input = nullptr;
    std::atomic<uint32_t> m_pending{0};
    std::array<bool, 5> m_pressedButtons{};
    std::map<Widget*, int32_t> m_timers;
    int32_t m_timerDepth = 0;
    float m_backingScaleFactor = 1.0f;
};

} // namespace ZQ::WDG
