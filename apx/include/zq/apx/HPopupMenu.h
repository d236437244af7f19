#pragma once
// A menu that becomes a submenu; its commands reach the target of the menu it is inserted into.

#include "zq/apx/HMenu.h"

namespace ZQ::APX {

class HPopupMenu : public HMenu {
public:
    void create(int unused = 0);
};

} // namespace ZQ::APX
