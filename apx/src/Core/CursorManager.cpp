// The registration bookkeeping of the cursor table; the platform half makes the cursors.

#include "zq/apx/CursorManager.h"

namespace ZQ::APX {

void* CursorManager::s_hStdCursors[kStdCursorCount] = {};
bool CursorManager::s_bInit = false;
std::vector<void*> CursorManager::s_collCursors;
int32_t CursorManager::s_nRegistrationCount = 0;
// Negative while no registration is open; otherwise the index in s_collCursors where the open one
// starts.
int64_t CursorManager::s_nCurrentRegistrationPos = -1;
int64_t CursorManager::s_hStdRegistration = -1;

namespace {

// A handle keeps the start index in its upper 32 bits and the registration number in the lower:
// start 5 and number 2 give 0x500000002.
int64_t registrationStart(int64_t handle)
{
    return handle >> 32;
}

int32_t registrationNumber(int64_t handle)
{
    return int32_t(handle & 0xFFFFFFFF);
}

} // namespace

void CursorManager::init()
{
    if (s_bInit)
        return;
    s_bInit = true;
    s_hStdRegistration = -1;
    // Opens a registration for the standard cursors unless one is open already. In that case the
    // handle stays -1 and deInit leaves s_collCursors alone.
    if (s_nCurrentRegistrationPos < 0) {
        s_nCurrentRegistrationPos = int64_t(s_collCursors.size());
        s_hStdRegistration = (s_nCurrentRegistrationPos << 32) | uint32_t(s_nRegistrationCount);
        ++s_nRegistrationCount;
    }
    registerDefaultCursors();
    // Closes the registration only if it is still the one opened above and the latest numbered.
    if (s_hStdRegistration >= 0 && registrationStart(s_hStdRegistration) == s_nCurrentRegistrationPos &&
        registrationNumber(s_hStdRegistration) == s_nRegistrationCount - 1)
        s_nCurrentRegistrationPos = -1;
}

void CursorManager::deInit()
{
    if (!s_bInit)
        return;
    destroyDefaultCursors();
    // The list can be cut back only from its end, so this needs the standard registration to be
    // the latest, with none open. With start 5 and 20 cursors, entries 5 to 19 are released.
    if (s_hStdRegistration >= 0 && s_nCurrentRegistrationPos < 0 &&
        s_nRegistrationCount == registrationNumber(s_hStdRegistration) + 1) {
        const auto start = size_t(registrationStart(s_hStdRegistration));
        for (size_t i = start; i < s_collCursors.size(); ++i)
            releaseCursor(s_collCursors[i]);
        if (start < s_collCursors.size())
            s_collCursors.resize(start);
        --s_nRegistrationCount;
    }
    s_hStdRegistration = -1;
    s_bInit = false;
}

} // namespace ZQ::APX
