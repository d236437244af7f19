/*
 * Gives a popup menu its underlying COCOA::Menu, created without a parent argument.
 */
#include "zq/apx/HPopupMenu.h"

#include "Menu/CocoaMenu.h"

namespace ZQ::APX {

void HPopupMenu::create(int /*unused*/)
{
    m_pMenu = COCOA::Menu::create(nullptr);
}

} // namespace ZQ::APX
