#pragma once
// The platform menu of the framework's menu handles: a plain model of titled items that each
// window's GTK menu bar is built from (a GTK widget has one parent, so the widgets cannot be
// shared between windows). Commands reach the menu's event target, or its supermenu's. A menu
// knows its supermenu and an item its menu without owning them: either may go first.

#include <memory>
#include <string>
#include <vector>

namespace ZQ::APX {
class EventTarget;
struct EventData;
}

namespace ZQ::APX::COCOA {

class MenuItem;

class Menu : public std::enable_shared_from_this<Menu> {
public:
    // A menu delivering to target; a null target hands its events to the supermenu.
    static std::shared_ptr<Menu> create(EventTarget* target);

    void setAPXEventTarget(EventTarget* target) { m_pTarget = target; }
    EventTarget* getAPXEventTarget() const { return m_pTarget; }
    const std::string& getTitle() const { return m_title; }
    void setTitle(const std::string& title) { m_title = title; }

    const std::vector<std::shared_ptr<MenuItem>>& getItems() const { return m_items; }
    // Clamped to the end; the item's menu becomes this one. Its submenu's supermenu becomes this
    // one too, unless the submenu still has one (the shared application menu stays with the bar
    // it was given to, or installed with).
    void insertItem(size_t index, std::shared_ptr<MenuItem> item);
    MenuItem* itemWithTag(int tag) const;
    std::shared_ptr<Menu> getSupermenu() const { return m_pSupermenu.lock(); }
    // Becomes the supermenu of each of its submenus: done when this menu is installed.
    void claimSubmenus();

    // The target's answer; without a target the supermenu's; without either, not handled.
    bool processAPXEvent(unsigned code, EventData* data);
    // Sends 1202 for this menu.
    void menuWillOpen();

private:
    friend class MenuItem;
    Menu() = default;
    void adoptUnlessOwned(Menu& submenu)
    {
        if (submenu.m_pSupermenu.expired())
            submenu.m_pSupermenu = weak_from_this();
    }

    EventTarget* m_pTarget = nullptr;
    std::weak_ptr<Menu> m_pSupermenu;
    std::string m_title;
    std::vector<std::shared_ptr<MenuItem>> m_items;
};

} // namespace ZQ::APX::COCOA
