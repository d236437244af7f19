// Start-up and shut-down of the foundation library.
#include "zq/fnd/Application.h"
#include "zq/fnd/Assertion.h"
#include "zq/fnd/Authentication.h"
#include "zq/fnd/CriticalSection.h"
#include "zq/fnd/DebugTrace.h"
#include "zq/fnd/DeviceNotification.h"
#include "zq/fnd/FileTypeManager.h"
#include "zq/fnd/GetTextLoader.h"
#include "zq/fnd/Lib.h"
#include "zq/fnd/Registry.h"
#include "zq/fnd/SystemInfo.h"
#include "zq/fnd/TLS.h"
#include "zq/fnd/VolumeManager.h"

namespace ZQ::FND {

namespace {
// Where a second start-up is reported.
const char* const kStartUpFile = "fnd/src/Common/Init_FND";
constexpr int kSecondInitLine = 59;

// The services in start-up order; false when one reports failure.
bool startServices()
{
    TLS::init();
    SystemInfo::init();
    // Prepares the heap behind CriticalSection::create. Authentication::init takes its lock from
    // there, so it runs after this has succeeded.
    if (!CriticalSection::staticInit())
        return false;
    FileTypeManager::init();
    // With the flag off, device notifications are skipped and this does not count as a failure.
    if (Lib::s_bInitializeDeviceNotifications && !DeviceNotification::init())
        return false;
    VolumeManager::init();
    return true;
}
} // namespace

bool Lib::s_bInitialized = false;
bool Lib::s_bInitializeDeviceNotifications = true;

// Sets the signature and name before the services start. On failure the services are shut down
// again and s_bInitialized stays false, so a later call may retry.
bool Lib::init(FileTypeMacMagic signature, const char* name)
{
    if (s_bInitialized)
        Assertion::DoFail(kStartUpFile, kSecondInitLine, nullptr);
    Application::setSignature(signature);
    if (name != nullptr)
        Application::setName(name);

    bool started = false;
    try {
        started = startServices();
    } catch (...) {
        // An exception from a service is treated like a reported failure, so both take the same
        // clean-up path.
        started = false;
    }
    if (!started) {
        // Runs after a partial start too, so each deInit called from there has to cope with a
        // service that was not started.
        deInit();
        return false;
    }
    Authentication::init();
    s_bInitialized = true;
    return true;
}

void Lib::deInit()
{
    Registry::deInit();
    FileTypeManager::deInit();
    VolumeManager::deInit();
    DeviceNotification::deInit();
    // Must come before CriticalSection::staticDeInit, because it returns its lock to the heap
    // which that call shuts down.
    Authentication::deInit();
    CriticalSection::staticDeInit();
    SystemInfo::deInit();
    TLS::deInit();
    DebugTrace::clearGroupFilter();
    s_bInitialized = false;
}

void Lib::initLocale(const char* locale)
{
    GetTextLoader::initLocale(locale);
}

} // namespace ZQ::FND
