#pragma once
// The application's main menu. Its first menu is the application menu (About, Hide and Quit),
// shared by every main menu of the process.

#include "zq/apx/HMenu.h"

namespace ZQ::APX {

class HMenuBar : public HMenu {
public:
    // A main menu delivering to the application, holding the application menu.
    void create();
    // Made on first use.
    static HMenu getApplicationMenu();
};

} // namespace ZQ::APX
