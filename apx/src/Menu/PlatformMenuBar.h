#pragma once
// What the menus need of the platform: installing the main menu that every window shows, and the
// application menu's hide action.

#include <memory>

namespace ZQ::APX::COCOA {

class Menu;

// Every window's menu bar is rebuilt from menu (null: no menu bar); windows made later get it too.
void setMainMenu(std::shared_ptr<Menu> menu);
const std::shared_ptr<Menu>& getMainMenu();
// Hides (iconifies) every window of the application.
void hideApplication();

} // namespace ZQ::APX::COCOA
