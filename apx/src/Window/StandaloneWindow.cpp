/*
 * Keeps the application's window list and main window in step with a standalone window. create()
 * builds the implementation first, so events sent meanwhile arrive before the window is listed.
 */
#include "zq/apx/StandaloneWindow.h"

#include "Window/PlatformWindow.h"
#include "zq/apx/Application.h"
#include "zq/apx/WindowImpl.h"

namespace ZQ::APX {

StandaloneWindow::~StandaloneWindow()
{
    Application::removeWindow(this);
    // Another window created later may have become the main window; that one stays.
    if (Application* application = Application::getApplication();
        application && application->getMainWindow() == this)
        application->setMainWindow(nullptr);
}

void StandaloneWindow::create(const CreateData& data)
{
    DETAIL::createStandaloneWindowImpl(*this, m_pImpl, data);
    Application::addWindow(this);
    if (Application* application = Application::getApplication())
        application->setMainWindow(this);
}

} // namespace ZQ::APX
