/*
 * Delivers events to targets known by number, through a static map guarded by one mutex.
 * Registering a number again replaces its target.
 */
#include "zq/apx/AsyncEventTargetImpl.h"

#include "zq/apx/EventTarget.h"

namespace ZQ::APX {

std::map<uint32_t, EventTarget*> AsyncEventTargetImpl::s_Handles;
std::recursive_mutex AsyncEventTargetImpl::s_handlesMutex;
bool AsyncEventTargetImpl::s_bAsyncNSNotificationsInitialized = false;

bool AsyncEventTargetImpl::init(bool flag)
{
    return initPlatform(flag);
}

void AsyncEventTargetImpl::deInit()
{
    deInitPlatform();
}

void AsyncEventTargetImpl::registerTarget(uint32_t dest, EventTarget* target)
{
    std::lock_guard<std::recursive_mutex> lock(s_handlesMutex);
    s_Handles[dest] = target;
}

void AsyncEventTargetImpl::unregisterTarget(uint32_t dest)
{
    std::lock_guard<std::recursive_mutex> lock(s_handlesMutex);
    s_Handles.erase(dest);
}

bool AsyncEventTargetImpl::dispatchEvent(unsigned code, unsigned dest)
{
    // Held throughout sendEvent, so another thread cannot unregister the target until delivery
    // ends. The mutex is recursive so that a handler may register or unregister on the same
    // thread.
    std::lock_guard<std::recursive_mutex> lock(s_handlesMutex);
    const auto it = s_Handles.find(dest);
    if (it == s_Handles.end())
        return false;
    // Handlers receive an empty record instead of null.
    EventData none;
    return it->second->sendEvent(code, &none);
}

} // namespace ZQ::APX
