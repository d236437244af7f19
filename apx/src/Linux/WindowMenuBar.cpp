// The main menu on GTK: every window gets its own widgets built from the one menu model, and
// items inserted or checked later are put into every window's widgets at once. Items validate
// (1201) each time their menu shows and again before their key shortcut fires, so a disabled
// command never runs from either.

#include "Linux/WindowMenuBar.h"

#include "Menu/CocoaMenu.h"
#include "Menu/CocoaMenuItem.h"
#include "Menu/PlatformMenuBar.h"
#include "zq/apx/Keys.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ZQ::APX::COCOA {

namespace {

// One entry per attached window, made by attachMenuBar and erased by detachMenuBar. The window,
// box and bar pointers own nothing; accelerators holds a reference that build or detachMenuBar
// gives back.
struct tWindowBar {
    GtkWindow* window;
    GtkBox* box;
    // Null while no main menu is set, so walkers skip the entry.
    GtkWidget* bar;
    // Replaced with the bar on each build, yet present even without a menu: performKeyEquivalent
    // and detachMenuBar use it unchecked.
    GtkAccelGroup* accelerators;
};

std::vector<tWindowBar>& windowBars()
{
    static std::vector<tWindowBar> s_bars;
    return s_bars;
}

std::shared_ptr<Menu>& mainMenuSlot()
{
    static std::shared_ptr<Menu> s_menu;
    return s_menu;
}

// Item widgets carry their MenuItem under kItemKey; the bar and each submenu shell carry their
// Menu under kMenuKey. modelOf casts blindly, so a key must always go with the same type.
const char* const kItemKey = "zq-menu-item";
const char* const kMenuKey = "zq-menu";

template <typename T> void deleteShared(gpointer data)
{
    delete static_cast<std::shared_ptr<T>*>(data);
}

template <typename T> void attachModel(GtkWidget* widget, const char* key, const std::shared_ptr<T>& model)
{
    // The widget gets its own shared_ptr on the heap, which keeps the model alive as long as the
    // widget and is freed by GObject through deleteShared.
    g_object_set_data_full(G_OBJECT(widget), key, new std::shared_ptr<T>(model), &deleteShared<T>);
}

template <typename T> T* modelOf(GtkWidget* widget, const char* key)
{
    auto* model = static_cast<std::shared_ptr<T>*>(g_object_get_data(G_OBJECT(widget), key));
    return model ? model->get() : nullptr;
}

// Special keys come first, then function keys, then keypad digits, and whatever is left goes
// through its Unicode value. The fifth unit from eUnitF1 gives GDK_KEY_F1 + 4, which is F5; '7'
// gives GDK_KEY_KP_7 with numericPad set and the plain digit key without it; 'S' gives the key
// value of 's'.
guint keyvalOf(char16_t character, bool numericPad)
{
    switch (character) {
    case 0x1B: return GDK_KEY_Escape;
    case 0x08: return GDK_KEY_BackSpace;
    case 0x09: return GDK_KEY_Tab;
    case 0x0D: return numericPad ? GDK_KEY_KP_Enter : GDK_KEY_Return;
    case DETAIL::eUnitInsert: return GDK_KEY_Insert;
    case DETAIL::eUnitDelete: return GDK_KEY_Delete;
    case DETAIL::eUnitHome: return GDK_KEY_Home;
    case DETAIL::eUnitEnd: return GDK_KEY_End;
    case DETAIL::eUnitPageUp: return GDK_KEY_Page_Up;
    case DETAIL::eUnitPageDown: return GDK_KEY_Page_Down;
    case DETAIL::eUnitUp: return GDK_KEY_Up;
    case DETAIL::eUnitDown: return GDK_KEY_Down;
    case DETAIL::eUnitLeft: return GDK_KEY_Left;
    case DETAIL::eUnitRight: return GDK_KEY_Right;
    case DETAIL::eUnitClear: return GDK_KEY_Clear;
    default: break;
    }
    if (character >= DETAIL::eUnitF1 && character < DETAIL::eUnitF1 + 12)
        return GDK_KEY_F1 + (character - DETAIL::eUnitF1);
    if (numericPad && character >= '0' && character <= '9')
        return GDK_KEY_KP_0 + (character - '0');
    // Accelerators match the lower-case key value with Shift as a modifier.
    return gdk_keyval_to_lower(gdk_unicode_to_keyval(character));
}

// The framework's Command is GDK's Control, Option is Alt and Control is Super.
GdkModifierType modifiersOf(uint32_t mask)
{
    // The keypad and function-key bits have no GDK modifier and are dropped here; keyvalOf already
    // expresses the keypad in the key value.
    unsigned modifiers = 0;
    if (mask & DETAIL::eMaskCommand)
        modifiers |= GDK_CONTROL_MASK;
    if (mask & DETAIL::eMaskShift)
        modifiers |= GDK_SHIFT_MASK;
    if (mask & DETAIL::eMaskOption)
        modifiers |= GDK_MOD1_MASK;
    if (mask & DETAIL::eMaskControl)
        modifiers |= GDK_SUPER_MASK;
    return GdkModifierType(modifiers);
}

// Runs the item directly instead of activating its widget, so no check mark is flipped on the way.
// It has to validate by itself, because a widget's sensitivity is only refreshed when its menu
// shows.
gboolean onShortcut(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer data)
{
    MenuItem* item = static_cast<std::shared_ptr<MenuItem>*>(data)->get();
    if (!item->validateMenuItem())
        return FALSE; // the key goes on to the window
    item->onItemClicked();
    return TRUE;
}

// Declared ahead because showCheck blocks this handler by its address, while the handler itself
// calls showCheck.
void onItemActivated(GtkMenuItem* widget, gpointer);

// Sets the widget's mark without it counting as a choice (GTK activates a check item whose mark
// is set).
void showCheck(GtkWidget* widget, bool checked)
{
    GtkCheckMenuItem* check = GTK_CHECK_MENU_ITEM(widget);
    if (bool(gtk_check_menu_item_get_active(check)) == checked)
        return;
    // Blocking matches both function and data, so the null data here must equal the null data
    // given to g_signal_connect in makeItemWidget.
    g_signal_handlers_block_by_func(widget, gpointer(&onItemActivated), nullptr);
    gtk_check_menu_item_set_active(check, checked);
    g_signal_handlers_unblock_by_func(widget, gpointer(&onItemActivated), nullptr);
}

void onItemActivated(GtkMenuItem* widget, gpointer)
{
    MenuItem* item = modelOf<MenuItem>(GTK_WIDGET(widget), kItemKey);
    if (!item)
        return;
    // GTK has flipped the mark; it is the command's to change.
    showCheck(GTK_WIDGET(widget), item->isChecked());
    // Comes after the mark is put back, so that a command calling setChecked starts from a widget
    // that agrees with the model. Choosing an unchecked item goes on (GTK), off (showCheck), and
    // on again only if the command checks it.
    item->onItemClicked();
}

void validateChildren(GtkWidget* gtkMenu)
{
    // The list is the caller's to free, but the widgets in it still belong to the menu.
    GList* children = gtk_container_get_children(GTK_CONTAINER(gtkMenu));
    for (GList* child = children; child; child = child->next) {
        MenuItem* item = modelOf<MenuItem>(GTK_WIDGET(child->data), kItemKey);
        if (item && !item->isSeparator())
            gtk_widget_set_sensitive(GTK_WIDGET(child->data), item->validateMenuItem());
    }
    g_list_free(children);
}

// The handlers of menuWillOpen run first because they may insert items: showInsertedItem puts
// those into this shell at once, and validateChildren then covers them too.
void onMenuShown(GtkWidget* gtkMenu, gpointer)
{
    if (Menu* menu = modelOf<Menu>(gtkMenu, kMenuKey))
        menu->menuWillOpen();
    validateChildren(gtkMenu);
}

void addShortcut(GtkWidget* widget, const std::shared_ptr<MenuItem>& item, GtkAccelGroup* accelerators)
{
    const DETAIL::tKeyEquivalent& key = item->getKeyEquivalent();
    if (key.character == 0)
        return;
    const guint keyval = keyvalOf(key.character, key.modifierMask & DETAIL::eMaskNumericPad);
    const GdkModifierType modifiers = modifiersOf(key.modifierMask);
    // This only draws the shortcut beside the title; the connection to the accelerator group below
    // is what makes the key work.
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(widget))), keyval, modifiers);
    // The closure owns its own reference to the item, released when the closure is finalised, so a
    // shortcut never outlives its model.
    GClosure* closure = g_cclosure_new(G_CALLBACK(onShortcut), new std::shared_ptr<MenuItem>(item),
                                       [](gpointer data, GClosure*) { deleteShared<MenuItem>(data); });
    gtk_accel_group_connect(accelerators, keyval, modifiers, GtkAccelFlags(0), closure);
}

// Every command may carry a check mark, so every command is a GTK check item; like the platform
// menus this mirrors, it shows no empty box while unchecked.
const char* const kCommandClass = "zq-menu-command";

void hideUncheckedBoxes()
{
    // The style provider applies to the whole screen, so one is enough for all windows; without
    // the flag each command widget would add another.
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    const std::string css = std::string(".") + kCommandClass +
                            " check:not(:checked) { border-color: transparent; background-image: none;"
                            " background-color: transparent; }";
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen's style machinery keeps its own reference.
    g_object_unref(provider);
}

// Declared ahead because items and shells build each other recursively through submenus.
void fillShell(GtkMenuShell* shell, const Menu& menu, GtkAccelGroup* accelerators);

// Returns a new widget for one window; the same item gets a separate widget in each bar. The shell
// it is put into takes ownership.
GtkWidget* makeItemWidget(const std::shared_ptr<MenuItem>& item, GtkAccelGroup* accelerators)
{
    GtkWidget* widget;
    if (item->isSeparator()) {
        widget = gtk_separator_menu_item_new();
    } else if (const std::shared_ptr<Menu>& submenu = item->getSubmenu()) {
        widget = gtk_menu_item_new_with_label(item->getTitle().c_str());
        GtkWidget* gtkSubmenu = gtk_menu_new();
        attachModel(gtkSubmenu, kMenuKey, submenu);
        fillShell(GTK_MENU_SHELL(gtkSubmenu), *submenu, accelerators);
        g_signal_connect(gtkSubmenu, "show", G_CALLBACK(onMenuShown), nullptr);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), gtkSubmenu);
    } else {
        hideUncheckedBoxes();
        widget = gtk_check_menu_item_new_with_label(item->getTitle().c_str());
        gtk_style_context_add_class(gtk_widget_get_style_context(widget), kCommandClass);
        // Set before the handler is connected, because setting the mark emits "activate" and would
        // otherwise run the command while the menu is being built.
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), item->isChecked());
        g_signal_connect(widget, "activate", G_CALLBACK(onItemActivated), nullptr);
        // The last known state, shown until the menu opens and validates the item.
        gtk_widget_set_sensitive(widget, item->isEnabled());
        addShortcut(widget, item, accelerators);
    }
    attachModel(widget, kItemKey, item);
    return widget;
}

// Adds exactly one widget per item, separators included, so a model index is also the widget's
// position; showInsertedItem relies on that.
void fillShell(GtkMenuShell* shell, const Menu& menu, GtkAccelGroup* accelerators)
{
    for (const std::shared_ptr<MenuItem>& item : menu.getItems())
        gtk_menu_shell_append(shell, makeItemWidget(item, accelerators));
}

// Visits the shell, its items and, through their submenus, everything below.
template <typename Visit> void walkShell(GtkWidget* shell, const Visit& visit)
{
    // Visited before its children are listed, so an item that the visitor inserts into this shell
    // is walked as well.
    visit(shell);
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* child = children; child; child = child->next) {
        GtkWidget* widget = GTK_WIDGET(child->data);
        visit(widget);
        if (GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget)))
            walkShell(submenu, visit);
    }
    g_list_free(children);
}

// Every widget of every window's bar, with the bar's entry.
template <typename Visit> void walkEveryBar(const Visit& visit)
{
    // The loop runs over the live vector, so a visitor must not attach or detach windows.
    for (tWindowBar& entry : windowBars())
        if (entry.bar)
            walkShell(entry.bar, [&](GtkWidget* widget) { visit(entry, widget); });
}

// Throws away the window's old bar and shortcuts and makes both afresh from the main menu. The
// whole accelerator group is replaced, which drops every old shortcut at once.
void build(tWindowBar& entry)
{
    if (entry.bar)
        gtk_widget_destroy(entry.bar);
    entry.bar = nullptr;
    if (entry.accelerators) {
        gtk_window_remove_accel_group(entry.window, entry.accelerators);
        g_object_unref(entry.accelerators);
    }
    entry.accelerators = gtk_accel_group_new();
    gtk_window_add_accel_group(entry.window, entry.accelerators);
    const std::shared_ptr<Menu>& menu = mainMenuSlot();
    if (!menu)
        return;
    entry.bar = gtk_menu_bar_new();
    attachModel(entry.bar, kMenuKey, menu);
    fillShell(GTK_MENU_SHELL(entry.bar), *menu, entry.accelerators);
    gtk_box_pack_start(entry.box, entry.bar, FALSE, FALSE, 0);
    // The box may already hold the view, and packing appends after it, so the bar is moved to the
    // top.
    gtk_box_reorder_child(entry.box, entry.bar, 0);
    gtk_widget_show_all(entry.bar);
}

void onWindowDestroyed(GtkWidget* window, gpointer)
{
    detachMenuBar(GTK_WINDOW(window));
}

} // namespace

// A window already listed is left alone; a second entry would give it two bars and two accelerator
// groups.
void attachMenuBar(GtkWindow* window, GtkBox* contentBox)
{
    std::vector<tWindowBar>& bars = windowBars();
    if (std::any_of(bars.begin(), bars.end(), [window](const tWindowBar& e) { return e.window == window; }))
        return;
    bars.push_back({window, contentBox, nullptr, nullptr});
    build(bars.back());
    g_signal_connect(window, "destroy", G_CALLBACK(onWindowDestroyed), nullptr);
}

// Called from the window's "destroy" signal or directly; an unknown window is ignored. The bar
// widget is left to the window's box.
void detachMenuBar(GtkWindow* window)
{
    std::vector<tWindowBar>& bars = windowBars();
    const auto found = std::find_if(bars.begin(), bars.end(), [window](const tWindowBar& e) { return e.window == window; });
    if (found == bars.end())
        return;
    // After a direct call, the later destruction of the window has nothing left to do here.
    g_signal_handlers_disconnect_by_func(window, gpointer(&onWindowDestroyed), nullptr);
    gtk_window_remove_accel_group(window, found->accelerators);
    g_object_unref(found->accelerators);
    bars.erase(found);
}

bool performKeyEquivalent(GtkWindow* window, const GdkEventKey& event)
{
    const auto found = std::find_if(windowBars().begin(), windowBars().end(),
                                    [window](const tWindowBar& e) { return e.window == window; });
    if (found == windowBars().end())
        return false;
    // Matched as the shortcuts were made: the lower-case key value, Shift as a modifier.
    const guint keyval = gdk_keyval_to_lower(event.keyval);
    // Drops state bits such as Caps Lock and held mouse buttons, which would keep the shortcut
    // from matching. Control+Shift+S arrives as 'S' and is looked up as 's' with Control and
    // Shift.
    const GdkModifierType modifiers = GdkModifierType(event.state & gtk_accelerator_get_default_mod_mask());
    gchar* name = gtk_accelerator_name(keyval, modifiers);
    // The group finds its closures by the quark of the accelerator's name, so the name must be
    // made from the same key value and modifiers that are passed on.
    const GQuark path = g_quark_from_string(name);
    g_free(name);
    return gtk_accel_group_activate(found->accelerators, path, G_OBJECT(window), keyval, modifiers);
}

void setMainMenu(std::shared_ptr<Menu> menu)
{
    // Stored before the loop because build reads the menu from the slot.
    mainMenuSlot() = std::move(menu);
    for (tWindowBar& entry : windowBars())
        build(entry);
}

const std::shared_ptr<Menu>& getMainMenu()
{
    return mainMenuSlot();
}

// The index must be that of an item already in the menu. A menu that no bar shows matches nothing.
// With two windows, an item inserted at 2 gets two widgets, each at position 2 and each with its
// shortcut in its own window's group.
void showInsertedItem(const Menu& menu, size_t index)
{
    const std::shared_ptr<MenuItem>& item = menu.getItems()[index];
    walkEveryBar([&](const tWindowBar& entry, GtkWidget* widget) {
        if (GTK_IS_MENU_SHELL(widget) && modelOf<Menu>(widget, kMenuKey) == &menu) {
            GtkWidget* itemWidget = makeItemWidget(item, entry.accelerators);
            gtk_menu_shell_insert(GTK_MENU_SHELL(widget), itemWidget, gint(index));
            gtk_widget_show_all(itemWidget);
        }
    });
}

void showCheckMark(const MenuItem& item)
{
    walkEveryBar([&](const tWindowBar&, GtkWidget* widget) {
        if (GTK_IS_CHECK_MENU_ITEM(widget) && modelOf<MenuItem>(widget, kItemKey) == &item)
            showCheck(widget, item.isChecked());
    });
}

void hideApplication()
{
    for (const tWindowBar& entry : windowBars())
        gtk_window_iconify(entry.window);
}

} // namespace ZQ::APX::COCOA
