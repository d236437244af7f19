// The menu bar in real windows on the test display, driven by XTest key and pointer input.
#include "zq/apx/AppModule.h"
#include "zq/apx/Application.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/EventRecords.h"
#include "zq/apx/HMenuBar.h"
#include "zq/apx/HPopupMenu.h"

#include "Linux/WindowMenuBar.h"
#include "Menu/CocoaMenu.h"
#include "Menu/CocoaMenuItem.h"
#include "MenuRecordingApp.h"
#include "TestModule.h"
#include "zq/testing/XTestDriver.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace ZQ::APX;
using ZQ::APX::TEST::MenuRecordingApp;
using ZQ::APX::TEST::TestModule;

namespace {

// Command numbers of the two Help items; the tests use them to refuse a command and to recognise
// the one that ran.
constexpr int kKnowledgeBase = 40000;
constexpr int kWeb = 40001;

// Runs the main loop until done() or two seconds have passed; then done()'s answer.
bool pumpUntil(const std::function<bool()>& done)
{
    // A steady clock keeps the limit right even if the system time is changed during the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The iteration does not block, so the deadline is checked even when no event arrives; the
    // short sleep, taken only when nothing was dispatched, avoids a busy loop.
    while (!done() && std::chrono::steady_clock::now() < deadline)
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(1000);
    // Asks once more, so a condition that came true in the last iteration still counts. done is
    // called many times and should have no side effects.
    return done();
}

// Keeps the main loop running for the whole duration, whatever happens. The tests use it after an
// expected event, to give an unwanted second one time to arrive.
void pumpFor(std::chrono::milliseconds duration)
{
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline)
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(1000);
}

Display* xDisplay()
{
    return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

// Presses the keys in the given order and releases them in reverse, so modifiers listed first are
// held around the letter: Control, Shift, W go down, then W, Shift, Control come up. A keysym is
// reduced to its key code, so Shift must be listed if it is wanted.
void pressKeys(std::initializer_list<KeySym> keys)
{
    Display* display = xDisplay();
    for (const KeySym key : keys)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, *key), False, CurrentTime);
    // Xlib buffers requests; without the flush the fake input could stay in this process while the
    // test waits for its effect.
    XFlush(display);
}

// Clicks the left button at a position in root window coordinates; the -1 stands for the screen
// the pointer is on.
void clickAt(int rootX, int rootY)
{
    Display* display = xDisplay();
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

// Only the list is freed: the widgets still belong to the container, so the pointers are good only
// as long as it keeps them.
std::vector<GtkWidget*> children(GtkWidget* container)
{
    std::vector<GtkWidget*> result;
    GList* list = gtk_container_get_children(GTK_CONTAINER(container));
    for (GList* child = list; child; child = child->next)
        result.push_back(GTK_WIDGET(child->data));
    g_list_free(list);
    return result;
}

// An item that is not a check item counts as unchecked, so a false result alone does not tell the
// two apart.
bool isChecked(GtkWidget* item)
{
    return GTK_IS_CHECK_MENU_ITEM(item) && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item));
}

// Clicks the middle of the widget, which must be realized to have a window. The allocation is
// relative to that window, so its origin on the root is added: origin (40, 40) and an area at (50,
// 0) of 100 by 20 give (140, 50).
void clickOn(GtkWidget* widget)
{
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
    GtkAllocation area;
    gtk_widget_get_allocation(widget, &area);
    clickAt(x + area.x + area.width / 2, y + area.y + area.height / 2);
}

std::vector<std::string> labels(GtkWidget* shell)
{
    std::vector<std::string> result;
    for (GtkWidget* item : children(shell)) {
        const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
        // A separator is reported as "-", and a missing label as an empty string, since a
        // std::string cannot be built from null.
        result.push_back(GTK_IS_SEPARATOR_MENU_ITEM(item) ? "-" : label ? label : "");
    }
    return result;
}

// A plain top-level window with a vertical box: the menu bar on top, a view below.
struct TestWindow {
    TestWindow()
    {
        window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        box = GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
        GtkWidget* view = gtk_drawing_area_new();
        gtk_widget_set_size_request(view, 320, 200);
        gtk_box_pack_start(box, view, TRUE, TRUE, 0);
        gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(box));
        // Attached when the view is already in the box, so the bar must be put in front of it.
        // This may happen before or after a menu is installed; the first test covers both orders.
        COCOA::attachMenuBar(window, box);
    }
    ~TestWindow() { gtk_widget_destroy(GTK_WIDGET(window)); }

    void showFocused()
    {
        gtk_window_move(window, 40, 40);
        gtk_widget_show_all(GTK_WIDGET(window));
        // The X server rejects a request to focus a window that is not viewable, so the window has
        // to be mapped first.
        ASSERT_TRUE(pumpUntil([this] { return gtk_widget_get_mapped(GTK_WIDGET(window)); }));
        // There is no window manager to give the focus.
        XSetInputFocus(xDisplay(), GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(window))), RevertToParent,
                       CurrentTime);
        // Focus arrives as an event; key input sent before it is handled would not reach this
        // window.
        ASSERT_TRUE(pumpUntil([this] { return gtk_window_has_toplevel_focus(window); }));
    }
    // Clicks the bar's title at index; its menu once it shows, else null.
    GtkWidget* openMenu(size_t index) const
    {
        // Needs an installed menu and a shown window: bar() is null without the first, and the
        // click needs a realized title.
        GtkWidget* title = children(bar())[index];
        GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(title));
        clickOn(title);
        return pumpUntil([menu] { return gtk_widget_get_mapped(menu); }) ? menu : nullptr;
    }
    // The menu bar, which must be the box's first child.
    GtkWidget* bar() const
    {
        const std::vector<GtkWidget*> content = children(GTK_WIDGET(box));
        // Anything else in first place, such as the view alone, gives null, which is how the tests
        // see that there is no bar.
        return !content.empty() && GTK_IS_MENU_BAR(content[0]) ? content[0] : nullptr;
    }

    GtkWindow* window;
    GtkBox* box;
};

// Each test starts with an application attached to the module and a menu bar that is filled but
// not yet installed; the test itself calls setMenu when it wants the bar to appear.
class MenuBarGuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs DISPLAY"; }

    MenuBarGuiTest()
    {
        m_module.attachApplication(m_app);
        m_bar.create();
        HPopupMenu help;
        help.create();
        help.insertCommandAt(-1, "Visit the Knowledge Base", kKnowledgeBase, 0, eModifierCommand | 'K');
        help.insertCommandAt(-1, "Visit us on the web", kWeb, 0, eModifierCommand | eModifierShift | 'W');
        // Help is added at the end and lands at index 1, because the application menu takes index
        // 0; the tests rely on that index. The "&" does not show in the title.
        m_bar.insertSubMenuAt(-1, "&Help", help);
    }

    TestModule m_module;
    MenuRecordingApp* m_app = new MenuRecordingApp;
    HMenuBar m_bar;
};

TEST_F(MenuBarGuiTest, EveryWindowShowsTheInstalledMenuAboveItsView)
{
    TestWindow earlier;
    // No menu is installed yet, so the window has no bar; setMenu must add one to this window
    // afterwards.
    EXPECT_EQ(nullptr, earlier.bar());
    m_app->setMenu(m_bar);
    TestWindow later;
    for (TestWindow* window : {&earlier, &later}) {
        GtkWidget* bar = window->bar();
        ASSERT_NE(nullptr, bar);
        const std::vector<std::string> top = labels(bar);
        ASSERT_EQ(2u, top.size());
        EXPECT_EQ("Help", top[1]);
        const std::vector<GtkWidget*> menus = children(bar);
        const std::vector<std::string> application = labels(gtk_menu_item_get_submenu(GTK_MENU_ITEM(menus[0])));
        // The application's name is not written into the test: the first title supplies it, and
        // the About and Quit items must repeat it.
        EXPECT_EQ("About " + top[0], application.front());
        EXPECT_EQ("Quit " + top[0], application.back());
        GtkWidget* help = gtk_menu_item_get_submenu(GTK_MENU_ITEM(menus[1]));
        EXPECT_EQ((std::vector<std::string>{"Visit the Knowledge Base", "Visit us on the web"}), labels(help));
        guint key = 0;
        GdkModifierType modifiers{};
        gtk_accel_label_get_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(children(help)[1]))), &key, &modifiers);
        // The shortcut was given as 'W' with Command and Shift. GTK holds the lower-case key with
        // Shift as a modifier, and Command appears as Control.
        EXPECT_EQ(GDK_KEY_w, key);
        EXPECT_EQ(GDK_CONTROL_MASK | GDK_SHIFT_MASK, modifiers);
    }
}

TEST_F(MenuBarGuiTest, OpeningHelpValidatesItsItemsAndChoosingOneRunsIt)
{
    m_app->setMenu(m_bar);
    // The recording application will refuse this command when it is validated, so its item must be
    // greyed out once the menu opens.
    m_app->refused = kKnowledgeBase;
    TestWindow window;
    window.showFocused();
    GtkWidget* help = window.openMenu(1);
    ASSERT_TRUE(help);
    // Compares the whole list, so Help must be reported as opened exactly once, and no other menu
    // with it.
    EXPECT_EQ(std::vector<const COCOA::Menu*>{m_bar.getPlatformMenu()->getItems()[1]->getSubmenu().get()}, m_app->opened);
    const std::vector<GtkWidget*> items = children(help);
    EXPECT_FALSE(gtk_widget_get_sensitive(items[0]));
    EXPECT_TRUE(gtk_widget_get_sensitive(items[1]));

    clickOn(items[1]);
    ASSERT_TRUE(pumpUntil([this] { return !m_app->commands.empty(); }));
    // Leaves time for a second run of the command, which the comparison of the whole list below
    // would then catch.
    pumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(std::vector<int>{kWeb}, m_app->commands);
    // Choosing a command leaves its check mark to the command.
    EXPECT_TRUE(GTK_IS_CHECK_MENU_ITEM(items[1]));
    EXPECT_FALSE(isChecked(items[1]));
}

TEST_F(MenuBarGuiTest, ItemsInsertedOrCheckedAfterInstallingShowAtOnceInEveryWindow)
{
    constexpr int kShowLog = 40010;
    constexpr int kVerbose = 40011;
    m_app->setMenu(m_bar);
    TestWindow first;
    TestWindow second;
    // Wraps the submenu that is already installed instead of a new one, so what is inserted here
    // must reach windows that already show it.
    HMenu help(m_bar.getPlatformMenu()->getItems()[1]->getSubmenu());
    help.insertCommandAt(-1, "Show Log", kShowLog, 0, 0);
    HPopupMenu tools;
    tools.create();
    tools.insertCommandAt(-1, "Verbose", kVerbose, HMenu::eItemChecked, 0);
    // Index 1 puts Tools between the application menu and Help, which moves to index 2; the checks
    // below use the new positions.
    m_bar.insertSubMenuAt(1, "&Tools", tools);
    COCOA::MenuItem& showLog = *help.getPlatformMenu()->itemWithTag(kShowLog);
    // Checked through the platform item after the windows exist, whereas Verbose was inserted
    // already checked: the two ways to get a mark.
    showLog.setChecked(true);
    for (TestWindow* window : {&first, &second}) {
        const std::vector<GtkWidget*> menus = children(window->bar());
        ASSERT_EQ(3u, menus.size());
        EXPECT_EQ("Tools", labels(window->bar())[1]);
        GtkWidget* toolsMenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(menus[1]));
        ASSERT_NE(nullptr, toolsMenu);
        EXPECT_TRUE(isChecked(children(toolsMenu)[0]));
        GtkWidget* helpMenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(menus[2]));
        EXPECT_EQ((std::vector<std::string>{"Visit the Knowledge Base", "Visit us on the web", "Show Log"}),
                  labels(helpMenu));
        EXPECT_TRUE(isChecked(children(helpMenu)[2]));
        EXPECT_FALSE(isChecked(children(helpMenu)[0]));
    }
    // The mark must also go away in both windows, not only appear.
    showLog.setChecked(false);
    for (TestWindow* window : {&first, &second})
        EXPECT_FALSE(isChecked(children(gtk_menu_item_get_submenu(GTK_MENU_ITEM(children(window->bar())[2])))[2]));
    EXPECT_TRUE(m_app->commands.empty()) << "showing a mark is not choosing the item";
}

TEST_F(MenuBarGuiTest, OnlyACheckedCommandShowsAMark)
{
    m_app->setMenu(m_bar);
    m_bar.getPlatformMenu()->getItems()[1]->getSubmenu()->itemWithTag(kWeb)->setChecked(true);
    TestWindow window;
    window.showFocused();
    GtkWidget* help = window.openMenu(1);
    ASSERT_TRUE(help);
    // A mapped menu need not be painted yet, and the test is about to read its pixels from the
    // screen.
    pumpFor(std::chrono::milliseconds(200));
    // Left of each label, where a mark goes: one colour for the unchecked item, more for the checked.
    ZQ::Testing::XTestDriver x;
    ASSERT_TRUE(x.isOpen());
    // Counts the distinct colours in the strip left of an item's label. The strip is inset by 2
    // pixels on each side to keep clear of the edges: with the row at x 0, the label at x 30 and a
    // height of 24, it is 26 by 20 pixels.
    const auto colours = [&x](GtkWidget* item) {
        int left = 0;
        int top = 0;
        gdk_window_get_origin(gtk_widget_get_window(item), &left, &top);
        GtkAllocation row;
        GtkAllocation label;
        gtk_widget_get_allocation(item, &row);
        gtk_widget_get_allocation(gtk_bin_get_child(GTK_BIN(item)), &label);
        std::vector<uint32_t> pixels = x.readPixels(left + row.x + 2, top + row.y + 2, label.x - row.x - 4, row.height - 4);
        // std::unique only removes neighbouring duplicates, so the pixels are sorted first; the
        // length of what remains is the number of colours.
        std::sort(pixels.begin(), pixels.end());
        return size_t(std::unique(pixels.begin(), pixels.end()) - pixels.begin());
    };
    const std::vector<GtkWidget*> items = children(help);
    EXPECT_EQ(1u, colours(items[0]));
    EXPECT_LT(1u, colours(items[1]));
    // Closes the menu before the window is destroyed, since an open GTK menu holds a grab on
    // keyboard and pointer.
    pressKeys({XK_Escape});
    EXPECT_TRUE(pumpUntil([help] { return !gtk_widget_get_mapped(help); }));
}

TEST_F(MenuBarGuiTest, ShortcutRunsItsCommandOnceUnlessValidationRefuses)
{
    m_app->setMenu(m_bar);
    TestWindow window;
    window.showFocused();
    // No menu has been opened, so the command can only come from the shortcut.
    pressKeys({XK_Control_L, XK_k});
    ASSERT_TRUE(pumpUntil([this] { return !m_app->commands.empty(); }));
    pumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(std::vector<int>{kKnowledgeBase}, m_app->commands);

    // Refused: nothing runs; the following allowed shortcut shows the key was seen.
    m_app->commands.clear();
    // The same shortcut as before, now refused, so the difference lies in the validation alone.
    m_app->refused = kKnowledgeBase;
    pressKeys({XK_Control_L, XK_k});
    pressKeys({XK_Control_L, XK_Shift_L, XK_w});
    // Keys are handled in the order sent, so once the second shortcut has run, the first has been
    // dealt with. This avoids judging a refusal by silence alone.
    ASSERT_TRUE(pumpUntil([this] { return !m_app->commands.empty(); }));
    pumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(std::vector<int>{kWeb}, m_app->commands);
}

} // namespace
