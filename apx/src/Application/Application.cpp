/*
 * Offers commands to a window first and to the application second, and turns an agreed quit into
 * the platform's terminate request. Tasks and timers pass through to the platform part. The window
 * list is static, shared by the whole process, and holds plain pointers, so a window has to be
 * taken out of it before it is deleted.
 */
#include "zq/apx/Application.h"

#include "Application/ImplApplication.h"
#include "Menu/CocoaMenu.h"
#include "Menu/PlatformMenuBar.h"
#include "zq/apx/AppModule.h"
#include "zq/apx/DisplayManager.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/EventRecords.h"
#include "zq/apx/IDragDropDelegate.h"
#include "zq/apx/MainWindow.h"

#include <algorithm>
#include <functional>

namespace ZQ::APX {

std::list<Window*> Application::s_listWindows;

namespace {
// Four characters packed high byte first: 0x71756974.
constexpr int32_t kCommandQuit = ('q' << 24) | ('u' << 16) | ('i' << 8) | 't';

// An empty task is refused where it is posted: run later it would throw inside the main loop's C
// frames, where nothing can catch it and the process ends.
void requireTask(const std::function<void()>& fn)
{
    if (!fn)
        throw std::bad_function_call();
}
} // namespace

Application::Application()
    : m_powerWatcher([this] { onSystemSleep(); }, [this] { onSystemWake(); }),
      m_pImpl(std::make_unique<DETAIL::ImplApplication>())
{
    setDragDropDelegate(makeWindowingDragDropDelegate());
}

Application::~Application()
{
    // Menus may outlive the application; none may deliver to it once it is gone.
    if (const std::shared_ptr<COCOA::Menu>& menu = m_menuBar.getPlatformMenu()) {
        // Only its own registration is undone; a menu since pointed at another target keeps it.
        if (menu->getAPXEventTarget() == this)
            menu->setAPXEventTarget(nullptr);
        if (COCOA::getMainMenu() == menu)
            COCOA::setMainMenu(nullptr);
    }
}

bool Application::init()
{
    DisplayManager::init();
    return true;
}

void Application::deInit(bool /*force*/)
{
    DisplayManager::deInit();
}

bool Application::sendEvent(unsigned code, EventData* data)
{
    // Remembered so that terminate is posted only when this event turns m_bQuit on; events
    // arriving after postQuit do not post it again.
    const bool wasQuitting = m_bQuit;
    const bool handled = onWndEvent(code, data, WndEventExtra{static_cast<EventTarget*>(m_pMainWindow)});
    if (!wasQuitting && m_bQuit)
        DETAIL::ImplApplication::postTerminate();
    return handled;
}

bool Application::onWndEvent(unsigned code, EventData* data, const WndEventExtra& extra)
{
    // A command the window handles stops here, so the application's onEvent, and with it the quit
    // handling, does not see it.
    if (isCommandEvent(code) && extra.window && extra.window->sendEvent(code, data))
        return true;
    return onEvent(code, data);
}

bool Application::onEvent(unsigned code, EventData* data)
{
    if (code != eEventCommand || !data || static_cast<CommandEventData*>(data)->command != kCommandQuit)
        return false;
    QueryEventData query;
    query.allow = true;
    // Asks through onEvent itself: an override may clear allow, while this implementation ignores
    // the query code and leaves it true, which means quit.
    onEvent(eEventQuitQuery, &query);
    if (query.allow) {
        m_pMainWindow = nullptr;
        m_bQuit = true;
    }
    // A refused quit counts as handled too.
    return true;
}

// Sends no quit query, so nothing can refuse.
void Application::postQuit()
{
    m_bQuit = true;
    DETAIL::ImplApplication::postTerminate();
}

void Application::executeOnMainThread(std::function<void()> fn)
{
    requireTask(fn);
    DETAIL::ImplApplication::executeOnMainThread(std::move(fn));
}

TimerHandle Application::executeAfter(std::chrono::microseconds delay, std::function<void()> fn)
{
    requireTask(fn);
    return m_pImpl->executeAfter(delay, std::move(fn));
}

void Application::cancelTimer(TimerHandle timer)
{
    m_pImpl->cancelTimer(timer);
}

Application* Application::getApplication()
{
    AppModule* module = AppModule::getCurrentModule();
    // Null without a current module, and when its application is of another type.
    return module ? dynamic_cast<Application*>(module->getApplication()) : nullptr;
}

void Application::setMenu(const HMenuBar& bar)
{
    m_menuBar = bar;
    if (const std::shared_ptr<COCOA::Menu>& menu = m_menuBar.getPlatformMenu()) {
        // The shared application menu forwards to the bar installed, whichever bar was made last.
        menu->claimSubmenus();
        COCOA::setMainMenu(menu);
    }
    for (const auto& [key, command] : HMenu::s_mapCommandShortcuts)
        m_accelerators.add(key, command);
}

void Application::addWindow(Window* window)
{
    if (std::find(s_listWindows.begin(), s_listWindows.end(), window) == s_listWindows.end())
        s_listWindows.push_back(window);
}

void Application::removeWindow(Window* window)
{
    s_listWindows.remove(window);
}

void Application::destroyAllWindows()
{
    if (Application* application = getApplication())
        application->setMainWindow(nullptr);
    while (!s_listWindows.empty()) {
        Window* window = s_listWindows.front();
        // Taken off before destroy(), which may delete the window and change the list; each turn
        // reads the front afresh, and the loop ends even if the window does not unregister itself.
        s_listWindows.pop_front();
        if (window->getImpl() != nullptr)
            window->destroy();
    }
}

} // namespace ZQ::APX
