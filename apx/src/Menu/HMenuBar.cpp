/*
 * Builds the main menu with the application menu as its first entry. The application menu is made
 * once and shared by later calls. It has no target of its own, so its commands climb to the main
 * menu and from there to the application object.
 */
#include "zq/apx/HMenuBar.h"

#include "Menu/CocoaMenu.h"
#include "Menu/CocoaMenuItem.h"
#include "Menu/MenuCommands.h"
#include "Menu/PlatformMenuBar.h"
#include "zq/apx/Application.h"
#include "zq/apx/EventCodes.h"
#include "zq/fnd/Application.h"
#include "zq/fnd/Bundle.h"

namespace ZQ::APX {

namespace {

// The bundle's name, else the name the program gave the foundation library.
std::string applicationName()
{
    std::string name;
    const FND::Bundle* bundle = FND::getCurrentDSOHandle();
    if (bundle && bundle->getInfoString("CFBundleName", name) && !name.empty())
        return name;
    return FND::Application::s_pAppName;
}

std::shared_ptr<COCOA::Menu> makeApplicationMenu()
{
    const std::string name = applicationName();
    std::shared_ptr<COCOA::Menu> menu = COCOA::Menu::create(nullptr);
    menu->setTitle(name);
    const auto append = [&menu](std::shared_ptr<COCOA::MenuItem> item) {
        menu->insertItem(menu->getItems().size(), std::move(item));
    };
    append(COCOA::MenuItem::command("About " + name, DETAIL::kCommandAbout));
    append(COCOA::MenuItem::separator());
    // Tag 0 with an action keeps this item off the command route: a click calls hideApplication
    // directly, and validation lets it through.
    std::shared_ptr<COCOA::MenuItem> hide = COCOA::MenuItem::command("Hide " + name, 0, eModifierCommand | 'H');
    hide->setAction(&COCOA::hideApplication);
    append(std::move(hide));
    append(COCOA::MenuItem::separator());
    append(COCOA::MenuItem::command("Quit " + name, DETAIL::kCommandQuit, eModifierCommand | 'Q'));
    return menu;
}

} // namespace

void HMenuBar::create()
{
    m_pMenu = COCOA::Menu::create(Application::getApplication());
    m_pMenu->setTitle("MainMenu");
    HMenu applicationMenu = getApplicationMenu();
    std::shared_ptr<COCOA::MenuItem> item = COCOA::MenuItem::command(applicationMenu.getPlatformMenu()->getTitle(), 0);
    item->setSubmenu(applicationMenu.getPlatformMenu());
    // Inserting after setSubmenu makes insertItem set the application menu's supermenu, which its
    // Quit and About commands need to reach a target.
    m_pMenu->insertItem(0, std::move(item));
}

HMenu HMenuBar::getApplicationMenu()
{
    // Made on the first call, so the name in its titles is fixed then.
    static const std::shared_ptr<COCOA::Menu> s_pAppMenu = makeApplicationMenu();
    return HMenu(s_pAppMenu);
}

} // namespace ZQ::APX
