/*
 * Adds commands and submenus to a platform menu through a handle, and reads or sets item state by
 * command id. Quit and About add no item, and preferences goes to the application menu whichever
 * menu it was called on. A handle without a platform menu returns -1 from inserts and false from
 * queries, and ignores state changes.
 */
#include "zq/apx/HMenu.h"

#include "Menu/CocoaMenu.h"
#include "Menu/CocoaMenuItem.h"
#include "Menu/MenuCommands.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/HMenuBar.h"
#include "zq/apx/HPopupMenu.h"

namespace ZQ::APX {

// Keyed by key code, so a later command with the same key replaces the earlier one.
std::map<unsigned, int> HMenu::s_mapCommandShortcuts;
bool HMenu::s_bInit = false;
int HMenu::s_guardPopupMenu = 0;

namespace {

using DETAIL::kCommandAbout;
using DETAIL::kCommandPreferences;
using DETAIL::kCommandQuit;
constexpr unsigned kQuitKey = eModifierCommand | 'Q';
constexpr unsigned kPreferencesKey = eModifierCommand | ',';
// The preferences item and its separator go right after "About" and its separator.
constexpr size_t kPreferencesPosition = 2;

std::shared_ptr<COCOA::MenuItem> makeItem(const FND::CharSequence<char>& title, int command, unsigned key = 0)
{
    return COCOA::MenuItem::command(DETAIL::makeTitleString(title.str()), command, key);
}

} // namespace

int HMenu::insertCommandAt(int index, const FND::CharSequence<char>& title, int command, unsigned flags, unsigned key)
{
    if (!m_pMenu)
        return -1;
    const size_t count = m_pMenu->getItems().size();
    // A negative index appends and a large one is clamped: with 3 items, -1 and 7 both give 3,
    // while 1 stays 1.
    const size_t at = index < 0 ? count : std::min(size_t(index), count);
    if (command == kCommandQuit || command == kCommandAbout) {
        // Nothing is inserted because makeApplicationMenu already made both items; the Quit key is
        // recorded whichever of the two commands came.
        s_mapCommandShortcuts[kQuitKey] = kCommandQuit;
        return int(at);
    }
    if (command == kCommandPreferences) {
        const std::shared_ptr<COCOA::Menu> applicationMenu = HMenuBar::getApplicationMenu().getPlatformMenu();
        // Both go in at 2, separator first, so the item ends up above it: About, separator, Hide
        // becomes About, separator, preferences, separator, Hide.
        applicationMenu->insertItem(kPreferencesPosition, COCOA::MenuItem::separator());
        applicationMenu->insertItem(kPreferencesPosition, makeItem(title, command, kPreferencesKey));
        s_mapCommandShortcuts[kPreferencesKey] = kCommandPreferences;
        return int(at);
    }
    std::shared_ptr<COCOA::MenuItem> item = makeItem(title, command, key);
    item->setEnabled(!(flags & eItemDisabled));
    item->setChecked(flags & eItemChecked);
    if (key != 0)
        s_mapCommandShortcuts[key] = command;
    m_pMenu->insertItem(at, std::move(item));
    return int(at);
}

int HMenu::insertSubMenuAt(int index, const FND::CharSequence<char>& title, const HPopupMenu& popup)
{
    const std::shared_ptr<COCOA::Menu>& submenu = popup.getPlatformMenu();
    // An empty popup is refused, so its items must be added before this call.
    if (!m_pMenu || !submenu || submenu->getItems().empty())
        return -1;
    const size_t count = m_pMenu->getItems().size();
    const size_t at = index < 0 ? count : std::min(size_t(index), count);
    std::shared_ptr<COCOA::MenuItem> item = makeItem(title, 0);
    submenu->setTitle(item->getTitle());
    item->setSubmenu(submenu);
    m_pMenu->insertItem(at, std::move(item));
    return int(at);
}

bool HMenu::getItemEnabledId(int command) const
{
    // Looks at this menu's own items, not into submenus; an unknown command counts as disabled.
    const COCOA::MenuItem* item = m_pMenu ? m_pMenu->itemWithTag(command) : nullptr;
    return item && item->isEnabled();
}

void HMenu::setItemEnabledId(int command, bool enabled)
{
    if (COCOA::MenuItem* item = m_pMenu ? m_pMenu->itemWithTag(command) : nullptr)
        item->setEnabled(enabled);
}

} // namespace ZQ::APX
