// The message box on a real X display: what it shows, and which button Return and Escape press.

#include "zq/fnd/Message.h"

#include "zq/fnd/Application.h"

#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

using namespace ZQ::FND;

namespace {

// Waits for the message dialog to be mapped, records what it shows, then types the keys
// through XTest. A key is typed again until the dialog has received it (a busy X server may
// not have shown the window yet), and a dialog still open after 15 s is destroyed so that the
// test fails instead of hanging.
struct DialogDriver {
    // The count starts at 0 on the tick that types the key and must reach 5 before the next try,
    // so with ticks of 100 ms a key is repeated after about 600 ms.
    static constexpr int kRetypeTicks = 5;
    // Counts only ticks that find a mapped dialog, so time spent before the box appears is not
    // included.
    static constexpr int kGiveUpTicks = 150;

    std::vector<KeySym> keys;
    std::size_t nextKey = 0;  // keys[0, nextKey) have been received
    int ticksSinceTyped = -1; // -1: keys[nextKey] not typed yet
    int ticks = 0;
    bool seen = false;
    std::string text, secondary;
    std::vector<std::string> labels;
    // This value and the one below are ones the tests do not expect, so a dialog that was never
    // recorded cannot pass their checks.
    GtkMessageType messageType = GTK_MESSAGE_OTHER;
    bool deletable = true;

    // Returns null until a message dialog is mapped, as an unmapped window cannot receive keys.
    // GTK owns the widgets, so only the list itself is freed.
    static GtkWidget* findDialog()
    {
        GList* toplevels = gtk_window_list_toplevels();
        GtkWidget* found = nullptr;
        for (GList* l = toplevels; l; l = l->next) {
            if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data)))
                found = GTK_WIDGET(l->data);
        }
        g_list_free(toplevels);
        return found;
    }

    void record(GtkWidget* dialog)
    {
        gchar* t = nullptr;
        gchar* s = nullptr;
        // The strings come back as new copies that must be freed, and either may be null, which
        // std::string cannot be built from.
        g_object_get(dialog, "text", &t, "secondary-text", &s, "message-type", &messageType, nullptr);
        text = t ? t : "";
        secondary = s ? s : "";
        g_free(t);
        g_free(s);
        deletable = gtk_window_get_deletable(GTK_WINDOW(dialog));
        // The buttons share one box, the parent of any of them.
        GtkWidget* anyButton = nullptr;
        // The button values double as the dialog's response ids, so trying each in turn finds a
        // button whatever the type of box. If none is found, labels stays empty.
        for (int tag = Message::eButtonOK; !anyButton && tag < Message::eButtonNone; ++tag)
            anyButton = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), tag);
        if (!anyButton)
            return;
        GList* buttons = gtk_container_get_children(GTK_CONTAINER(gtk_widget_get_parent(anyButton)));
        for (GList* l = buttons; l; l = l->next) {
            if (GTK_IS_BUTTON(l->data))
                labels.push_back(gtk_button_get_label(GTK_BUTTON(l->data)));
        }
        g_list_free(buttons);
    }

    static void typeKey(GtkWidget* dialog, KeySym key)
    {
        GdkWindow* window = gtk_widget_get_window(dialog);
        Display* display = gdk_x11_display_get_xdisplay(gdk_window_get_display(window));
        int x = 0, y = 0;
        gdk_window_get_origin(window, &x, &y);
        // Moves the pointer to the middle of the dialog first. Without a window manager the X
        // focus usually follows the pointer, and the key would otherwise go to another window.
        XTestFakeMotionEvent(display, -1, x + gdk_window_get_width(window) / 2,
                             y + gdk_window_get_height(window) / 2, 0);
        // XTest sends key codes, not symbols, so the symbol is translated through the server's
        // current keyboard map.
        const KeyCode code = XKeysymToKeycode(display, key);
        XTestFakeKeyEvent(display, code, True, 0);
        XTestFakeKeyEvent(display, code, False, 0);
        // Xlib buffers requests, so without the flush the events might not leave the program yet.
        XFlush(display);
    }

    // Runs before the dialog's own key handling, so a key that closes the box is still counted.
    // Returning FALSE lets the dialog go on to act on it.
    static gboolean received(GtkWidget*, GdkEventKey* event, gpointer self)
    {
        auto* driver = static_cast<DialogDriver*>(self);
        // A late repeat of an earlier key is ignored: once Escape has been counted and Return is
        // next, a second Escape changes nothing.
        if (driver->nextKey < driver->keys.size() && event->keyval == driver->keys[driver->nextKey]) {
            ++driver->nextKey;
            driver->ticksSinceTyped = -1;
        }
        return FALSE;
    }

    // Does one step per call: give up, record, type or wait. It always asks to continue, even
    // after destroying the dialog, because run removes the timer by its id and that id must still
    // exist.
    static gboolean tick(gpointer self)
    {
        auto* driver = static_cast<DialogDriver*>(self);
        GtkWidget* dialog = findDialog();
        if (!dialog)
            return G_SOURCE_CONTINUE;
        if (++driver->ticks > kGiveUpTicks) {
            gtk_widget_destroy(dialog);
            return G_SOURCE_CONTINUE;
        }
        // The key handler is connected on the first sighting and typing begins a tick later, so no
        // key can arrive uncounted.
        if (!driver->seen) {
            driver->seen = true;
            driver->record(dialog);
            g_signal_connect(dialog, "key-press-event", G_CALLBACK(&DialogDriver::received), driver);
            return G_SOURCE_CONTINUE;
        }
        if (driver->nextKey < driver->keys.size() &&
            (driver->ticksSinceTyped < 0 || driver->ticksSinceTyped >= kRetypeTicks)) {
            typeKey(dialog, driver->keys[driver->nextKey]);
            driver->ticksSinceTyped = 0;
        } else if (driver->ticksSinceTyped >= 0) {
            ++driver->ticksSinceTyped;
        }
        return G_SOURCE_CONTINUE;
    }
};

class MessageBoxGuiTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, which could not open a
    // dialog anyway.
    void SetUp() override { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs an X display"; }

    Message::eButton run(DialogDriver& driver, const CharSequence<char>& text, Message::eType type,
                         Message::eButton defaultButton, Message::eIcon icon, const char* title)
    {
        // Message::show blocks until the box closes, and its main loop is what runs this timer.
        // The timer holds a pointer to the driver, so it is removed before the caller's driver
        // goes out of scope.
        const guint source = g_timeout_add(100, &DialogDriver::tick, &driver);
        const Message::eButton pressed = Message::show(text, type, defaultButton, icon, title);
        g_source_remove(source);
        EXPECT_TRUE(driver.seen);
        EXPECT_EQ(driver.nextKey, driver.keys.size()) << "the box closed before it received every key";
        EXPECT_FALSE(driver.deletable);
        return pressed;
    }
};

} // namespace

TEST_F(MessageBoxGuiTest, ReturnPressesTheDefaultButton)
{
    Application::setName("OSKARA T3 UPDATER");
    DialogDriver driver;
    driver.keys = {XK_Return};
    // With a null title the box shows the application name set above. Return must press No
    // although Yes comes first, and having no icon still gives the info message type.
    EXPECT_EQ(run(driver, "An update is running.", Message::eTypeYesNo, Message::eButtonNo,
                  Message::eIconNone, nullptr),
              Message::eButtonNo);
    EXPECT_EQ(driver.text, "OSKARA T3 UPDATER");
    EXPECT_EQ(driver.secondary, "An update is running.");
    EXPECT_EQ(driver.labels, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(driver.messageType, GTK_MESSAGE_INFO);
}

TEST_F(MessageBoxGuiTest, WithoutADefaultReturnPressesTheFirstButton)
{
    DialogDriver driver;
    driver.keys = {XK_Return};
    EXPECT_EQ(run(driver, "Retry?", Message::eTypeAbortRetryIgnore, Message::eButtonNone,
                  Message::eIconWarning, "Disk"),
              Message::eButtonAbort);
    EXPECT_EQ(driver.text, "Disk");
    EXPECT_EQ(driver.labels, (std::vector<std::string>{"Abort", "Retry", "Ignore"}));
    EXPECT_EQ(driver.messageType, GTK_MESSAGE_WARNING);
}

TEST_F(MessageBoxGuiTest, EscapePressesCancelOnlyWhenThereIsOne)
{
    DialogDriver withCancel;
    withCancel.keys = {XK_Escape};
    EXPECT_EQ(
        run(withCancel, "Quit?", Message::eTypeYesNoCancel, Message::eButtonYes, Message::eIconCritical, "Q"),
        Message::eButtonCancel);
    EXPECT_EQ(withCancel.messageType, GTK_MESSAGE_ERROR);

    DialogDriver withoutCancel;
    // Escape must be received but leave the box open. If it closed the box, nextKey would stop at
    // 1 of 2 and the check in run would fail.
    withoutCancel.keys = {XK_Escape, XK_Return};
    EXPECT_EQ(run(withoutCancel, "Done.", Message::eTypeOK, Message::eButtonNone, Message::eIconNone, "Q"),
              Message::eButtonOK);
}

TEST_F(MessageBoxGuiTest, TextIsShownLiterallyAndAsValidUtf8)
{
    DialogDriver driver;
    driver.keys = {XK_Return};
    // The percent signs would show up changed if either text were used as a format string. The
    // stray byte FF is dropped, while the valid pair C3 A9 after it stays.
    EXPECT_EQ(run(driver, "100%s done_\xff\xc3\xa9", Message::eTypeOKCancel, Message::eButtonCancel,
                  Message::eIconInformation, "%d_title"),
              Message::eButtonCancel);
    EXPECT_EQ(driver.text, "%d_title");
    EXPECT_EQ(driver.secondary, "100%s done_\xc3\xa9");
    EXPECT_EQ(driver.labels, (std::vector<std::string>{"OK", "Cancel"}));
}
