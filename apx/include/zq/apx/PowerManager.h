#pragma once
// Tells the application when the computer goes to sleep and when it has woken up, so that it can
// close and reopen what does not survive sleep. Both functions run on the main thread. Without a
// power service they are never called.

#include <functional>

namespace ZQ::APX {

class PowerManager {
public:
    // Registers with the power service; the functions replace those of an earlier manager.
    PowerManager(std::function<void()> onSleep, std::function<void()> onWake);
    // Deregisters; the functions are dropped unless a later manager has replaced them.
    ~PowerManager();
    PowerManager(const PowerManager&) = delete;
    PowerManager& operator=(const PowerManager&) = delete;

private:
    struct OSImpl;
    // The registration with the platform's power service, and its end.
    void createOSImpl();
    void destroyOSImpl();
    // The platform part reports sleep and wake through these.
    static void systemWillSleep();
    static void systemHasPoweredOn();

    OSImpl* m_pOSImpl = nullptr;
};

} // namespace ZQ::APX
