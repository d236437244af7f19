#pragma once
// The main window of a standalone program: made by create, listed with the application and made
// its main window.

#include "zq/apx/MainWindow.h"

namespace ZQ::APX {

class StandaloneWindow : public MainWindow {
public:
    StandaloneWindow() = default;
    // Leaves the application's window list; the platform window goes without a destroyed event.
    ~StandaloneWindow() override;

    // A platform window that cannot be made is not reported: the window then has no
    // implementation's window, is never visible and measures (0, 0).
    void create(const CreateData& data);
};

} // namespace ZQ::APX
