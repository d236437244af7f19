/*
 * Ties the application's life to this window: its destruction posts the quit, and a close query
 * gets the answer of the application's own quit query. Drag and drop events are passed on with
 * this window attached. Without an application nothing is handled.
 */
#include "zq/apx/MainWindow.h"

#include "zq/apx/Application.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/EventRecords.h"

namespace ZQ::APX {

bool MainWindow::onEvent(unsigned code, EventData* data)
{
    Application* application = Application::getApplication();
    if (application == nullptr)
        return false;
    const Application::WndEventExtra fromHere{this};
    if (code == eEventWindowDestroyed) {
        // A quit already under way is not posted a second time.
        if (application->isQuitting())
            return false;
        application->postQuit();
        return true;
    }
    if (code == eEventWindowCloseQuery) {
        QueryEventData quitQuery;
        application->sendWndEvent(eEventQuitQuery, &quitQuery, fromHere);
        if (data != nullptr)
            static_cast<QueryEventData*>(data)->allow = quitQuery.allow;
        return true;
    }
    if (isDragDropEvent(code))
        return application->sendWndEvent(code, data, fromHere);
    return false;
}

} // namespace ZQ::APX
