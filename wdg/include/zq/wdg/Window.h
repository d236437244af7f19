/*
 * Joins a framework window and a widget pane in one object and routes window events between the
 * two. The window base sees an event first; the drawing, size and timer events are then handled
 * here and the rest go on to the pane. Drawing passes through two shared members: update gathers
 * stale areas in m_invalid, and performRedraw paints them into m_canvas and empties the region.
 * The paint event copies the finished picture, so whatever changes the size must repaint the
 * canvas first.
 */
#pragma once
// A widget tree in a framework window: the window (base T) is also its pane. Every master tick
// runs the widget timers, aligns, collects the invalid areas, paints them into the offscreen
// canvas and asks the platform to redraw them; the platform's paint event only copies the canvas.

#include "zq/apx/DeviceContext.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/EventRecords.h"
#include "zq/fnd/Region.h"
#include "zq/wdg/BackgroundDrawingCanvas.h"
#include "zq/wdg/WindowingPane.h"

#include <memory>

namespace ZQ::WDG {

template <typename T> class Window : public T, public WindowingPane {
public:
    Window() : m_canvas(std::make_unique<BackgroundDrawingCanvas>()) {}
    // The clean-up runs here and not in a base destructor, because getWindow resolves to this
    // class's override only while this destructor runs.
    ~Window() override
    {
        if (m_tickTimer != nullptr)
            this->killEventTimer(m_tickTimer);
        m_canvas.reset();
        textInputEnd();
        m_invalid.clear();
    }

    // Both the window's and the pane's handler.
    bool onEvent(uint32_t code, ZQ::APX::EventData* data) override
    {
        // The tick timer is killed before the window base handles its destruction. The pane's
        // handler stands on the left of the ||, so it runs whatever the window returned.
        if (code == ZQ::APX::eEventWindowDestroyed) {
            if (m_tickTimer != nullptr)
                this->killEventTimer(m_tickTimer);
            const bool windowResult = T::onEvent(code, data);
            return WindowingPane::onEvent(code, data) || windowResult;
        }
        const bool windowResult = T::onEvent(code, data);
        switch (code) {
        case ZQ::APX::eEventTimerTick:
            // Timers run before update, so what they invalidate is painted in the same tick.
            executeTimers();
            update(m_invalid);
            if (!m_invalid.isEmpty()) {
                // The platform must be told before performRedraw, which empties m_invalid.
                this->invalidateRegion(m_invalid);
                performRedraw(false);
            }
            return true;
        case ZQ::APX::eEventWindowCreated:
            // The scale is set before onSized, so the first buffer already has its final pixel
            // size.
            m_canvas->setBackingScaleFactor(this->getBackingScaleFactor());
            this->invalidate();
            m_tickTimer = this->setEventTimer(0, -10);
            onSized();
            return true;
        case ZQ::APX::eEventWindowSizeChanged:
            onSized();
            return true;
        case ZQ::APX::eEventWindowWillShow:
            redrawWholeWindow();
            return true;
        case ZQ::APX::eEventWindowPaint:
            if (!this->useOffscreenPictureInsteadOfPaintEvent() && data != nullptr) {
                if (ZQ::APX::DeviceContext* target =
                        static_cast<ZQ::APX::PaintEventData*>(data)->deviceContext)
                    target->updateFromPicture(m_canvas->getPicture(), this->hasAlphaBlending());
            }
            return true;
        case ZQ::APX::eEventWindowBackingScale:
            if (data != nullptr)
                m_canvas->setBackingScaleFactor(
                    static_cast<ZQ::APX::BackingScaleEventData*>(data)->scaleFactor);
            return windowResult;
        // For these two queries the window's answer stands and the pane is not asked.
        case ZQ::APX::eEventWindowSizeLimits:
        case ZQ::APX::eEventWindowIdealSize:
            return windowResult;
        default: {
            // The pane is called in a statement of its own; inside the || a true windowResult
            // would keep the event from it.
            const bool paneResult = WindowingPane::onEvent(code, data);
            return windowResult || paneResult;
        }
        }
    }

    ZQ::APX::WindowBase* getWindow() override { return this; }

    // Collects and paints everything.
    void redrawWholeWindow()
    {
        update(m_invalid);
        if (!m_invalid.isEmpty())
            this->invalidateRegion(m_invalid);
        // Emptying the region makes performRedraw paint the whole root instead of the collected
        // parts.
        m_invalid.clear();
        performRedraw(true);
    }

    // Paints the collected region (the whole root when empty) into the canvas.
    void performRedraw(bool force)
    {
        // Without an area nothing is painted and m_invalid keeps its content for a later call.
        const ZQ::FND::Point& size = Pane::getSize();
        if (size.x <= 0 || size.y <= 0)
            return;
        paint(*m_canvas, m_invalid, ePaintAll);
        m_invalid.clear();
        // A hidden window gets its offscreen picture only when forced, as redrawWholeWindow does.
        if (this->useOffscreenPictureInsteadOfPaintEvent() && (this->isVisible() || force))
            this->updateOffscreenPicture(m_canvas->getPicture());
    }

    BackgroundDrawingCanvas& getCanvas() { return *m_canvas; }
    const ZQ::FND::Region& getInvalidRegion() const { return m_invalid; }

private:
    void onSized()
    {
        // Both bases have a size, hence the qualified calls. Pane and canvas must have the new
        // size before the repaint.
        Pane::setSize(T::getSize(true));
        m_canvas->onSize(Pane::getSize());
        redrawWholeWindow();
    }

    ZQ::APX::HEventTimer m_tickTimer = nullptr;
    std::unique_ptr<BackgroundDrawingCanvas> m_canvas;
    ZQ::FND::Region m_invalid;
};

} // namespace ZQ::WDG
