/*
 * Creates a standalone window and switches it in and out of full screen through GTK. A fixed-size
 * style, read at creation, rules out entering full screen. Both switches do nothing without a
 * window or when already in the wanted mode.
 */
#include "Linux/StandaloneWindowImpl.h"

#include "Window/PlatformWindow.h"
#include "zq/apx/EventCodes.h"

namespace ZQ::APX::COCOA {

void StandaloneWindowImpl::createWindowAndAttach(const WindowBase::CreateData& data, eWindowClass windowClass)
{
    m_bFullScreenAllowed = !(data.m_nStyle & WindowBase::CreateData::eFixedSize);
    createWindow(data, windowClass);
}

void StandaloneWindowImpl::setFullScreenMode(const ZQ::FND::Point&)
{
    if (m_window == nullptr || !m_bFullScreenAllowed || isFullScreenMode())
        return;
    gtk_window_fullscreen(m_window);
    SizeChangedEventData record;
    sendEvent(eEventWindowSizeChanged, &record, false);
}

void StandaloneWindowImpl::resetFullScreenMode()
{
    if (m_window == nullptr || !isFullScreenMode())
        return;
    gtk_window_unfullscreen(m_window);
    SizeChangedEventData record;
    sendEvent(eEventWindowSizeChanged, &record, false);
}

bool StandaloneWindowImpl::isFullScreenMode() const
{
    return (m_windowState & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

} // namespace ZQ::APX::COCOA

namespace ZQ::APX::DETAIL {

void createStandaloneWindowImpl(WindowBase& owner, std::unique_ptr<WindowImpl>& slot,
                                const WindowBase::CreateData& data)
{
    auto* impl = new COCOA::StandaloneWindowImpl(owner);
    // The slot owns the implementation before its window is made, so code that runs during
    // creation can already reach it through the slot.
    slot.reset(impl);
    impl->createWindowAndAttach(data, COCOA::WindowImplBase::eOrdinaryWindow);
}

} // namespace ZQ::APX::DETAIL
