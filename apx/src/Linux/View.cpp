// GTK's signals of the view and of its top-level window, turned into event codes. Any send may
// end the window, its implementation and the view's state, so every handler looks them up again
// after each send instead of keeping them.

#include "Linux/View.h"

#include "Linux/InputTranslator.h"
#include "Linux/PointerWarp.h"
#include "Linux/WindowImplBase.h"
#include "Linux/WindowMenuBar.h"
#include "Menu/MenuCommands.h"
#include "zq/apx/AppModule.h"
#include "zq/apx/Application.h"
#include "zq/apx/DragDropManager.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/EventRecords.h"
#include "zq/apx/Keys.h"
#include "zq/apx/TextInputBase.h"
#include "zq/apx/WindowBase.h"

#include <string>

namespace ZQ::APX::COCOA {

namespace OBJC = ZQ::FND::OBJC;

// Stays 0 until its factory has made the class; createWithImplAndSize returns null as long as it
// is 0.
OBJC::Class View::theClass = 0;
std::set<int> View::s_setLastCommands;
OBJC::Class WindowClasses::s_window = 0;
OBJC::Class WindowClasses::s_panel = 0;
OBJC::Class WindowClasses::s_overlayPanel = 0;

namespace {

// The slots are found by these names at run time, so makeClasses must add each of them to the
// class before any view is created.
constexpr const char* kImplVar = "pImpl";
constexpr const char* kTextStateVar = "pTextInputState";
constexpr const char* kViewInputVar = "pViewInput";

// The factories live as long as the process: a factory that goes forgets its class.
OBJC::ClassFactory s_viewFactory(View::theClass);
OBJC::ClassFactory s_windowFactory(WindowClasses::s_window);
OBJC::ClassFactory s_panelFactory(WindowClasses::s_panel);
OBJC::ClassFactory s_overlayPanelFactory(WindowClasses::s_overlayPanel);

bool makeClasses()
{
    if (s_viewFactory.generateUniqueClass("ZQCocoaView", "GtkDrawingArea")) {
        for (const char* name : {kImplVar, "pEvent", "pEventMonitor", kTextStateVar, kViewInputVar})
            s_viewFactory.addMemberVar(name, sizeof(void*), 3, "^v");
        s_viewFactory.doRegister();
    }
    if (s_windowFactory.generateUniqueClass("ZQCocoaWindow", "GtkWindow"))
        s_windowFactory.doRegister();
    if (s_panelFactory.generateUniqueClass("ZQCocoaPanel", "GtkWindow"))
        s_panelFactory.doRegister();
    if (s_overlayPanelFactory.generateUniqueClass("ZQOverlayPanel", "GtkWindow"))
        s_overlayPanelFactory.doRegister();
    return true;
}
// Runs during static initialization. It has to stay below the factories, because objects of one
// source file are initialized in the order of their definitions and makeClasses uses all four.
const bool s_classesMade = makeClasses();

// The key-down bookkeeping of one view, which the input method's callbacks share.
struct TextInputState {
    TextInputState() = default;
    // The state owns its copy of the event, so a copied state would free the same event twice.
    TextInputState(const TextInputState&) = delete;
    TextInputState& operator=(const TextInputState&) = delete;
    ~TextInputState() { setCurrentEvent(nullptr); }
    // Keeps a copy of the key-down being handled; null lets it go.
    void setCurrentEvent(const GdkEventKey* event)
    {
        if (m_currentEvent)
            gdk_event_free(m_currentEvent);
        // GDK owns the event passed to a signal handler only for the length of the call. The copy
        // lets the accelerator dispatch read the key later in the same key-down.
        m_currentEvent = event ? gdk_event_copy(reinterpret_cast<const GdkEvent*>(event)) : nullptr;
    }

    GdkEvent* m_currentEvent = nullptr;
    uint32_t m_nLastKey = 0; // with modifier bits, of the last key-down or key-up
    bool m_bShortcutHandled = false;
    bool m_bTextHandled = false; // the input method's last commit or composing text was handled
    // Above zero while onKeyPress runs for this view; a press that arrives then, from a main loop
    // run inside a handler, is left alone.
    int m_nNesting = 0;
    GtkIMContext* m_pInputMethod = nullptr;
    std::string m_preedit; // the input method's composing text
};

// What one view keeps of its pointer, keys and frame between events.
struct ViewInput {
    explicit ViewInput(InputTranslator::tClickSettings settings) : translator(settings) {}

    InputTranslator translator;
    // False means that there is no earlier position to measure from, so the next motion reports a
    // delta of zero.
    bool haveLastRoot = false;
    double lastRootX = 0;
    double lastRootY = 0;
    // G_MININT stands for "no position seen yet" and lets onConfigure tell the first placement
    // from a move.
    int frameX = G_MININT;
    int frameY = G_MININT;
};

WindowImplBase* implOf(GtkWidget* view)
{
    return static_cast<WindowImplBase*>(OBJC::getIvarPtr(view, kImplVar));
}

TextInputState* textStateOf(GtkWidget* view)
{
    return static_cast<TextInputState*>(OBJC::getIvarPtr(view, kTextStateVar));
}

ViewInput* inputOf(GtkWidget* view)
{
    return static_cast<ViewInput*>(OBJC::getIvarPtr(view, kViewInputVar));
}

// The single way from the signal handlers to the implementation. It looks the implementation up on
// each call, so in a row of sends the later ones simply return false once an earlier one has
// detached it.
bool send(GtkWidget* view, unsigned code, EventData* data)
{
    WindowImplBase* impl = implOf(view);
    return impl != nullptr && impl->sendEvent(code, data, isKeyboardEvent(code));
}

InputTranslator::tClickSettings clickSettings(GtkWidget* view)
{
    InputTranslator::tClickSettings settings;
    gint time = 0;
    gint distance = 0;
    g_object_get(gtk_widget_get_settings(view), "gtk-double-click-time", &time, "gtk-double-click-distance",
                 &distance, nullptr);
    settings.timeMs = guint32(time);
    settings.distance = distance;
    return settings;
}

// --- pointer ---

gboolean onButton(GtkWidget* view, GdkEventButton* event, gpointer)
{
    WindowImplBase* impl = implOf(view);
    ViewInput* input = inputOf(view);
    if (impl == nullptr || input == nullptr)
        return FALSE;
    // Focus moves before the event is sent, so the window handles the click with the view already
    // focused. The second press of a double click has an event type of its own and does not get
    // here.
    if (event->type == GDK_BUTTON_PRESS && !gtk_widget_has_focus(view))
        gtk_widget_grab_focus(view);
    // Stored before the send, because the window may start a drag while it handles this very
    // event.
    View::storeDragEvent(view, reinterpret_cast<GdkEvent*>(event), event->x, event->y);
    eMouseButton lastDown = impl->getLastMouseButtonDown();
    std::optional<MouseButtonEventData> record = input->translator.button(*event, lastDown);
    if (!record)
        return FALSE;
    // Written back before the send: the handler sees the new value, and afterwards the
    // implementation may be gone.
    impl->setLastMouseButtonDown(lastDown);
    return send(view, eEventMouseButton, &*record);
}

gboolean onMotion(GtkWidget* view, GdkEventMotion* event, gpointer)
{
    ViewInput* input = inputOf(view);
    if (input == nullptr || implOf(view) == nullptr)
        return FALSE;
    // A motion caused by moving the pointer from code is swallowed and clears the base position.
    // With the last motion at 100 and a warp to 400, a real motion to 405 then gives a delta of 0
    // instead of 305, and the next one to 410 gives 5.
    if (takeWarpMotion(int(event->x_root), int(event->y_root))) {
        input->haveLastRoot = false;
        return TRUE;
    }
    View::storeDragEvent(view, reinterpret_cast<GdkEvent*>(event), event->x, event->y);
    const MouseEventData record = InputTranslator::pointer(event->x, event->y, event->state);
    const double dx = input->haveLastRoot ? event->x_root - input->lastRootX : 0;
    const double dy = input->haveLastRoot ? event->y_root - input->lastRootY : 0;
    // The base moves on before anything is sent, since a send may free the input record. The
    // deltas use root coordinates, which do not shift when the window itself moves.
    input->haveLastRoot = true;
    input->lastRootX = event->x_root;
    input->lastRootY = event->y_root;
    // In relative mode the window gets two events for one motion: first the delta, whose answer is
    // ignored, then the ordinary move or drag, whose answer decides whether GTK sees the motion as
    // handled.
    if (implOf(view)->isRelativeMouseMode()) {
        MouseRelativeMoveEventData relative;
        static_cast<MouseEventData&>(relative) = record;
        relative.dx = dx;
        relative.dy = dy;
        send(view, eEventMouseRelativeMove, &relative);
    }
    const bool dragging = event->state & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK);
    MouseEventData move = record;
    return send(view, dragging ? eEventMouseDrag : eEventMouseMove, &move);
}

gboolean onCrossing(GtkWidget* view, GdkEventCrossing* event, gpointer)
{
    // A drag started here grabs the pointer: its crossings are the drag's, not the window's.
    if (event->mode == GDK_CROSSING_GTK_GRAB || event->mode == GDK_CROSSING_GTK_UNGRAB ||
        DragDropManager::isDragInProgress())
        return FALSE;
    if (event->type == GDK_ENTER_NOTIFY) {
        // The cursor of the window is shown again wherever the pointer comes in.
        if (WindowImplBase* impl = implOf(view); impl && impl->getCurrentCursor())
            gdk_window_set_cursor(event->window, static_cast<GdkCursor*>(impl->getCurrentCursor()));
    }
    MouseEventData record = InputTranslator::pointer(event->x, event->y, event->state);
    return send(view, event->type == GDK_ENTER_NOTIFY ? eEventMouseEnter : eEventMouseLeave, &record);
}

gboolean onScroll(GtkWidget* view, GdkEventScroll* event, gpointer)
{
    bool handled = false;
    // One GTK event can yield several wheel records. The send stands left of the `||` so that
    // every record goes out even after an earlier one was handled.
    for (MouseWheelEventData& record : InputTranslator::scroll(*event))
        handled = send(view, eEventMouseWheel, &record) || handled;
    return handled;
}

// --- keyboard and text ---

struct NestingGuard {
    // Needs a live text state, which onKeyPress has checked. The destructor looks it up again
    // because the view may have lost it during the key's handling.
    explicit NestingGuard(GtkWidget* view) : m_view(view) { ++textStateOf(view)->m_nNesting; }
    ~NestingGuard()
    {
        if (TextInputState* state = textStateOf(m_view))
            --state->m_nNesting;
    }
    GtkWidget* m_view;
};

void iconifyApplicationWindows()
{
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next)
        if (gtk_widget_get_visible(GTK_WIDGET(item->data)))
            gtk_window_iconify(GTK_WINDOW(item->data));
    // The list belongs to the caller but the windows in it do not, so only the list is freed.
    g_list_free(windows);
}

// A host of target kind 1 gives the key's accelerator command to the menu, else to the
// application; a command already being dispatched so counts as handled without a second round.
bool dispatchAcceleratorCommand(GtkWidget* view, bool repeat)
{
    TextInputState* state = textStateOf(view);
    WindowImplBase* impl = implOf(view);
    Application* application = Application::getApplication();
    // A repeated key does not fire its command again, and without a stored key-down there is no
    // event to offer to the menu.
    if (AppTarget::instance() != 1 || impl == nullptr || state->m_currentEvent == nullptr || repeat ||
        application == nullptr)
        return false;
    const int command = application->getAcceleratorManager().getCommand(state->m_nLastKey);
    if (command <= 0 || command == DETAIL::kCommandQuit)
        return false;
    // A command enters the set for the length of its dispatch. If handling command 42 leads back
    // here with the same key, the insert fails and the inner call reports it as handled, which
    // ends the recursion.
    if (!View::s_setLastCommands.insert(command).second)
        return true;
    // The menu comes first; the command event is sent only if the menu did not take the key, so
    // one key press does not run the command twice.
    bool handled = impl->getWindow() && performKeyEquivalent(impl->getWindow(), state->m_currentEvent->key);
    if (!handled) {
        CommandEventData record;
        record.command = command;
        handled = impl->sendEvent(eEventCommand, &record, true);
    }
    // The set is static, so this is valid even if the dispatch destroyed the view. Without it the
    // command would count as handled from then on and never run again from a key.
    View::s_setLastCommands.erase(command);
    return handled;
}

// The window commands of Command with A, H, M and W, after the input method saw the key.
bool handleShortcut(GtkWidget* view, bool repeat)
{
    TextInputState* state = textStateOf(view);
    if (state == nullptr)
        return false;
    if (state->m_bShortcutHandled)
        return true;
    if (dispatchAcceleratorCommand(view, repeat)) {
        if ((state = textStateOf(view)) != nullptr)
            state->m_bShortcutHandled = true;
        return true;
    }
    // The view lost its state during the dispatch. The key counts as handled, so that the caller
    // touches nothing more of it.
    if ((state = textStateOf(view)) == nullptr)
        return true;
    WindowImplBase* impl = implOf(view);
    if (impl == nullptr || impl->getWindow() == nullptr || !(state->m_nLastKey & eModifierCommand))
        return false;
    // The modifier bits are masked off, so Command with W and Command with Shift and W both reach
    // 'W'; a case that cares about Shift tests for it itself, as 'H' does.
    switch (state->m_nLastKey & eKeyMask) {
    case 'A':
        // Composing text is dropped before the selection changes, so the input method does not go
        // on composing in text that is now selected.
        gtk_im_context_reset(state->m_pInputMethod);
        if (TextInputBase* client = impl->getOwner().getTextInput())
            client->selectAll();
        break;
    case 'H':
        // X11 has no hiding of an application: its windows go to the task bar. Hiding the other
        // applications is not ours to do.
        if (state->m_nLastKey & eModifierShift)
            return false;
        iconifyApplicationWindows();
        break;
    case 'M':
        gtk_window_iconify(impl->getWindow());
        break;
    case 'W':
        // As the close button does: the close query decides, after this key is done.
        gtk_window_close(impl->getWindow());
        break;
    default:
        return false;
    }
    state->m_bShortcutHandled = true;
    return true;
}

// Answers false whatever the window says, so GTK goes on with the modifier key. Callers must have
// checked that the view still has its input record.
bool sendModifiers(GtkWidget* view, const GdkEventKey& event)
{
    ModifiersChangedEventData record;
    record.modifiers = inputOf(view)->translator.modifiersAfter(event);
    record.platformKeyCode = event.hardware_keycode;
    send(view, eEventModifiersChanged, &record);
    return false;
}

// A key passes up to three stations: the window as a key-down, the input method, then the
// shortcuts. The first to handle it ends the way. Modifier keys leave before the nesting test, so
// their changes are reported even during another key's handling.
gboolean onKeyPress(GtkWidget* view, GdkEventKey* event, gpointer)
{
    TextInputState* state = textStateOf(view);
    ViewInput* input = inputOf(view);
    if (state == nullptr || input == nullptr)
        return FALSE;
    if (InputTranslator::isModifierKey(event->keyval))
        return sendModifiers(view, *event);
    if (state->m_nNesting > 0)
        return FALSE;
    NestingGuard guard(view);
    // The event and m_nLastKey must be set before the first send, since the shortcut code and the
    // input method's callbacks work from this state and not from parameters.
    state->setCurrentEvent(event);
    if (implOf(view) == nullptr)
        return FALSE;
    KeyEventData record = input->translator.keyDown(*event);
    state->m_nLastKey = record.key;
    if ((record.key & eKeyMask) != 0 || record.scanCode != 0) {
        // While text is being composed the key skips the window and goes straight to the input
        // method. Otherwise Return or an arrow meant for the composition would also act in the
        // window.
        if (state->m_preedit.empty() && send(view, eEventKeyDown, &record))
            return TRUE;
        if ((state = textStateOf(view)) == nullptr)
            return TRUE;
        // Cleared right before the filter call, whose callbacks onCommit and onPreeditChanged set
        // it. What counts is whether the window handled the text, not the filter's return value: a
        // commit that the window refuses still lets the shortcuts have the key.
        state->m_bTextHandled = false;
        gtk_im_context_filter_keypress(state->m_pInputMethod, event);
        if ((state = textStateOf(view)) == nullptr)
            return TRUE;
        if (state->m_bTextHandled || handleShortcut(view, !record.first)) {
            // The flag holds for one key press only; left set, it would make handleShortcut
            // swallow the next key unseen.
            if ((state = textStateOf(view)) != nullptr)
                state->m_bShortcutHandled = false;
            return TRUE;
        }
        return FALSE;
    }
    // Reached when the translator gave neither a key nor a scan code. The key found by its
    // hardware code goes to the window alone; the input method and the shortcuts do not see it.
    if (event->hardware_keycode > 255)
        return FALSE;
    record.key = DETAIL::Keys::macOSToAPX(event->hardware_keycode, record.scanCode);
    state->m_nLastKey = record.key;
    if (record.key == 0 && record.scanCode == 0)
        return FALSE;
    return send(view, eEventKeyDown, &record);
}

gboolean onKeyRelease(GtkWidget* view, GdkEventKey* event, gpointer)
{
    TextInputState* state = textStateOf(view);
    ViewInput* input = inputOf(view);
    if (state == nullptr || input == nullptr)
        return FALSE;
    if (InputTranslator::isModifierKey(event->keyval))
        return sendModifiers(view, *event);
    // The bookkeeping of the key-down ends here, before the test for an implementation, so a
    // detached view does not keep a stale event or key either.
    state->setCurrentEvent(nullptr);
    state->m_nLastKey = 0;
    state->m_bShortcutHandled = false;
    state->m_bTextHandled = false;
    if (implOf(view) == nullptr)
        return FALSE;
    KeyEventData record = input->translator.keyUp(*event);
    if ((record.key & eKeyMask) == 0 && record.scanCode == 0) {
        if (event->hardware_keycode > 255)
            return FALSE;
        record.key = DETAIL::Keys::macOSToAPX(event->hardware_keycode, record.scanCode);
        if (record.key == 0 && record.scanCode == 0)
            return FALSE;
    }
    return send(view, eEventKeyUp, &record);
}

// The input method's signals carry the context, so the view comes in as user data. An empty commit
// returns early and leaves m_bTextHandled as it was.
void onCommit(GtkIMContext*, const gchar* text, gpointer data)
{
    auto* view = static_cast<GtkWidget*>(data);
    if (text == nullptr || text[0] == '\0' || implOf(view) == nullptr)
        return;
    TextInsertedEventData record;
    record.text = text;
    const bool handled = send(view, eEventTextInserted, &record);
    if (TextInputState* state = textStateOf(view))
        state->m_bTextHandled = handled;
}

void onPreeditChanged(GtkIMContext* context, gpointer data)
{
    auto* view = static_cast<GtkWidget*>(data);
    gchar* text = nullptr;
    gint caret = 0;
    // GTK counts the caret in characters, not bytes: behind a single "é" it is 1, though the UTF-8
    // text has two bytes.
    gtk_im_context_get_preedit_string(context, &text, nullptr, &caret);
    MarkedTextEventData record;
    record.text = text ? text : "";
    record.caret = caret;
    g_free(text);
    // Stored before the send, so that a key arriving from then on is judged by the new text. An
    // empty text ends the composition and is sent like any other, which lets the window remove
    // what it showed.
    if (TextInputState* state = textStateOf(view))
        state->m_preedit = record.text;
    const bool handled = send(view, eEventMarkedText, &record);
    if (TextInputState* state = textStateOf(view))
        state->m_bTextHandled = handled;
}

gboolean onFocusChange(GtkWidget* view, GdkEventFocus* event, gpointer)
{
    TextInputState* state = textStateOf(view);
    ViewInput* input = inputOf(view);
    if (state == nullptr || input == nullptr)
        return FALSE;
    if (event->in) {
        gtk_im_context_focus_in(state->m_pInputMethod);
    } else {
        gtk_im_context_focus_out(state->m_pInputMethod);
        // Keys released while another window has the focus are not reported here; without this
        // they would still count as held when the focus returns.
        input->translator.forgetKeys();
    }
    return FALSE;
}

// --- drawing and geometry ---

gboolean onDraw(GtkWidget* view, cairo_t* context, gpointer)
{
    WindowImplBase* impl = implOf(view);
    if (impl == nullptr)
        return FALSE;
    // The cairo context is valid only during this signal, so the device context is attached for
    // the one paint and detached after it, provided that the implementation survived the send.
    DeviceContext* target = impl->attachDCTo(context);
    Application* application = Application::getApplication();
    const bool highResolution = application != nullptr && application->isHighResolution();
    // On a display with scale 2 the window paints with factor 2 if the application is high
    // resolution, else with 1.
    target->setBackingScaleFactor(highResolution ? impl->getBackingScaleFactor() : 1.0f);
    PaintEventData record;
    record.deviceContext = target;
    send(view, eEventWindowPaint, &record);
    if (WindowImplBase* still = implOf(view))
        still->detachDC();
    return TRUE;
}

void onSizeAllocate(GtkWidget* view, GdkRectangle*, gpointer)
{
    if (WindowImplBase* impl = implOf(view))
        impl->onAllocated();
}

void onRealize(GtkWidget* view, gpointer)
{
    // A widget has a GdkWindow only from realize to unrealize. The input method gets it here and
    // loses it in onUnrealize, and a cursor chosen earlier can only now take effect.
    if (TextInputState* state = textStateOf(view))
        gtk_im_context_set_client_window(state->m_pInputMethod, gtk_widget_get_window(view));
    if (WindowImplBase* impl = implOf(view))
        gdk_window_set_cursor(gtk_widget_get_window(view), static_cast<GdkCursor*>(impl->getCurrentCursor()));
}

void onUnrealize(GtkWidget* view, gpointer)
{
    if (TextInputState* state = textStateOf(view))
        gtk_im_context_set_client_window(state->m_pInputMethod, nullptr);
}

// GTK may emit "destroy" more than once for a widget. The slots are emptied on the first run, so a
// second one deletes null and returns.
void onViewGone(GtkWidget* view, gpointer)
{
    View::forgetDragView(view);
    delete inputOf(view);
    OBJC::setIvarPtr(view, kViewInputVar, nullptr);
    TextInputState* state = textStateOf(view);
    // Emptied before the state is torn down, so a handler that runs meanwhile finds no state
    // instead of a half-freed one.
    OBJC::setIvarPtr(view, kTextStateVar, nullptr);
    if (state == nullptr)
        return;
    // Someone else may still hold a reference to the input method; once disconnected it cannot
    // call back with a view that is gone.
    g_signal_handlers_disconnect_by_data(state->m_pInputMethod, view);
    g_object_unref(state->m_pInputMethod);
    delete state;
}

// --- the top-level window ---

gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* view = static_cast<GtkWidget*>(data);
    if (implOf(view) == nullptr)
        return FALSE;
    QueryEventData query;
    send(view, eEventWindowCloseQuery, &query);
    // TRUE stops GTK from destroying the window, so a refused query keeps it open. A view without
    // an implementation has nobody to ask and lets the window close.
    return !query.allow;
}

// Shared by all windows: a destroy signal that arrives while another is being handled is ignored
// by onWindowGone.
int s_nClosing = 0;

void onWindowGone(GtkWidget* window, gpointer data)
{
    auto* view = static_cast<GtkWidget*>(data);
    if (s_nClosing > 0 || implOf(view) == nullptr)
        return;
    ++s_nClosing;
    detachMenuBar(GTK_WINDOW(window));
    send(view, eEventWindowDestroyed, nullptr);
    // The event may already have ended the implementation, hence the new lookup. The view is
    // detached before onViewDestroyed, so nothing can reach the implementation through it even if
    // that call deletes it.
    if (WindowImplBase* impl = implOf(view)) {
        View::detachImpl(view);
        impl->onViewDestroyed();
    }
    --s_nClosing;
}

void onActiveChanged(GObject* window, GParamSpec*, gpointer data)
{
    auto* view = static_cast<GtkWidget*>(data);
    if (gtk_window_is_active(GTK_WINDOW(window))) {
        send(view, eEventWindowBecameMain, nullptr);
        send(view, eEventWindowBecameKey, nullptr);
        return;
    }
    send(view, eEventWindowResignedMain, nullptr);
    send(view, eEventWindowFocusLost, nullptr);
    send(view, eEventWindowDeactivated, nullptr);
}

gboolean onConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data)
{
    auto* view = static_cast<GtkWidget*>(data);
    ViewInput* input = inputOf(view);
    // GTK also sends this signal when only the size changes. After a first placement at (10, 20),
    // which is just recorded, a resize at (10, 20) sends nothing and a change to (30, 20) sends
    // one move.
    if (input == nullptr || (event->x == input->frameX && event->y == input->frameY))
        return FALSE;
    const bool first = input->frameX == G_MININT;
    input->frameX = event->x;
    input->frameY = event->y;
    if (!first)
        send(view, eEventWindowMoved, nullptr);
    return FALSE;
}

gboolean onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data)
{
    if (WindowImplBase* impl = implOf(static_cast<GtkWidget*>(data)))
        impl->onWindowStateChanged(event->new_window_state);
    return FALSE;
}

} // namespace

GtkWidget* View::createWithImplAndSize(WindowImplBase* impl, int width, int height)
{
    if (!s_classesMade || theClass == 0)
        return nullptr;
    auto* view = static_cast<GtkWidget*>(OBJC::createObject(theClass));
    if (view == nullptr)
        return nullptr;
    auto* state = new TextInputState;
    state->m_pInputMethod = gtk_im_multicontext_new();
    // All three slots are filled before any signal is connected, because the handlers read them
    // from the first signal on.
    OBJC::setIvarPtr(view, kImplVar, impl);
    OBJC::setIvarPtr(view, kTextStateVar, state);
    // The double-click time and distance are read once, when the view is created.
    OBJC::setIvarPtr(view, kViewInputVar, new ViewInput(clickSettings(view)));
    // A drawing area takes neither the focus nor pointer and key events by default; without this
    // call and the event mask below most of the handlers would stay silent.
    gtk_widget_set_can_focus(view, TRUE);
    gtk_widget_add_events(view, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                    GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK |
                                    GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                    GDK_FOCUS_CHANGE_MASK);
    gtk_widget_set_size_request(view, width, height);
    g_signal_connect(view, "button-press-event", G_CALLBACK(onButton), nullptr);
    g_signal_connect(view, "button-release-event", G_CALLBACK(onButton), nullptr);
    g_signal_connect(view, "motion-notify-event", G_CALLBACK(onMotion), nullptr);
    g_signal_connect(view, "enter-notify-event", G_CALLBACK(onCrossing), nullptr);
    g_signal_connect(view, "leave-notify-event", G_CALLBACK(onCrossing), nullptr);
    g_signal_connect(view, "scroll-event", G_CALLBACK(onScroll), nullptr);
    g_signal_connect(view, "key-press-event", G_CALLBACK(onKeyPress), nullptr);
    g_signal_connect(view, "key-release-event", G_CALLBACK(onKeyRelease), nullptr);
    g_signal_connect(view, "focus-in-event", G_CALLBACK(onFocusChange), nullptr);
    g_signal_connect(view, "focus-out-event", G_CALLBACK(onFocusChange), nullptr);
    g_signal_connect(view, "draw", G_CALLBACK(onDraw), nullptr);
    g_signal_connect(view, "size-allocate", G_CALLBACK(onSizeAllocate), nullptr);
    g_signal_connect(view, "realize", G_CALLBACK(onRealize), nullptr);
    g_signal_connect(view, "unrealize", G_CALLBACK(onUnrealize), nullptr);
    g_signal_connect(view, "destroy", G_CALLBACK(onViewGone), nullptr);
    connectDragDrop(view);
    g_signal_connect(state->m_pInputMethod, "commit", G_CALLBACK(onCommit), view);
    g_signal_connect(state->m_pInputMethod, "preedit-changed", G_CALLBACK(onPreeditChanged), view);
    return view;
}

// The handlers get the view as their data and reach the implementation through it, so detachImpl
// silences the window's signals along with the view's own.
void View::connectWindow(GtkWidget* view, GtkWindow* window)
{
    g_signal_connect(window, "delete-event", G_CALLBACK(onDeleteEvent), view);
    g_signal_connect(window, "destroy", G_CALLBACK(onWindowGone), view);
    g_signal_connect(window, "notify::is-active", G_CALLBACK(onActiveChanged), view);
    g_signal_connect(window, "configure-event", G_CALLBACK(onConfigure), view);
    g_signal_connect(window, "window-state-event", G_CALLBACK(onWindowState), view);
    gtk_window_set_focus(window, view);
}

// Only the link to the implementation goes. The text state and the input record stay until the
// view's "destroy" signal, so handlers may still use them.
void View::detachImpl(GtkWidget* view)
{
    OBJC::setIvarPtr(view, kImplVar, nullptr);
}

WindowImplBase* View::getImpl(GtkWidget* view)
{
    return implOf(view);
}

void View::dropPendingMouseDelta(GtkWidget* view)
{
    ViewInput* input = inputOf(view);
    if (input == nullptr)
        return;
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(view)));
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // The base becomes the pointer's present place. If the last motion was seen at 100 and the
    // pointer is now at 130, a motion to 132 reports 2 and not 32.
    input->haveLastRoot = true;
    input->lastRootX = x;
    input->lastRootY = y;
}

void View::resetInputMethod(GtkWidget* view)
{
    if (TextInputState* state = textStateOf(view))
        gtk_im_context_reset(state->m_pInputMethod);
}

} // namespace ZQ::APX::COCOA
