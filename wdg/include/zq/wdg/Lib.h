#pragma once
// Starts and stops the widget toolkit: the region pool and the process-wide resource manager.

namespace ZQ::WDG {

class ManagerContainer;

class Lib {
public:
    // Sets up the region pool and a fresh resource manager. A second call while started is an
    // assertion failure.
    static bool init();
    // Destroys the resource manager with its caches and releases the region pool.
    static void deInit();

    // Lets the resource manager look for a "skin" folder beside the bundle or in the current
    // directory. Takes effect only before the first resource lookup.
    static void setSearchSkinDirectory(bool search);
    static bool getSearchSkinDirectory();

    static bool isInitialized();
    // The resource manager between init and deInit, else null.
    static ManagerContainer* getManagerContainer();

    // Handed to every canvas picture; nothing in this program sets it.
    static bool s_bUseLegacyAlphaCompositing;
    // Adds hinting to the default font request; nothing in this program sets it.
    static bool s_bUseFontHinting;
};

} // namespace ZQ::WDG
