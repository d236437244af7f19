/*
 * Checks how menus built through HPopupMenu and HMenuBar appear in the platform menus beneath
 * them, and how clicks, openings and validation travel from an item through its menus to the
 * application. The application menu and HMenu::s_mapCommandShortcuts are shared by the whole
 * process, so what one test adds there can be seen by the next. Tests that need an application
 * attach a MenuRecordingApp to a TestModule before they make the bar that should reach it.
 */
#include "zq/apx/AppModule.h"
#include "zq/apx/Application.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/EventRecords.h"
#include "zq/apx/HMenuBar.h"
#include "zq/apx/HPopupMenu.h"
#include "zq/apx/Keys.h"

#include "Menu/CocoaMenu.h"
#include "Menu/CocoaMenuItem.h"
#include "Menu/KeyEquivalent.h"
#include "Menu/MenuCommands.h"

#include "MenuRecordingApp.h"
#include "TestModule.h"

#include <gtest/gtest.h>

using namespace ZQ::APX;
using DETAIL::kCommandPreferences;
using DETAIL::kCommandQuit;
using DETAIL::tKeyEquivalent;
using TEST::MenuRecordingApp;
using TEST::TestModule;

namespace {

constexpr int kVisitWeb = 40001;

// Separators become "-", so one comparison covers both the order and the grouping of the items.
std::vector<std::string> titles(const COCOA::Menu& menu)
{
    std::vector<std::string> result;
    for (const auto& item : menu.getItems())
        result.push_back(item->isSeparator() ? "-" : item->getTitle());
    return result;
}

TEST(MenuTextTest, AmpersandsGoAndTheCharacterAfterEachStays)
{
    // In "a&&&b" the first ampersand goes and keeps the second, then the third goes and keeps the
    // b, which gives "a&b". In "&&&" the third has nothing after it and just goes. The last case
    // has an ampersand before a two-byte UTF-8 character, whose bytes must stay together.
    const std::pair<const char*, const char*> cases[] = {
        {"&Help", "Help"}, {"Save && Quit", "Save & Quit"}, {"a&&&b", "a&b"},
        {"&&&", "&"},      {"Trailing&", "Trailing"},      {"Gr\xC3\xBC&\xC3\x9F", "Gr\xC3\xBC\xC3\x9F"},
    };
    for (const auto& [title, shown] : cases)
        EXPECT_EQ(shown, DETAIL::makeTitleString(title)) << title;
}

TEST(MenuTextTest, KeyEquivalentsOfKeyCodes)
{
    using namespace DETAIL;
    // A letter stays upper case only with Shift: 'S' with Shift gives S, 'Q' without it gives q.
    // F5 is F1 + 4 and becomes 0xF704 + 4 = 0xF708 with the function key mask, which the Up arrow
    // does not get. Home on the numeric pad keeps its own key code and gets the pad's mask
    // instead.
    const std::pair<unsigned, tKeyEquivalent> cases[] = {
        {eModifierCommand | eModifierShift | 'S', {u'S', eMaskCommand | eMaskShift}},
        {eModifierCommand | 'Q', {u'q', eMaskCommand}},
        {eModifierCommand | (eKeyF1 + 4), {0xF708, eMaskCommand | eMaskFunctionKey}},
        {eModifierOption | eModifierControl | eKeyUp, {0xF700, eMaskOption | eMaskControl}},
        {eModifierCommand | eKeyEscape, {0x1B, eMaskCommand}},
        {eModifierCommand | eKeyNumericPad | '1', {u'1', eMaskCommand | eMaskNumericPad}},
        {eModifierCommand | eKeyNumericPad | eKeyHome, {eKeyHome, eMaskCommand | eMaskNumericPad}},
        {eModifierCommand | 4, {4, eMaskCommand}}, // no special character
    };
    for (const auto& [key, expected] : cases) {
        const tKeyEquivalent result = keyEquivalentOf(key);
        EXPECT_EQ(expected.character, result.character) << std::hex << key;
        EXPECT_EQ(expected.modifierMask, result.modifierMask) << std::hex << key;
    }
}

TEST(MenuTest, CommandsAreInsertedWithFlagsKeysAndIndexes)
{
    HPopupMenu popup;
    popup.create();
    // Index -1 appends, and the result is the index the item got. The next call inserts at 0 and
    // moves this item to index 1.
    EXPECT_EQ(0, popup.insertCommandAt(-1, "&Second", 2, 0, eModifierCommand | 'K'));
    EXPECT_EQ(0, popup.insertCommandAt(0, "First", 1, HMenu::eItemDisabled | HMenu::eItemChecked, 0));
    EXPECT_EQ(2, popup.insertCommandAt(-1, "Third", 3, 0, 0));
    // Quit returns 3, the index after the last item, but is not added to the popup: the titles
    // below are still three.
    EXPECT_EQ(3, popup.insertCommandAt(-1, "Quit", kCommandQuit, 0, 0));
    const COCOA::Menu& menu = *popup.getPlatformMenu();
    EXPECT_EQ((std::vector<std::string>{"First", "Second", "Third"}), titles(menu));
    EXPECT_FALSE(popup.getItemEnabledId(1));
    EXPECT_TRUE(menu.itemWithTag(1)->isChecked());
    EXPECT_TRUE(popup.getItemEnabledId(2));
    // An id that is not in the menu reads as disabled.
    EXPECT_FALSE(popup.getItemEnabledId(99));
    EXPECT_EQ(u'k', menu.itemWithTag(2)->getKeyEquivalent().character);
    // The table is keyed by the key code as it was passed, with the upper case K, while the item
    // itself shows k.
    EXPECT_EQ(2, HMenu::s_mapCommandShortcuts.at(eModifierCommand | 'K'));
    // Quit was inserted with key 0, yet Command+Q leads to it.
    EXPECT_EQ(kCommandQuit, HMenu::s_mapCommandShortcuts.at(eModifierCommand | 'Q'));
}

TEST(MenuTest, PreferencesGoIntoTheApplicationMenuAfterAbout)
{
    const COCOA::Menu& appMenu = *HMenuBar::getApplicationMenu().getPlatformMenu();
    // Taken first because the menu is shared, so its contents may depend on the tests that ran
    // earlier.
    const std::vector<std::string> before = titles(appMenu);
    ASSERT_EQ("About ", before[0].substr(0, 6));
    ASSERT_EQ("Quit ", before.back().substr(0, 5));
    HPopupMenu popup;
    popup.create();
    popup.insertCommandAt(-1, "Settings A", kCommandPreferences, 0, 0);
    popup.insertCommandAt(-1, "Settings B", kCommandPreferences, 0, 0);
    EXPECT_TRUE(popup.getPlatformMenu()->getItems().empty());
    std::vector<std::string> expected = before;
    // Preferences go in at index 2, each followed by a separator. The second insertion uses the
    // same place and pushes the first down, so Settings B stands before Settings A.
    expected.insert(expected.begin() + 2, {"Settings B", "-", "Settings A", "-"});
    EXPECT_EQ(expected, titles(appMenu));
    EXPECT_EQ(1u, HMenu::s_mapCommandShortcuts.count(eModifierCommand | ','));
}

TEST(MenuTest, EmptyPopupIsNotInsertedAndAFilledOneTakesTheTitle)
{
    HMenuBar bar;
    bar.create();
    HPopupMenu popup;
    popup.create();
    // The popup has no items yet, so the bar refuses it with -1 and stays as it was.
    EXPECT_EQ(-1, bar.insertSubMenuAt(-1, "&Help", popup));
    popup.insertCommandAt(-1, "Visit", kVisitWeb, 0, 0);
    // Index 0 already holds the application menu, which create() put into the bar.
    EXPECT_EQ(1, bar.insertSubMenuAt(-1, "&Help", popup));
    const COCOA::Menu& menu = *bar.getPlatformMenu();
    ASSERT_EQ(2u, menu.getItems().size());
    EXPECT_EQ("Help", menu.getItems()[1]->getTitle());
    EXPECT_EQ("Help", popup.getPlatformMenu()->getTitle());
    // The same menu object is expected here, not an equal copy, so items added to the popup later
    // show in the bar too.
    EXPECT_EQ(popup.getPlatformMenu(), menu.getItems()[1]->getSubmenu());
    EXPECT_EQ(HMenuBar::getApplicationMenu().getPlatformMenu(), menu.getItems()[0]->getSubmenu());
}

TEST(MenuLifetimeTest, AMenuWhoseSupermenuOrOwnMenuWentDeliversToNobody)
{
    {
        // The application menu was put into this bar and outlives it, so it must not deliver to
        // the bar any more.
        HMenuBar gone;
        gone.create();
    }
    CommandEventData quit;
    quit.command = kCommandQuit;
    EXPECT_FALSE(HMenuBar::getApplicationMenu().getPlatformMenu()->processAPXEvent(eEventCommand, &quit));

    HPopupMenu popup;
    popup.create();
    popup.insertCommandAt(-1, "Visit", kVisitWeb, HMenu::eItemDisabled, 0);
    // This pointer keeps the item alive when the assignment below drops the popup's menu.
    const std::shared_ptr<COCOA::MenuItem> orphan = popup.getPlatformMenu()->getItems()[0];
    popup = HPopupMenu();
    // There is nothing to compare after this click; it must only return without reaching for the
    // menu that is gone.
    orphan->onItemClicked();
    // The item was inserted disabled, but with nobody to refuse it, validation answers true.
    EXPECT_TRUE(orphan->validateMenuItem());
}

TEST(MenuLifetimeTest, TheApplicationMenuForwardsToTheBarInstalled)
{
    HMenuBar early; // made before there is an application: it delivers to nobody
    early.create();
    TestModule module;
    auto* app = new MenuRecordingApp;
    module.attachApplication(app);
    HMenuBar installed;
    installed.create();
    app->setMenu(installed);
    // The application menu was in the early bar first, so the quit flag shows that it now delivers
    // to the installed one.
    HMenuBar::getApplicationMenu().getPlatformMenu()->itemWithTag(kCommandQuit)->onItemClicked();
    EXPECT_TRUE(app->isQuitting());
}

// The bar is filled but not installed with setMenu(); tests that need it installed do that
// themselves. m_module is declared first and so is destroyed after the menus.
class MenuDispatchTest : public ::testing::Test {
protected:
    MenuDispatchTest()
    {
        m_module.attachApplication(m_app);
        m_bar.create();
        m_help.create();
        m_help.insertCommandAt(-1, "Visit the Knowledge Base", 40000, HMenu::eItemDisabled, eModifierCommand | 'K');
        m_help.insertCommandAt(-1, "Visit us on the web", kVisitWeb, 0, 0);
        // This comes after the insertions because an empty popup would be refused.
        m_bar.insertSubMenuAt(-1, "&Help", m_help);
    }
    // The command must be one that the constructor inserted, as the result is dereferenced at
    // once.
    COCOA::MenuItem& helpItem(int command) { return *m_help.getPlatformMenu()->itemWithTag(command); }

    TestModule m_module;
    MenuRecordingApp* m_app = new MenuRecordingApp;
    HMenuBar m_bar;
    HPopupMenu m_help;
};

TEST_F(MenuDispatchTest, SubmenuCommandsAndOpeningReachTheApplication)
{
    // The bar was never installed here, and the commands still arrive, in the order of the clicks.
    helpItem(kVisitWeb).onItemClicked();
    COCOA::Menu& appMenu = *HMenuBar::getApplicationMenu().getPlatformMenu();
    appMenu.itemWithTag(DETAIL::kCommandAbout)->onItemClicked();
    EXPECT_EQ((std::vector<int>{kVisitWeb, DETAIL::kCommandAbout}), m_app->commands);
    m_help.getPlatformMenu()->menuWillOpen();
    EXPECT_EQ(std::vector<const COCOA::Menu*>{m_help.getPlatformMenu().get()}, m_app->opened);

    // 'quit' from the application menu runs the quit query and sets the quit flag.
    appMenu.itemWithTag(kCommandQuit)->onItemClicked();
    EXPECT_TRUE(m_app->isQuitting());
}

TEST_F(MenuDispatchTest, TheApplicationMenuOutlivesTheMenusItIsPutIn)
{
    // A bar made after the installed one and gone again: Quit still reaches the installed bar.
    m_app->setMenu(m_bar);
    {
        // create() puts the one application menu into this bar as well, and the end of the block
        // takes the bar away again.
        HMenuBar later;
        later.create();
    }
    COCOA::Menu& appMenu = *HMenuBar::getApplicationMenu().getPlatformMenu();
    appMenu.itemWithTag(kCommandQuit)->onItemClicked();
    EXPECT_TRUE(m_app->isQuitting());
}

TEST_F(MenuDispatchTest, ValidationEnablesEverythingUnlessAHandlerRefuses)
{
    // Nobody handles 1201: even the item inserted disabled is enabled.
    EXPECT_TRUE(helpItem(40000).validateMenuItem());
    // Validation also stores its answer in the item, so the disabled flag from the insertion is
    // gone.
    EXPECT_TRUE(m_help.getItemEnabledId(40000));
    // From here on the application handles validation itself: 40000 differs from the refused id
    // and is enabled, 40001 equals it and is disabled.
    m_app->refused = kVisitWeb;
    EXPECT_TRUE(helpItem(40000).validateMenuItem());
    EXPECT_FALSE(helpItem(kVisitWeb).validateMenuItem());
    EXPECT_FALSE(m_help.getItemEnabledId(kVisitWeb));
}

TEST_F(MenuDispatchTest, InstallingTheBarFillsTheAcceleratorTable)
{
    m_app->setMenu(m_bar);
    // The table is asked with the same key code that was given to insertCommandAt().
    EXPECT_EQ(40000, m_app->getAcceleratorManager().getCommand(eModifierCommand | 'K'));
    EXPECT_EQ(m_bar.getPlatformMenu(), m_app->getMenuBar().getPlatformMenu());
}

} // namespace
