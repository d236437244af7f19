#pragma once
// Whether the process runs elevated, and the lock that guards authorisation state.

#include "zq/fnd/RecursiveLock.h"

namespace ZQ::FND {

class Authentication {
public:
    // Needs the critical-section pool; false when already set up.
    static bool init();
    static void deInit();

    static bool s_bProcessElevated;
    // A stored platform authorisation reference; this platform stores none.
    static void* s_pInterface;
    static bool s_bInited;
};

namespace DETAIL {
extern RecursiveLock* s_critSection;
} // namespace DETAIL

} // namespace ZQ::FND
