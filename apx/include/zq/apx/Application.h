#pragma once
// The process's one application object: receives commands and the quit query, owns the power
// watcher, the master timer and the accelerator table, keeps the list of open windows and schedules
// work onto the main thread. The platform's own main loop runs the process.

#include "zq/apx/AcceleratorManager.h"
#include "zq/apx/EventTarget.h"
#include "zq/apx/EventTimerManager.h"
#include "zq/apx/HMenuBar.h"
#include "zq/apx/IApplication.h"
#include "zq/apx/PowerManager.h"

#include <list>
#include <memory>
#include <string>

namespace ZQ::APX {

class MainWindow;
class Window;

namespace DETAIL {
class ImplApplication;
}

class Application : public EventTarget, public IApplication {
public:
    // The window an event comes from; commands are offered to it first.
    struct WndEventExtra {
        EventTarget* window = nullptr;
    };

    Application();
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Delivers through onWndEvent from the main window; when that decides to quit, asks the
    // platform to terminate after the current event.
    bool sendEvent(unsigned code, EventData* data) override;
    // Handles the command 'quit' only: asks the quit query and, when allowed, sets the quit flag.
    bool onEvent(unsigned code, EventData* data) override;

    // Starts and stops the display manager.
    bool init() override;
    void deInit(bool force) override;
    // Sets the quit flag first, so the terminate request does not ask the quit query again.
    void postQuit() override;
    // Runs fn later on the main thread; callable from any thread.
    void executeOnMainThread(std::function<void()> fn) override;
    virtual const char* getHostName() { return "Standalone"; }
    virtual int getHostVersion() { return 0; }
    virtual std::string getHostVersionString() { return {}; }
    unsigned getMasterTimerTimeout() override { return m_timerManager.getMasterTimerTimeout(); }
    void setMasterTimerTimeout(unsigned ms) override { m_timerManager.setMasterTimerTimeout(ms); }
    // Runs fn on the main thread after the delay unless cancelled first; callable from any thread.
    TimerHandle executeAfter(std::chrono::microseconds delay, std::function<void()> fn) override;
    // Ids that are no longer pending are ignored.
    void cancelTimer(TimerHandle timer) override;
    virtual bool onWndEvent(unsigned code, EventData* data, const WndEventExtra& extra);
    virtual void onSystemSleep() {}
    virtual void onSystemWake() {}
    void setModuleOwner(AppModule* owner) override { m_pModuleOwner = owner; }
    // The platform's main loop, started by the program's entry point, is the main loop.
    int run() override { return -1; }

    bool sendWndEvent(unsigned code, EventData* data, const WndEventExtra& extra)
    {
        return onWndEvent(code, data, extra);
    }

    // The application attached to the current module; null without either.
    static Application* getApplication();
    // Installs the bar as the menu of every window, present and future, and copies the menus' key
    // shortcuts into the accelerator table.
    void setMenu(const HMenuBar& bar);
    const HMenuBar& getMenuBar() const { return m_menuBar; }

    void setApplicationTitle(const char* title) { m_strTitle = title ? title : ""; }
    const std::string& getApplicationTitle() const { return m_strTitle; }
    void setMainWindow(MainWindow* window) { m_pMainWindow = window; }
    MainWindow* getMainWindow() const { return m_pMainWindow; }
    AppModule* getModuleOwner() const { return m_pModuleOwner; }
    bool isQuitting() const { return m_bQuit; }
    bool isHighResolution() const { return m_bHighResolution; }
    AcceleratorManager& getAcceleratorManager() { return m_accelerators; }
    EventTimerManager& getTimerManager() { return m_timerManager; }

    // The open windows in the order they were added (not owned).
    static void addWindow(Window* window);
    static void removeWindow(Window* window);
    static const std::list<Window*>& getWindows() { return s_listWindows; }
    // At termination: clears the main window, then destroys the listed windows, oldest first.
    static void destroyAllWindows();

private:
    PowerManager m_powerWatcher;
    HMenuBar m_menuBar;
    AcceleratorManager m_accelerators;
    EventTimerManager m_timerManager;
    std::unique_ptr<DETAIL::ImplApplication> m_pImpl;
    AppModule* m_pModuleOwner = nullptr;
    std::string m_strTitle;
    MainWindow* m_pMainWindow = nullptr;
    bool m_bQuit = false;
    bool m_bHighResolution = false;

    static std::list<Window*> s_listWindows;
};

} // namespace ZQ::APX
