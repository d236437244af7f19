// The pane's event routing: hit testing, hover and pressed widgets, the toolkit's mouse codes and
// the key chains.

#include "zq/apx/EventCodes.h"
#include "zq/wdg/Pane.h"
#include "zq/wdg/Widget.h"
#include "zq/wdg/WidgetEventCodes.h"

#include <algorithm>
#include <limits>

namespace ZQ::WDG {

using namespace ZQ::APX;
using ZQ::FND::Point;

namespace {

using Located = std::pair<bool, std::shared_ptr<Widget>>;

// Missing any one of these flags excludes a widget together with its whole subtree from the hit
// test.
constexpr uint64_t kTakesPartInHitTest = Widget::eFlagActive | Widget::eFlagParentActive |
                                         Widget::eFlagVisible | Widget::eFlagEnabled |
                                         Widget::eFlagParentEnabled;
constexpr uint64_t kEnabled = Widget::eFlagEnabled | Widget::eFlagParentEnabled;
// Key receivers need the role flag and must be enabled themselves as well as through their
// parents.
constexpr uint64_t kTakesInputKeys = Widget::eFlagInputHolder | kEnabled;
constexpr uint64_t kTakesFocusKeys = Widget::eFlagFocusable | kEnabled;

bool hasAll(const Widget& w, uint64_t bits)
{
    return (w.getFlags() & bits) == bits;
}

// Handlers may take a widget out of the tree; a delivery keeps its receiver alive.
std::shared_ptr<Widget> keep(Widget* w)
{
    return w ? w->weak_from_this().lock() : nullptr;
}

// Converts pane coordinates to the widget's own: (50, 40) becomes (20, 30) for a widget at (30,
// 10). Without a widget the position stays in pane coordinates.
Point relativeTo(const Point& position, const Widget* w)
{
    return w ? Point(position.x - w->getAbsolutePos().x, position.y - w->getAbsolutePos().y) : position;
}

// Gives a copy of the event, moved into the receiver's coordinates, to the receiver. The drag
// source sees the toolkit's codes and the leave first and may keep them from the widget.
template <class Record> void deliver(Pane& pane, Widget& receiver, uint32_t code, const Record& event)
{
    const std::shared_ptr<Widget> alive = keep(&receiver);
    // Works on a copy because the caller may send the same record to another widget, which needs
    // the original pane position.
    Record local = event;
    local.position = relativeTo(event.position, &receiver);
    if ((code >= eWidgetMousePressed || code == eEventMouseLeave) &&
        receiver.handleDragDropSourceMouse(code, &local, &pane) != 0)
        return;
    receiver.onMouse(code, &local);
}

// The topmost widget under the record's position that takes part in hit tests, and whether a
// widget on the way filtered the record (`filter` asks it).
template <class Record, class Filter>
Located locateTarget(const std::shared_ptr<Widget>& w, Record* event, const Filter& filter)
{
    if (!hasAll(*w, kTakesPartInHitTest))
        return {false, nullptr};
    const bool inside = w->getClipRect().contains(event->position);
    // The filter is asked before the inside test, so a widget can claim a pointer that lies
    // outside its clip rectangle. Parents are asked before their children.
    if (filter(*w, inside))
        return {true, w};
    // Children are not searched when the pointer is outside the parent, even where they reach
    // beyond it.
    if (!inside)
        return {false, nullptr};
    w->clearZOrderCache();
    // A copy, since the filters called during the descent may change the children. It is walked
    // from the highest z-index down, and the first hit wins.
    const Widget::Children byZIndex = w->getChildrenByZIndex();
    for (auto it = byZIndex.rbegin(); it != byZIndex.rend(); ++it) {
        Located hit = locateTarget(*it, event, filter);
        if (hit.second)
            return hit;
    }
    // No child was hit, so the widget itself is the target, unfiltered.
    return {false, w};
}

// Overlays first, the last added on top, then the root.
template <class Record, class Filter>
Located locateAmong(const std::vector<std::shared_ptr<Widget>>& overlays, const std::shared_ptr<Widget>& root,
                    Record* event, const Filter& filter)
{
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
        Located hit = locateTarget(*it, event, filter);
        if (hit.second)
            return hit;
    }
    if (root)
        return locateTarget(root, event, filter);
    return {false, nullptr};
}

} // namespace

bool Pane::onEvent(uint32_t code, EventData* data)
{
    if (isPointerEvent(code))
        return onMouse(code, static_cast<MouseEventData*>(data));
    // Every keyboard and text code takes the key route with its own record; receivers check the code.
    if (isKeyboardEvent(code))
        return onKey(code, static_cast<KeyEventData*>(data));
    return false;
}

std::pair<bool, std::shared_ptr<Widget>> Pane::filterMouseEventAndLocateTarget(uint32_t code,
                                                                               MouseEventData* event) const
{
    // The overlay list is copied because a filter may run widget code that adds or removes
    // overlays.
    return locateAmong(std::vector<std::shared_ptr<Widget>>(m_overlays), m_root, event,
                       [&](Widget& w, bool inside) { return w.filterMouseEvent(inside, code, event); });
}

std::pair<bool, std::shared_ptr<Widget>>
Pane::filterDragDropRequestEventAndLocateTarget(uint32_t code, DragDropRequestEventData* request) const
{
    return locateAmong(
        std::vector<std::shared_ptr<Widget>>(m_overlays), m_root, request,
        [&](Widget& w, bool inside) { return w.filterDragDropRequestEvent(inside, code, request); });
}

// Returns true whenever there is a root, whether or not a widget used the event.
bool Pane::onMouse(uint32_t code, MouseEventData* event)
{
    if (!m_root)
        return false;
    // Stored in pane coordinates for the release records, which are built from it later.
    m_lastPointerPosition = event->position;
    // A pointer that has left the pane has no target, so no filter is asked either.
    const Located located =
        code == eEventMouseLeave ? Located() : filterMouseEventAndLocateTarget(code, event);
    const std::shared_ptr<Widget>& target = located.second;
    // A filtered event counts as the pointer leaving: the hover is cleared and nothing else is
    // sent. While a widget is pressed its capture outranks the filter, so drags and releases still
    // reach it.
    if (!m_pressed && located.first) {
        leave(event->position, event->modifiers);
        return true;
    }
    switch (code) {
    case eEventMouseButton: {
        auto* button = static_cast<MouseButtonEventData*>(event);
        if (button->state == eMouseButtonReleased)
            onMouseButtonReleasedEvent(target, button);
        else if (button->state == eMouseButtonPressed || button->state == eMouseButtonDoubleClick)
            onMouseButtonPressedEvent(button, target);
        break;
    }
    case eEventMouseDrag:
        onMouseDragged(event, target);
        break;
    case eEventMouseMove:
        checkMouseLeaveEnter(target, event->position, event->modifiers);
        // The leave and enter handlers just run may have changed the hover, so the move goes to
        // the current m_hover and not to the target found earlier.
        if (m_hover)
            deliver(*this, *m_hover, eEventMouseMove, *event);
        break;
    case eEventMouseWheel:
        onMouseWheel(static_cast<MouseWheelEventData*>(event), target);
        break;
    case eEventMouseEnter:
        // Only the hover changes here; the next move finds that it differs from m_entered and
        // sends the enter event.
        setOver(target);
        break;
    case eEventMouseLeave:
        leave(event->position, event->modifiers);
        break;
    case eEventMouseRelativeMove:
        // Sent without converting the position and without asking the drag source, unlike the
        // other deliveries.
        if (const std::shared_ptr<Widget> hover = keep(m_hover))
            hover->onMouse(eEventMouseRelativeMove, event);
        break;
    default:
        break;
    }
    return true;
}

void Pane::leave(const Point& position, uint32_t modifiers)
{
    // A null target clears the hover and sends the leave event to the widget entered last.
    checkMouseLeaveEnter(nullptr, position, modifiers);
    m_doubleClick = false;
}

// Updates the pointer and requests repaints but sends no events. A newly hovered widget is
// repainted only if it is hoverable and enabled, the old one if it is hoverable.
void Pane::setOver(const std::shared_ptr<Widget>& widget)
{
    if (widget.get() == m_hover)
        return;
    if (m_hover && (m_hover->getFlags() & Widget::eFlagHoverable))
        m_hover->setInvalid(0);
    m_hover = widget.get();
    if (m_hover && hasAll(*m_hover, Widget::eFlagHoverable | kEnabled))
        m_hover->setInvalid(0);
}

void Pane::setDown(const std::shared_ptr<Widget>& widget)
{
    if (m_pressed)
        m_pressed->setInvalid(0);
    m_pressed = widget.get();
    if (m_pressed)
        m_pressed->setInvalid(0);
}

// m_hover follows the pointer, while m_entered is the widget last told so. If a drag moved the
// hover from A to B, the next move over B finds them different: A gets the leave and B the enter.
void Pane::checkMouseLeaveEnter(const std::shared_ptr<Widget>& target, const Point& position,
                                uint32_t modifiers)
{
    setOver(target);
    if (m_hover == m_entered)
        return;
    MouseEventData event;
    event.position = position;
    event.modifiers = modifiers;
    if (m_entered)
        deliver(*this, *m_entered, eEventMouseLeave, event);
    // Read again after the leave was delivered, since its handler may have removed the hovered
    // widget, which sets m_hover to null.
    m_entered = m_hover;
    if (m_entered)
        deliver(*this, *m_entered, eEventMouseEnter, event);
}

void Pane::onMouseButtonPressedEvent(MouseButtonEventData* event, const std::shared_ptr<Widget>& target)
{
    const uint32_t button = event->button;
    // Button 0 and numbers beyond the array are ignored, which also keeps the index below in
    // range; with five entries, 1 to 4 are accepted.
    if (!target || !target->isEnabled() || button == 0 || button >= m_pressedButtons.size())
        return;
    // Only the first press moves focus and input and picks the capturing widget. Clearing the
    // array drops buttons left over from an earlier press.
    if (!m_pressed) {
        focusNearestFocusable(target.get());
        if (m_focus)
            setKeyFocus();
        setInput(target);
        setDown(target);
        m_pressedButtons.fill(false);
    }
    m_pressedButtons[button] = true;
    setOver(target);
    // While a widget is pressed it captures every further press.
    if (m_pressed)
        deliver(*this, *m_pressed, widgetMouseCode(eWidgetMousePressed, button), *event);
    m_doubleClick = false;
    // A double click sends the pressed code first and then its own. The flag is set after both, so
    // the following release sends no clicked code.
    if (event->state == eMouseButtonDoubleClick && m_pressed) {
        deliver(*this, *m_pressed, widgetMouseCode(eWidgetMouseDoubleClicked, button), *event);
        m_doubleClick = true;
    }
}

void Pane::onMouseButtonReleasedEvent(const std::shared_ptr<Widget>& target, MouseButtonEventData* event)
{
    if (!m_pressed && !target) {
        m_doubleClick = false;
        m_pressedButtons.fill(false);
        return;
    }
    // The pressed widget gets the release wherever the pointer is; without one it goes to the
    // target.
    Widget* receiver = m_pressed ? m_pressed : target.get();
    const std::shared_ptr<Widget> alive = keep(receiver);
    setOver(target);
    // A release of any button releases every held one.
    const std::array<bool, 5> held = m_pressedButtons;
    // Walks the copy because handlers may change the member. With buttons 1 and 2 held, releasing
    // either sends the released code for 1 and then for 2.
    for (uint32_t k = 0; k < held.size(); ++k) {
        if (!held[k])
            continue;
        MouseButtonEventData release = *event;
        release.position = m_lastPointerPosition;
        release.button = static_cast<eMouseButton>(k);
        release.state = eMouseButtonReleased;
        deliver(*this, *receiver, widgetMouseCode(eWidgetMouseReleased, k), release);
        // A click needs the pointer still over the pressed widget. If the released handler removed
        // that widget, m_pressed is null and no longer equals the receiver, so no click follows.
        if (m_hover == m_pressed && m_pressed == receiver && !m_doubleClick)
            deliver(*this, *receiver, widgetMouseCode(eWidgetMouseClicked, k), release);
    }
    m_doubleClick = false;
    // Tested again because a handler may have cleared it.
    if (m_pressed) {
        m_pressed->setInvalid(0);
        m_pressed = nullptr;
    }
    m_pressedButtons.fill(false);
}

void Pane::onMouseDragged(MouseEventData* event, const std::shared_ptr<Widget>& target)
{
    const auto held = std::find(m_pressedButtons.begin(), m_pressedButtons.end(), true);
    const bool anyHeld = held != m_pressedButtons.end();
    // The lowest held button names the drag. With none held this equals the array size, so it is
    // used only under anyHeld.
    const auto button = static_cast<uint32_t>(held - m_pressedButtons.begin());
    if (m_pressed) {
        // Off the pressed widget the drag still goes to it, but the hover follows the pointer only
        // if its flag allows that.
        if (target.get() != m_pressed) {
            m_pressed->setInvalid(0);
            if (m_pressed->getFlags() & Widget::eFlagHoverFollowsPress)
                setOver(target);
        }
        if (anyHeld)
            deliver(*this, *m_pressed, widgetMouseCode(eWidgetMouseDragged, button), *event);
    } else if (anyHeld && target) {
        // Reached when buttons are held without a captured widget, for instance after the pressed
        // widget was removed: the drag goes to whatever is under the pointer.
        setOver(target);
        deliver(*this, *target, widgetMouseCode(eWidgetMouseDragged, button), *event);
    }
}

void Pane::onMouseWheel(MouseWheelEventData* event, const std::shared_ptr<Widget>& target)
{
    // Wheel events are dropped while a widget is pressed.
    if (!target || m_pressed)
        return;
    MouseWheelEventData wheel;
    wheel.position = relativeTo(event->position, target.get());
    wheel.modifiers = event->modifiers;
    // Widgets scroll the other way round from the platform's delta.
    const int64_t delta = -int64_t(event->delta) / MouseWheelEventData::getDeltaUnit();
    // The sign is turned in 64 bits because the lowest 32-bit value has no positive counterpart;
    // with a unit of 1 it would give 2147483648, which is cut to the maximum. The division drops
    // fractions: with a unit of 10, -25 gives 2.
    wheel.delta = int32_t(std::min<int64_t>(delta, std::numeric_limits<int32_t>::max()));
    wheel.axis = event->axis;
    target->onWheel(&wheel);
}

bool Pane::onKey(uint32_t code, KeyEventData* event)
{
    const auto route = [&](Widget* from, uint64_t bits) {
        // Climbs from the start widget until a handler returns true, passing over widgets that
        // lack a required flag.
        for (std::shared_ptr<Widget> w = keep(from); w; w = keep(w->getParent()))
            if (hasAll(*w, bits) && w->onKey(code, event))
                return true;
        return false;
    };
    // The focus chain runs only if the input chain refused the key, and m_focus is read after
    // those handlers have run. A widget on both chains can be asked twice.
    return route(m_input, kTakesInputKeys) || route(m_focus, kTakesFocusKeys);
}

} // namespace ZQ::WDG
