/*
 * Keeps a menu's items and passes events up the chain of supermenus until a menu with a target
 * answers. Inserting an item links it to this menu before the windows' bars are told to show it.
 */
#include "Menu/CocoaMenu.h"

#include "Menu/CocoaMenuItem.h"
#include "Menu/PlatformMenuBar.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/EventRecords.h"
#include "zq/apx/EventTarget.h"
#include "zq/apx/HMenu.h"

#include <algorithm>

namespace ZQ::APX::COCOA {

std::shared_ptr<Menu> Menu::create(EventTarget* target)
{
    std::shared_ptr<Menu> menu(new Menu);
    menu->m_pTarget = target;
    return menu;
}

void Menu::insertItem(size_t index, std::shared_ptr<MenuItem> item)
{
    item->m_pMenu = weak_from_this();
    if (item->m_submenu)
        adoptUnlessOwned(*item->m_submenu);
    // Index 9 in a menu of 3 items becomes 3, and showInsertedItem must get this clamped value to
    // find the item.
    const size_t at = std::min(index, m_items.size());
    m_items.insert(m_items.begin() + at, std::move(item));
    showInsertedItem(*this, at);
}

MenuItem* Menu::itemWithTag(int tag) const
{
    for (const std::shared_ptr<MenuItem>& item : m_items)
        if (item->getTag() == tag)
            return item.get();
    return nullptr;
}

void Menu::claimSubmenus()
{
    // Unlike adoptUnlessOwned, this also takes over a submenu whose supermenu is still alive.
    for (const std::shared_ptr<MenuItem>& item : m_items)
        if (item->m_submenu)
            item->m_submenu->m_pSupermenu = weak_from_this();
}

bool Menu::processAPXEvent(unsigned code, EventData* data)
{
    if (m_pTarget)
        return m_pTarget->sendEvent(code, data);
    const std::shared_ptr<Menu> supermenu = getSupermenu();
    return supermenu && supermenu->processAPXEvent(code, data);
}

void Menu::menuWillOpen()
{
    // The wrapper and the data live only for this call.
    HMenu wrapper(shared_from_this());
    CommandValidationEventData data;
    data.command = -1;
    data.menu = &wrapper;
    processAPXEvent(eEventMenuWillOpen, &data);
}

} // namespace ZQ::APX::COCOA
