#pragma once
// The content view of every window: a GtkDrawingArea subclass made at run time, the one place
// where GTK input reaches the framework. It turns pointer, keyboard, text-input, window and
// drawing signals into event codes for its window implementation ("pImpl").

#include "zq/fnd/ClassFactory.h"

#include <gtk/gtk.h>

#include <set>

namespace ZQ::APX::COCOA {

class WindowImplBase;

class View {
public:
    static ZQ::FND::OBJC::Class theClass; // "ZQCocoaView"

    // A view of the content size for the implementation; null when it cannot be made.
    static GtkWidget* createWithImplAndSize(WindowImplBase* impl, int width, int height);
    // Connects the top-level window's close, destroy, activation and move signals to the view.
    static void connectWindow(GtkWidget* view, GtkWindow* window);
    // The view sends nothing more and passes input on as unhandled.
    static void detachImpl(GtkWidget* view);
    static WindowImplBase* getImpl(GtkWidget* view);
    // Drops the input method's composing text.
    static void resetInputMethod(GtkWidget* view);
    // Relative mouse mode starts: pointer motion from before is not reported as a delta.
    static void dropPendingMouseDelta(GtkWidget* view);

    // The accelerator commands being dispatched from a key, so that one is not dispatched again
    // from within itself.
    static std::set<int> s_setLastCommands;

    // What starting a drag needs: the last pointer event any view saw (a copy of its own, freed
    // when replaced or when its view goes), where it was, and the actions the drag allows.
    struct DragViewData {
        GtkWidget* view = nullptr;
        GdkEvent* event = nullptr;
        double x = 0;
        double y = 0;
        GdkDragAction operations = GdkDragAction(0);
        int32_t effectCount = 0;
    };
    static DragViewData s_theDragViewData;
    // False without a record of a view.
    static bool getDragViewData(DragViewData*& data);
    static void storeDragEvent(GtkWidget* view, const GdkEvent* event, double x, double y);
    // A drop destination for text, file lists and the framework's own type, and a drag source.
    static void connectDragDrop(GtkWidget* view);
    // The view is going: the drag record forgets it.
    static void forgetDragView(GtkWidget* view);
};

// The window classes: "ZQCocoaWindow" for ordinary and utility windows, "ZQCocoaPanel" and
// "ZQOverlayPanel" for panels, all GtkWindow subclasses.
struct WindowClasses {
    static ZQ::FND::OBJC::Class s_window;
    static ZQ::FND::OBJC::Class s_panel;
    static ZQ::FND::OBJC::Class s_overlayPanel;
};

} // namespace ZQ::APX::COCOA
