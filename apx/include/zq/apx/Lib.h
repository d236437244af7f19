#pragma once
// Starts and stops the framework's process-wide state: the windowing toolkit, the key tables and
// the menus. The application module calls it after the foundation library and before the widget
// toolkit, and in reverse order at shut-down.

namespace ZQ::APX {

class Lib {
public:
    // Without a display the framework still starts; windows then cannot be made.
    static bool init();
    // Does not check whether init ran.
    static void deInit();

    static bool s_bInitialized;
    // The framework's general started flag.
    static bool s_bInit;
};

} // namespace ZQ::APX
