/*
 * Turns a chosen item into its own action or a command event to its menu, and asks by the same
 * route whether the command may run. Without an action, an item with tag 0 or no menu sends
 * nothing.
 */
#include "Menu/CocoaMenuItem.h"

#include "Menu/CocoaMenu.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/EventRecords.h"
#include "zq/apx/HMenu.h"

namespace ZQ::APX::COCOA {

std::shared_ptr<MenuItem> MenuItem::create()
{
    return std::shared_ptr<MenuItem>(new MenuItem);
}

std::shared_ptr<MenuItem> MenuItem::separator()
{
    std::shared_ptr<MenuItem> item = create();
    item->m_bSeparator = true;
    return item;
}

std::shared_ptr<MenuItem> MenuItem::command(const std::string& title, int tag, unsigned key)
{
    std::shared_ptr<MenuItem> item = create();
    item->m_title = title;
    item->m_tag = tag;
    if (key != 0)
        item->m_key = DETAIL::keyEquivalentOf(key);
    return item;
}

void MenuItem::setSubmenu(std::shared_ptr<Menu> submenu)
{
    m_submenu = std::move(submenu);
    // An item not yet in a menu is linked later by Menu::insertItem.
    if (m_submenu && m_pMenu)
        m_submenu->m_pSupermenu = m_pMenu;
}

void MenuItem::onItemClicked()
{
    if (m_action) {
        m_action();
        return;
    }
    if (m_tag == 0 || !m_pMenu)
        return;
    CommandEventData data;
    data.command = m_tag;
    m_pMenu->processAPXEvent(eEventCommand, &data);
}

// Sends the event with a wrapper of the item's menu, then reads the state back by tag: unhandled
// means enabled, handled means whatever the first item with this tag now says.
bool MenuItem::validateMenuItem()
{
    if (m_tag == 0 || !m_pMenu)
        return true;
    HMenu wrapper(m_pMenu->shared_from_this());
    CommandValidationEventData data;
    data.command = m_tag;
    data.menu = &wrapper;
    // A handler says no by disabling the item in the menu it is given.
    m_bEnabled = !m_pMenu->processAPXEvent(eEventValidateCommand, &data) || wrapper.getItemEnabledId(m_tag);
    return m_bEnabled;
}

} // namespace ZQ::APX::COCOA
