#pragma once
// The platform window on GTK: a top-level window holding a vertical box with the menu bar first
// and the view (the content area) under it. Geometry, visibility, painting target, state and
// relative mouse mode; creation is WindowImpl's.

#include "Linux/SizeLimitHints.h"
#include "zq/apx/DeviceContext.h"
#include "zq/apx/EventRecords.h"
#include "zq/apx/WindowImpl.h"

#include <gtk/gtk.h>

#include <memory>

namespace ZQ::APX::COCOA {

class WindowImplBase : public DETAIL::WindowImpl {
public:
    enum eWindowClass { eOrdinaryWindow = 0, ePanel = 1, eUtilityWindow = 2, eOverlayPanel = 3 };

    explicit WindowImplBase(WindowBase& owner);
    // Detaches the view and ends the top-level window without any event to the owner.
    ~WindowImplBase() override;

    bool updateOffscreenPicture(const Picture&) override { return false; }
    bool isVisible() const override;
    void setTitle(const char* utf8) override;
    void setMenu(const HMenuBar&) override {}
    void setWindowIcon(AppModule*, int) override {}
    void setCursor(void* platformCursor) override;
    void resetCursor() override;
    void show(bool visible) override;
    void activate() override;
    void destroy() override;
    void minimize() override;
    void normalSize() override;
    void idealSize() override;
    bool isMinimized() const override;
    bool isNormalSize() const override;
    bool isIdealSize() const override;
    void invalidate() override;
    void invalidateRect(const ZQ::FND::Rect& rect) override;
    void update() override;
    void getRect(ZQ::FND::Rect& rect, bool content) const override;
    void setRect(const ZQ::FND::Rect& rect, bool content) override;
    void getState(WindowState& state) override;
    void restoreState(const WindowState& state) override;
    void toScreen(ZQ::FND::Point& point) const override;
    void toScreen(ZQ::FND::Rect& rect) const override;
    void fromScreen(ZQ::FND::Point& point) const override;
    void setKeyFocus() override;
    bool releaseKeyFocus() override { return true; }
    void startRelativeMouseMove() override;
    void stopRelativeMouseMove() override { m_bRelativeMouseMode = false; }
    void textInputResetMarkedRange() override;
    void setModified(bool) override {}
    void* getViewHandle() const override { return m_view; }

    // The platform window is gone: the owner forgets this implementation, is deleted when it asked
    // for that, and this implementation deletes itself.
    virtual void onViewDestroyed();

    DeviceContext* attachDCTo(cairo_t* context);
    void detachDC();
    void attach(GtkWidget* view, GtkWindow* window, GtkBox* box);
    eMouseButton getLastMouseButtonDown() const { return m_eLastMouseButtonDown; }
    void setLastMouseButtonDown(eMouseButton button) { m_eLastMouseButtonDown = button; }
    bool isRelativeMouseMode() const { return m_bRelativeMouseMode; }
    void* getCurrentCursor() const { return m_cursor; }
    WindowBase& getOwner() const { return m_owner; }
    GtkWindow* getWindow() const { return m_window; }

    // From the view and its window's signals.
    void onAllocated();
    // Asks a resizable window for its size limits and hands changed ones to the window manager;
    // when the window is realised and after every size change.
    void applySizeLimits();
    void onWindowStateChanged(GdkWindowState state) { m_windowState = state; }
    // The content size asked for, answered until the view has been measured.
    void setRequestedContent(const ZQ::FND::Rect& rect) { m_requested = rect; }

protected:
    // The frame's extents around the content area: left, top, right, bottom.
    ZQ::FND::Rect frameInsets() const;
    void applyContentSize(const ZQ::FND::Point& size);

    GtkWidget* m_view = nullptr;
    GtkWindow* m_window = nullptr;
    GtkBox* m_box = nullptr;
    void* m_cursor = nullptr;
    std::unique_ptr<DeviceContext> m_pDC;
    eMouseButton m_eLastMouseButtonDown = eMouseButton(0);
    bool m_bRelativeMouseMode = false;
    bool m_bAllocated = false;
    bool m_bPanel = false;
    int m_nLevel = 0;
    GdkWindowState m_windowState = GdkWindowState(0);
    ZQ::FND::Rect m_requested; // content rectangle in screen coordinates
    ZQ::FND::Point m_lastAllocatedSize{-1, -1};
    SizeLimitHints m_sizeLimits; // the hints the window manager has
};

} // namespace ZQ::APX::COCOA
