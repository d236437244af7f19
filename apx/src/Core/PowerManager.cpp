#include "zq/apx/PowerManager.h"

namespace ZQ::APX {

namespace {
// One registration per process: the latest manager's functions.
std::function<void()> g_onSystemSleep;
std::function<void()> g_onSystemWake;
const PowerManager* g_pCallbacksOwner = nullptr;
} // namespace

PowerManager::PowerManager(std::function<void()> onSleep, std::function<void()> onWake)
{
    createOSImpl();
    g_onSystemSleep = std::move(onSleep);
    g_onSystemWake = std::move(onWake);
    g_pCallbacksOwner = this;
}

PowerManager::~PowerManager()
{
    destroyOSImpl();
    // The functions usually call into this manager's owner, which is going away with it.
    if (g_pCallbacksOwner == this) {
        g_onSystemSleep = nullptr;
        g_onSystemWake = nullptr;
        g_pCallbacksOwner = nullptr;
    }
}

void PowerManager::systemWillSleep()
{
    if (g_onSystemSleep)
        g_onSystemSleep();
}

void PowerManager::systemHasPoweredOn()
{
    if (g_onSystemWake)
        g_onSystemWake();
}

} // namespace ZQ::APX
