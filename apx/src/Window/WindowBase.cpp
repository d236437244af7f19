/*
 * Forwards window calls to the platform implementation in m_pImpl and tolerates its absence:
 * commands then do nothing and queries give neutral answers such as false, a default Point or a
 * scale of 1. A few methods do more than forward: show() announces itself to the window first,
 * setAutoDelete() also remembers its flag here, and fixupWindowState() checks a size against the
 * display bounds.
 */
#include "zq/apx/WindowBase.h"

#include "zq/apx/DisplayManager.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/WindowImpl.h"

#include <cstring>

namespace ZQ::APX {

void WindowBase::CreateData::setTitle(const char* utf8)
{
    const char* text = utf8 ? utf8 : "";
    // The + 1 takes the terminating zero along, so "Ab" is stored as three characters.
    m_title.assign(text, text + std::strlen(text) + 1);
    // Set for a null or empty text too, which tells an empty title from one never given.
    m_nFlags |= eTitleGiven;
}

WindowBase::WindowBase() = default;

WindowBase::~WindowBase() = default;

bool WindowBase::onEvent(unsigned, EventData*)
{
    return false;
}

void WindowBase::setCursor(void* platformCursor)
{
    if (m_pImpl)
        m_pImpl->setCursor(platformCursor);
}

void WindowBase::resetCursor()
{
    if (m_pImpl)
        m_pImpl->resetCursor();
}

void WindowBase::show(bool visible)
{
    // Sent only on the way from hidden to visible, and also when there is no implementation yet.
    // Showing a visible window again, or hiding one, sends nothing.
    if (visible && (!m_pImpl || !m_pImpl->isVisible())) {
        // The event may end the platform window, so the implementation is looked at afterwards.
        sendEvent(eEventWindowWillShow, nullptr);
    }
    if (m_pImpl)
        m_pImpl->show(visible);
}

bool WindowBase::isVisible() const
{
    return m_pImpl && m_pImpl->isVisible();
}

void WindowBase::destroy()
{
    if (m_pImpl)
        m_pImpl->destroy();
}

void WindowBase::invalidate()
{
    if (m_pImpl)
        m_pImpl->invalidate();
}

void WindowBase::invalidateRegion(const ZQ::FND::Region& region)
{
    if (m_pImpl)
        m_pImpl->invalidateRegion(region);
}

ZQ::FND::Point WindowBase::getSize(bool content) const
{
    return m_pImpl ? m_pImpl->getSize(content) : ZQ::FND::Point();
}

void WindowBase::toScreen(ZQ::FND::Point& point) const
{
    if (m_pImpl)
        m_pImpl->toScreen(point);
}

void WindowBase::setKeyFocus()
{
    if (m_pImpl)
        m_pImpl->setKeyFocus();
}

void WindowBase::startRelativeMouseMove()
{
    if (m_pImpl)
        m_pImpl->startRelativeMouseMove();
}

void WindowBase::stopRelativeMouseMove()
{
    if (m_pImpl)
        m_pImpl->stopRelativeMouseMove();
}

void WindowBase::textInputResetMarkedRange()
{
    if (m_pImpl)
        m_pImpl->textInputResetMarkedRange();
}

void WindowBase::setWindowIcon(AppModule* module, int resourceId)
{
    if (m_pImpl)
        m_pImpl->setWindowIcon(module, resourceId);
}

void WindowBase::setTitle(const char* utf8)
{
    if (m_pImpl)
        m_pImpl->setTitle(utf8 ? utf8 : "");
}

float WindowBase::getBackingScaleFactor() const
{
    return m_pImpl ? m_pImpl->getBackingScaleFactor() : 1.0f;
}

bool WindowBase::updateOffscreenPicture(const Picture& picture)
{
    // With the offscreen picture switched off the implementation is not even asked, and the caller
    // gets false.
    return m_bUseOffscreenPicture && m_pImpl && m_pImpl->updateOffscreenPicture(picture);
}

void WindowBase::setAutoDelete(bool on)
{
    m_bAutoDelete = on;
    if (m_pImpl)
        m_pImpl->setDeleteWindowObject(on);
}

void* WindowBase::getNSView() const
{
    return m_pImpl && m_pImpl->isCocoa() ? m_pImpl->getViewHandle() : nullptr;
}

} // namespace ZQ::APX

namespace ZQ::APX {

WindowState WindowBase::fixupWindowState(WindowState state)
{
    const ZQ::FND::Rect& bounds = DisplayManager::s_rectDisplayBounds;
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    // A size equal to the bounds passes, and one bad side resets both: with bounds of 1920 by
    // 1080, 1920 by 1080 is kept while 1921 by 600 becomes the default size. The other fields of
    // the state are left as they came.
    if (state.m_size.y < 0 || state.m_size.x < 0 || state.m_size.x > width || state.m_size.y > height)
        state.m_size = {};
    return state;
}

} // namespace ZQ::APX
