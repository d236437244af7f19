#pragma once
// What the menus need of the platform: installing the main menu that every window shows, showing
// later changes to it at once, and the application menu's hide action.

#include <cstddef>
#include <memory>

namespace ZQ::APX::COCOA {

class Menu;
class MenuItem;

// Every window's menu bar is rebuilt from menu (null: no menu bar); windows made later get it too.
void setMainMenu(std::shared_ptr<Menu> menu);
const std::shared_ptr<Menu>& getMainMenu();
// The item at index of menu is new: every window's bar that shows menu gets it.
void showInsertedItem(const Menu& menu, size_t index);
// The item's check mark changed: every window's bar shows the new one.
void showCheckMark(const MenuItem& item);
// Hides (iconifies) every window of the application.
void hideApplication();

} // namespace ZQ::APX::COCOA
