#pragma once
// The platform menu of the framework's menu handles: a plain model of titled items that each
// window's GTK menu bar is built from (a GTK widget has one parent, so the widgets cannot be
// shared between windows). Commands reach the menu's event target, or its supermenu's.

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
    // Clamped to the end; the item's menu becomes this one, a submenu's supermenu too.
    void insertItem(size_t index, std::shared_ptr<MenuItem> item);
    MenuItem* itemWithTag(int tag) const;
    Menu* getSupermenu() const { return m_pSupermenu; }

    // The target's answer; without a target the supermenu's; without either, not handled.
    bool processAPXEvent(unsigned code, EventData* data);
    // Sends 1202 for this menu.
    void menuWillOpen();

private:
    friend class MenuItem;
    Menu() = default;

    EventTarget* m_pTarget = nullptr;
    Menu* m_pSupermenu = nullptr;
    std::string m_title;
    std::vector<std::shared_ptr<MenuItem>> m_items;
};

} // namespace ZQ::APX::COCOA
