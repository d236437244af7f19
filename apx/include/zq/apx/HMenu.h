#pragma once
// A handle on a platform menu that command items and submenus are inserted into. Handles share
// the menu: copying or destroying one leaves the menu as it is.

#include "zq/fnd/CharSequence.h"

#include <map>
#include <memory>

namespace ZQ::APX {

namespace COCOA {
class Menu;
}

class HPopupMenu;

class HMenu {
public:
    enum eItemFlags : unsigned {
        eItemDisabled = 1,
        eItemChecked = 2,
    };

    HMenu() = default;
    explicit HMenu(std::shared_ptr<COCOA::Menu> menu) : m_pMenu(std::move(menu)) {}
    virtual ~HMenu() = default;

    // Inserts a command item at index (negative appends) and returns the index used. 'quit' and
    // 'abou' live in the application menu and insert nothing; 'pref' goes there, after "About".
    // key is a key code with modifier bits, 0 for none.
    int insertCommandAt(int index, const FND::CharSequence<char>& title, int command, unsigned flags, unsigned key);
    // Inserts the popup as a submenu titled title; -1 and nothing inserted when it has no items.
    int insertSubMenuAt(int index, const FND::CharSequence<char>& title, const HPopupMenu& popup);
    // Whether an item with that command id is in this menu and enabled.
    bool getItemEnabledId(int command) const;
    // What a validation handler (1201) uses to disable or enable the item it is asked about.
    void setItemEnabledId(int command, bool enabled);

    const std::shared_ptr<COCOA::Menu>& getPlatformMenu() const { return m_pMenu; }

    // Key code -> command id of every key shortcut inserted; installing a menu bar copies them
    // into the application's accelerator table.
    static std::map<unsigned, int> s_mapCommandShortcuts;
    static bool s_bInit;
    static int s_guardPopupMenu;

protected:
    std::shared_ptr<COCOA::Menu> m_pMenu;
};

} // namespace ZQ::APX
