#pragma once
// What a window object asks of its platform window. Each platform supplies the pure operations;
// the others have portable defaults built on them.

#include "zq/apx/EventTarget.h"
#include "zq/apx/WindowState.h"
#include "zq/fnd/Rect.h"
#include "zq/fnd/Region.h"

namespace ZQ::APX {

class AppModule;
class HMenuBar;
class Picture;
class WindowBase;

namespace DETAIL {

class WindowImpl {
public:
    explicit WindowImpl(WindowBase& owner) : m_owner(owner) {}
    virtual ~WindowImpl() = default;
    WindowImpl(const WindowImpl&) = delete;
    WindowImpl& operator=(const WindowImpl&) = delete;

    virtual bool updateOffscreenPicture(const Picture& picture) = 0;
    virtual bool isVisible() const = 0;
    virtual void setTitle(const char* utf8) = 0;
    virtual void setMenu(const HMenuBar& menu) = 0;
    virtual void setWindowIcon(AppModule* module, int resourceId) = 0;
    virtual void setCursor(void* platformCursor) = 0;
    virtual void resetCursor() = 0;
    // true orders the window to the front, false hides it.
    virtual void show(bool visible) = 0;
    virtual void activate() = 0;
    // Ends the platform window; this object is gone afterwards.
    virtual void destroy() = 0;
    virtual void maximize() {}
    virtual void minimize() {}
    virtual void normalSize() {}
    // Asks the window object for its ideal content size (1000011) and takes it when answered.
    virtual void idealSize();
    virtual bool isMaximized() const { return false; }
    virtual bool isMinimized() const { return false; }
    virtual bool isNormalSize() const { return !isMinimized() && !isMaximized(); }
    virtual bool isIdealSize() const;
    virtual void invalidate() = 0;
    virtual void invalidateRect(const ZQ::FND::Rect& rect) = 0;
    // One invalidateRect per rectangle, in the region's order.
    virtual void invalidateRegion(const ZQ::FND::Region& region);
    virtual void update() = 0;
    virtual void onSetParent(WindowBase* /*parent*/) {}
    // content true: the content area, false: the whole frame; screen coordinates.
    virtual void getRect(ZQ::FND::Rect& rect, bool content) const = 0;
    virtual void setRect(const ZQ::FND::Rect& rect, bool content) = 0;
    virtual ZQ::FND::Point getPosition(bool content) const;
    virtual void setPosition(const ZQ::FND::Point& position, bool content);
    virtual ZQ::FND::Point getSize(bool content) const;
    virtual void setSize(const ZQ::FND::Point& size, bool content);
    virtual float getBackingScaleFactor() const { return 1.0f; }
    virtual void getNormalSizeRect(ZQ::FND::Rect& rect, bool content) const { getRect(rect, content); }
    virtual void setNormalSizeRect(const ZQ::FND::Rect& rect, bool content) { setRect(rect, content); }
    virtual void getState(WindowState& state) = 0;
    virtual void restoreState(const WindowState& state) = 0;
    virtual void setFullScreenMode(const ZQ::FND::Point& /*size*/) {}
    virtual void resetFullScreenMode() {}
    virtual bool isFullScreenMode() const { return false; }
    // In place, between window (content) and screen coordinates.
    virtual void toScreen(ZQ::FND::Point& point) const = 0;
    virtual void toScreen(ZQ::FND::Rect& rect) const = 0;
    virtual void fromScreen(ZQ::FND::Point& point) const = 0;
    virtual void setKeyFocus() = 0;
    virtual bool releaseKeyFocus() = 0;
    virtual void setTrackMouseGlobal(bool /*on*/) {}
    virtual void startRelativeMouseMove() {}
    virtual void stopRelativeMouseMove() {}
    virtual void textInputResetMarkedRange() {}
    virtual void setModified(bool modified) = 0;
    // To the window object; when it leaves the event unhandled and `toApplication` is set, to the
    // application. The window object may delete this implementation while it handles the event.
    virtual bool sendEvent(unsigned code, EventData* data, bool toApplication);
    virtual bool isCocoa() const { return true; }
    // The platform view handle, for nesting one window's view in another.
    virtual void* getViewHandle() const { return nullptr; }

    void setDeleteWindowObject(bool on) { m_bDeleteWindowObject = on; }

protected:
    WindowBase& m_owner;
    bool m_bDeleteWindowObject = false;
};

} // namespace DETAIL
} // namespace ZQ::APX
