/*
 * Builds menu items and turns a chosen one into its own action or a command event sent through its
 * menu. Validation asks along the same route and stores the answer as the enabled state. An item
 * without a tag or a living menu sends neither event.
 */
#include "Menu/CocoaMenuItem.h"

#include "Menu/CocoaMenu.h"
#include "Menu/PlatformMenuBar.h"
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

void MenuItem::setChecked(bool checked)
{
    if (m_bChecked == checked)
        return;
    // Stored first, because showCheckMark reads the new state back from the item.
    m_bChecked = checked;
    showCheckMark(*this);
}

void MenuItem::setSubmenu(std::shared_ptr<Menu> submenu)
{
    m_submenu = std::move(submenu);
    // An item not yet in a menu leaves this link to Menu::insertItem.
    if (const std::shared_ptr<Menu> menu = getMenu(); m_submenu && menu)
        menu->adoptUnlessOwned(*m_submenu);
}

void MenuItem::onItemClicked()
{
    if (m_action) {
        m_action();
        return;
    }
    const std::shared_ptr<Menu> menu = getMenu();
    if (m_tag == 0 || !menu)
        return;
    CommandEventData data;
    data.command = m_tag;
    menu->processAPXEvent(eEventCommand, &data);
}

bool MenuItem::validateMenuItem()
{
    // The locked pointer keeps the menu alive while handlers run. The result is false only when
    // the event was handled and the item is disabled afterwards.
    const std::shared_ptr<Menu> menu = getMenu();
    if (m_tag == 0 || !menu)
        return true;
    HMenu wrapper(menu);
    CommandValidationEventData data;
    data.command = m_tag;
    data.menu = &wrapper;
    // A handler says no by disabling the item in the menu it is given.
    m_bEnabled = !menu->processAPXEvent(eEventValidateCommand, &data) || wrapper.getItemEnabledId(m_tag);
    return m_bEnabled;
}

} // namespace ZQ::APX::COCOA
