#pragma once
// How widgets tell the style sheets that cached properties of theirs are stale. The style sheet
// manager installs the operations when it starts; until then there is nothing to drop.

namespace ZQ::WDG {

class Pane;
class Widget;

struct WidgetStyleCaches {
    // Drops the widget from the property cache of the pane's sheet (the default sheet without one).
    void (*removeFromPaneSheet)(const Widget& widget, const Pane& pane) = nullptr;
    // Drops the widget from the property cache of every sheet of the manager.
    void (*removeFromAllSheets)(const Widget& widget) = nullptr;
    // Erases the widget's drawing cache.
    void (*eraseDrawingCache)(const Widget& widget) = nullptr;
};

WidgetStyleCaches& widgetStyleCaches();

} // namespace ZQ::WDG
