#pragma once
// The portable window object: an event target that owns one platform window implementation and
// forwards every screen operation to it. Without an implementation the operations do nothing and
// answer false, (0, 0), null or 1.0.

#include "zq/apx/EventTarget.h"
#include "zq/apx/WindowState.h"
#include "zq/fnd/Rect.h"
#include "zq/fnd/Region.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZQ::APX {

class AppModule;
class Picture;
class TextInputBase;

namespace DETAIL {
class WindowImpl;
}

class WindowBase : public EventTarget {
public:
    // How a window is made.
    struct CreateData {
        enum eFlags : uint32_t { eSizeGiven = 0x1, ePositionGiven = 0x2, eFlag4 = 0x4, eTitleGiven = 0x10 };
        enum eStyle : uint32_t {
            eFixedSize = 0x1,
            eResizable = 0x2,
            eNoTitleBar = 0x8,
            eUtilityClosable = 0x10,
            eNoCloseButton = 0x20,
            eBorderless = 0x80,
            eFloating = 0x100,
            eNonActivating = 0x200,
            eRaisedLevel = 0x800,
            eClearBackground = 0x1000,
            eScreenSaverLevel = 0x2000,
        };

        uint32_t m_nFlags = 0;
        uint32_t m_nStyle = 0;
        ZQ::FND::Rect m_rect;      // screen coordinates of the frame's top-left and the content size
        std::vector<char> m_title; // NUL-terminated UTF-8

        // Null stores an empty title.
        void setTitle(const char* utf8);
        const char* getTitle() const { return m_title.empty() ? "" : m_title.data(); }
    };

    WindowBase();
    ~WindowBase() override;
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    bool onEvent(unsigned code, EventData* data) override;
    virtual void setCursor(void* platformCursor);
    virtual void resetCursor();

    // true: sends 1000013 first when the window is not visible yet.
    void show(bool visible);
    bool isVisible() const;
    // The window object may no longer exist afterwards when auto-delete is on.
    void destroy();
    void invalidate();
    void invalidateRegion(const ZQ::FND::Region& region);
    ZQ::FND::Point getSize(bool content) const;
    void toScreen(ZQ::FND::Point& point) const;
    void setKeyFocus();
    void startRelativeMouseMove();
    void stopRelativeMouseMove();
    void textInputResetMarkedRange();
    void setWindowIcon(AppModule* module, int resourceId);
    // Null sets an empty title.
    void setTitle(const char* utf8);
    float getBackingScaleFactor() const;
    bool updateOffscreenPicture(const Picture& picture);
    bool useOffscreenPictureInsteadOfPaintEvent() const { return m_bUseOffscreenPicture; }
    bool hasAlphaBlending() const { return m_bAlphaBlending; }
    void setAlphaBlending(bool on) { m_bAlphaBlending = on; }
    void setAutoDelete(bool on);
    bool isAutoDelete() const { return m_bAutoDelete; }
    void* getNSView() const;
    // The implementation is going away.
    void onImplDestroyed() { m_pImpl.release(); }

    TextInputBase* getTextInput() const { return m_pTextInput; }
    void setTextInput(TextInputBase* client) { m_pTextInput = client; }
    DETAIL::WindowImpl* getImpl() const { return m_pImpl.get(); }

    // A copy with width and height 0 when the saved size cannot fit on the screens.
    static WindowState fixupWindowState(WindowState state);

protected:
    std::unique_ptr<DETAIL::WindowImpl> m_pImpl;
    bool m_bAutoDelete = false;
    bool m_bUseOffscreenPicture = false;
    bool m_bAlphaBlending = false;
    TextInputBase* m_pTextInput = nullptr;
};

} // namespace ZQ::APX
