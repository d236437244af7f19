/*
 * Records whether the process runs as root and pairs the creation and destruction of one shared
 * lock, with s_bInited guarding both ends. The lock lives in CriticalSection's heap, so init
 * belongs after CriticalSection::staticInit and deInit before staticDeInit.
 */
#include "zq/fnd/Authentication.h"

#include "zq/fnd/CriticalSection.h"

#include <unistd.h>

namespace ZQ::FND {

bool Authentication::s_bProcessElevated = false;
void* Authentication::s_pInterface = nullptr;
bool Authentication::s_bInited = false;
DETAIL::RecursiveLock* DETAIL::s_critSection = nullptr;

bool Authentication::init()
{
    // Both ids must be 0: an effective id of 0 with a real id of 501 gives false. The value is
    // refreshed even when the call then returns false.
    s_bProcessElevated = geteuid() == 0 && getuid() == 0;
    if (s_bInited)
        return false;
    s_bInited = true;
    if (!DETAIL::s_critSection)
        DETAIL::s_critSection = CriticalSection::create();
    return true;
}

void Authentication::deInit()
{
    if (!s_bInited)
        return;
    // No platform authorisation reference exists here, so there is nothing to free.
    s_pInterface = nullptr;
    CriticalSection::destroy(DETAIL::s_critSection);
    DETAIL::s_critSection = nullptr;
    s_bInited = false;
}

} // namespace ZQ::FND
