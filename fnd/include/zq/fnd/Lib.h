#pragma once
// Starts and stops the foundation library's process-wide services, once per process.

#include "zq/fnd/FileTypeMacMagic.h"

namespace ZQ::FND {

class Lib {
public:
    // Sets the application's signature and name, then starts the thread key, system
    // information, critical sections, file types, device notification and volumes. A second
    // call while started is an assertion failure; a failed step stops everything again.
    static bool init(FileTypeMacMagic signature, const char* name);
    // Stops every service; harmless for services that never started.
    static void deInit();
    // Chooses the message-catalogue language; may run before init.
    static void initLocale(const char* locale);

    static bool s_bInitialized;
    static bool s_bInitializeDeviceNotifications;
};

} // namespace ZQ::FND
