/*
 * Holds the parts of a window implementation that need no toolkit. Position and size are both
 * worked out from getRect() and written back through setRect(), and the content flag is handed on
 * unchanged to each. Questions about the ideal size go to the owner window through sendEvent().
 */
#include "zq/apx/WindowImpl.h"

#include "zq/apx/Application.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/EventRecords.h"
#include "zq/apx/WindowBase.h"

namespace ZQ::APX::DETAIL {

void WindowImpl::idealSize()
{
    if (!isNormalSize())
        return;
    IdealSizeEventData query;
    // Only the owner is asked, not the application; without an answer the size stays as it is.
    if (sendEvent(eEventWindowIdealSize, &query, false))
        setSize(query.size, true);
}

bool WindowImpl::isIdealSize() const
{
    if (!isNormalSize())
        return false;
    IdealSizeEventData query;
    // When nobody names an ideal size, the current one counts as ideal. The cast is needed because
    // sendEvent() is not const.
    if (!const_cast<WindowImpl*>(this)->sendEvent(eEventWindowIdealSize, &query, false))
        return true;
    const ZQ::FND::Point size = getSize(true);
    return size.x == query.size.x && size.y == query.size.y;
}

void WindowImpl::invalidateRegion(const ZQ::FND::Region& region)
{
    // A region of one rectangle may hold it in its extents alone.
    if (region.getFirst() == nullptr) {
        if (!region.isEmpty())
            invalidateRect(region.getExtents());
        return;
    }
    // Each rectangle is invalidated by itself, so the gaps between them are not redrawn.
    for (const auto* item = region.getFirst(); item != nullptr; item = item->getNext())
        invalidateRect(item->getData());
}

ZQ::FND::Point WindowImpl::getPosition(bool content) const
{
    ZQ::FND::Rect rect;
    getRect(rect, content);
    return {rect.left, rect.top};
}

void WindowImpl::setPosition(const ZQ::FND::Point& position, bool content)
{
    ZQ::FND::Rect rect;
    getRect(rect, content);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // Moving keeps the size: a rectangle from x 10 to 110 moved to 30 ends at 130.
    setRect({position.x, position.y, position.x + width, position.y + height}, content);
}

ZQ::FND::Point WindowImpl::getSize(bool content) const
{
    ZQ::FND::Rect rect;
    getRect(rect, content);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void WindowImpl::setSize(const ZQ::FND::Point& size, bool content)
{
    ZQ::FND::Rect rect;
    getRect(rect, content);
    // The top left corner stays fixed; only the right and bottom edges move.
    rect.right = rect.left + size.x;
    rect.bottom = rect.top + size.y;
    setRect(rect, content);
}

bool WindowImpl::sendEvent(unsigned code, EventData* data, bool toApplication)
{
    // The owner may delete this implementation, and itself, while it handles the event: only the
    // arguments are used once it has returned.
    if (m_owner.sendEvent(code, data))
        return true;
    // The application gets its turn only after the owner has declined.
    if (!toApplication)
        return false;
    Application* application = Application::getApplication();
    return application != nullptr && application->sendEvent(code, data);
}

} // namespace ZQ::APX::DETAIL
