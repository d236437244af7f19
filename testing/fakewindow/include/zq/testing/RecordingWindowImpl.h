/*
 * Stands in for a platform window by turning calls from the window object into text lines and
 * answering its queries from plain members. Title, show, hide, invalidation and destroy calls are
 * logged in the order they arrive; other calls store a value or do nothing. What show() and
 * setRect() store is what isVisible() and getRect() give back. The log belongs to the test and is
 * held by reference, so it can still be read after destroy() has deleted this object and perhaps
 * its owner.
 */
#pragma once
// A platform window for tests without a display: it logs what the window object asks of it and
// keeps a rectangle, visibility and the destroy rules of a real implementation.

#include "zq/apx/WindowBase.h"
#include "zq/apx/WindowImpl.h"

#include <string>
#include <vector>

namespace ZQ::Testing {

// Create it with new: destroy() ends in "delete this".
class RecordingWindowImpl : public ZQ::APX::DETAIL::WindowImpl {
public:
    using Log = std::vector<std::string>;

    // The name appears only in the destroy line, where it tells windows sharing a log apart: "a"
    // gives "destroy:a".
    RecordingWindowImpl(ZQ::APX::WindowBase& owner, Log& log, std::string name = "")
        : ZQ::APX::DETAIL::WindowImpl(owner), m_log(log), m_name(std::move(name))
    {
    }

    bool updateOffscreenPicture(const ZQ::APX::Picture&) override { return true; }
    bool isVisible() const override { return m_visible; }
    void setTitle(const char* utf8) override { m_log.push_back(std::string("title:") + utf8); }
    void setMenu(const ZQ::APX::HMenuBar&) override {}
    void setWindowIcon(ZQ::APX::AppModule*, int) override {}
    void setCursor(void*) override {}
    void resetCursor() override {}
    // Logs each call, even one that leaves the visibility as it was.
    void show(bool visible) override
    {
        m_visible = visible;
        m_log.push_back(visible ? "show" : "hide");
    }
    void activate() override {}
    // As a real implementation: the owner forgets it, may be deleted, and this goes.
    void destroy() override
    {
        m_log.push_back("destroy:" + m_name);
        // The owner and the flag are taken before the callback, so what follows does not depend on
        // what onImplDestroyed() changes in this object.
        ZQ::APX::WindowBase& owner = m_owner;
        const bool deleteOwner = m_bDeleteWindowObject;
        owner.onImplDestroyed();
        if (deleteOwner)
            delete &owner;
        // Must stay last, as no member may be touched after it; m_owner may already dangle here.
        delete this;
    }
    void invalidate() override { m_log.push_back("invalidate"); }
    void invalidateRect(const ZQ::FND::Rect& rect) override
    {
        m_log.push_back("rect:" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                        std::to_string(rect.right) + "," + std::to_string(rect.bottom));
    }
    void update() override {}
    void getRect(ZQ::FND::Rect& rect, bool) const override { rect = m_rect; }
    // Not logged; a test checks the result through getRect() or m_rect.
    void setRect(const ZQ::FND::Rect& rect, bool) override { m_rect = rect; }
    float getBackingScaleFactor() const override { return m_scale; }
    void getState(ZQ::APX::WindowState&) override {}
    void restoreState(const ZQ::APX::WindowState&) override {}
    void toScreen(ZQ::FND::Point&) const override {}
    void toScreen(ZQ::FND::Rect&) const override {}
    void fromScreen(ZQ::FND::Point&) const override {}
    void setKeyFocus() override {}
    bool releaseKeyFocus() override { return true; }
    void setModified(bool) override {}

    // Must outlive this object, since destroy() still writes to it.
    Log& m_log;
    std::string m_name;
    bool m_visible = false;
    // Nothing in this class changes it; a test that needs another scale writes it directly.
    float m_scale = 1.0f;
    ZQ::FND::Rect m_rect{10, 20, 110, 70};
};

} // namespace ZQ::Testing
