#pragma once
// One entry of a platform menu: a command (its tag is the command id, 0 for none), a submenu, a
// separator or a platform action of the application menu.

#include "Menu/KeyEquivalent.h"

#include <functional>
#include <memory>
#include <string>

namespace ZQ::APX::COCOA {

class Menu;

class MenuItem {
public:
    static std::shared_ptr<MenuItem> create();
    static std::shared_ptr<MenuItem> separator();
    // An item titled title with that tag and, unless key is 0, the key code's key equivalent.
    static std::shared_ptr<MenuItem> command(const std::string& title, int tag, unsigned key = 0);

    bool isSeparator() const { return m_bSeparator; }
    const std::string& getTitle() const { return m_title; }
    void setTitle(const std::string& title) { m_title = title; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isEnabled() const { return m_bEnabled; }
    void setEnabled(bool enabled) { m_bEnabled = enabled; }
    bool isChecked() const { return m_bChecked; }
    // Shown at once wherever the item is shown.
    void setChecked(bool checked);
    const DETAIL::tKeyEquivalent& getKeyEquivalent() const { return m_key; }
    const std::shared_ptr<Menu>& getSubmenu() const { return m_submenu; }
    void setSubmenu(std::shared_ptr<Menu> submenu);
    // An action of the platform's own instead of a command.
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    std::shared_ptr<Menu> getMenu() const { return m_pMenu.lock(); }

    // The chosen item: its action, or 1200 with its tag to its menu.
    void onItemClicked();
    // Whether the item may be chosen now, asked with 1201; the answer is also its enabled state.
    bool validateMenuItem();

private:
    friend class Menu;
    MenuItem() = default;

    std::string m_title;
    int m_tag = 0;
    bool m_bEnabled = true;
    bool m_bChecked = false;
    bool m_bSeparator = false;
    DETAIL::tKeyEquivalent m_key;
    std::shared_ptr<Menu> m_submenu;
    std::function<void()> m_action;
    std::weak_ptr<Menu> m_pMenu;
};

} // namespace ZQ::APX::COCOA
