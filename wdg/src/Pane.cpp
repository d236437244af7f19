/*
 * Keeps one widget tree and a list of overlay widgets, and drives their alignment, painting,
 * focus, input and timers. Requests gather as bits in m_pending; update() runs the alignment
 * passes and then collects the invalid areas, and paint() draws the root with the overlays on top.
 * Hover, press, focus and input are plain pointers that own nothing, so a widget leaving the tree
 * has to go through onWidgetRemoved before it dies.
 */
#include "zq/wdg/Pane.h"

#include "zq/wdg/Canvas.h"
#include "zq/wdg/Widget.h"

#include <algorithm>

namespace ZQ::WDG {

using ZQ::FND::Point;
using ZQ::FND::Rect;
using ZQ::FND::Region;

namespace {

// Bounds the loop for widgets that ask for a new alignment during every pass.
constexpr int kMaxAlignmentPasses = 5;

// The search starts with the widget itself and climbs through its parents; a null start gives
// null.
Widget* nearestWithFlag(Widget* from, uint64_t flag)
{
    for (; from; from = from->getParent())
        if (from->getFlags() & flag)
            return from;
    return nullptr;
}

} // namespace

Pane::Pane() = default;

// Widgets are shared and can outlive the pane, so they are told that it is going away.
Pane::~Pane()
{
    for (auto& overlay : m_overlays)
        overlay->paneDestroyed();
    if (m_root)
        m_root->paneDestroyed();
}

void Pane::setRoot(std::shared_ptr<Widget> root, const std::string& id)
{
    // Overlays can be children of the old tree, so they go while that tree is still attached.
    eraseAllOverlayWidgets();
    // The old root may be held only here; keep it alive until its detach has finished.
    if (std::shared_ptr<Widget> old = std::move(m_root))
        old->setPane(nullptr);
    m_root = std::move(root);
    if (!m_root)
        return;
    m_root->setPane(this);
    // The id is written straight into the field, so rules cached earlier are dropped explicitly
    // before the style sheet is marked as changed.
    m_root->m_id = zq::symbol(id);
    m_root->forgetCachedRules();
    m_root->setSize(m_size);
    m_root->setStyleSheetChanged();
    m_root->setAlign();
    forceAlign();
}

void Pane::setSize(const Point& size)
{
    // An unchanged size returns here, which also leaves the open overlays alone; a real change
    // closes them.
    if (size == m_size)
        return;
    m_size = size;
    if (m_root) {
        m_root->setSize(size);
        m_root->setAlign();
    }
    eraseAllOverlayWidgets();
}

Rect Pane::getOverlayArea() const
{
    return Rect(0, 0, m_size.x, m_size.y);
}

// Takes and clears the pending bits in one exchange, so a request raised while widgets align shows
// up in the next exchange. If pass 1 raises align and repaint and pass 2 raises nothing, the loop
// ends after two passes and returns both bits. Callers make sure that a root exists.
uint32_t Pane::alignmentLoop(const Rect& clip, Region& invalid)
{
    uint32_t p = m_pending.exchange(0);
    if (!(p & ePendingAlign))
        return p;
    for (int pass = 1;; ++pass) {
        m_root->align(*this, clip, invalid);
        if (pass == kMaxAlignmentPasses) {
            m_pending.exchange(0);
            break;
        }
        const uint32_t q = m_pending.exchange(0);
        p |= q;
        if (!(q & ePendingAlign))
            break;
    }
    return p;
}

void Pane::invalidateOverlayArea()
{
    if (m_root)
        m_root->setInvalid(Widget::s_uDefaultInvalidAspects);
}

void Pane::update(Region& invalid)
{
    if (!m_root)
        return;
    const Rect clip = getOverlayArea();
    // Alignment comes first because it can add invalid areas itself and raise the repaint bit
    // tested next.
    const uint32_t pending = alignmentLoop(clip, invalid);
    if (pending & ePendingRepaint) {
        // Copies: collecting may run widget code that changes the overlay list.
        const std::vector<std::shared_ptr<Widget>> overlays = m_overlays;
        for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
            (*it)->collectInvalidRegions(invalid);
        m_root->collectInvalidRegions(invalid);
    }
    invalid.intersect(clip);
}

void Pane::paint(Canvas& canvas, const Region& region, ePaintMode mode)
{
    if (!m_root)
        return;
    m_backingScaleFactor = canvas.getBackingScaleFactor();
    // An empty region asks for the whole root; a root less than one unit wide or high leaves it
    // empty.
    if (!region.isEmpty()) {
        paintRegion(mode, region, canvas);
    } else {
        Region whole;
        const Point& size = m_root->getSize();
        if (size.x >= 1 && size.y >= 1)
            whole.addFast(Rect(0, 0, size.x, size.y));
        paintRegion(mode, whole, canvas);
    }
    // Painting runs widget code that may have taken the root away, hence the second test.
    if (m_root)
        m_root->postPaintAlign();
}

void Pane::paintRegion(ePaintMode mode, const Region& region, Canvas& canvas)
{
    if (!m_root)
        return;
    const Rect& rootClip = m_root->getClipRect();
    if (mode != ePaintOverlays)
        for (Region::const_intersector it(&region, rootClip, Point(0, 0)); !it.isDone(); it.advance())
            canvas.setAreaColor(it.getRect(), 0);
    m_backingScaleFactor = canvas.getBackingScaleFactor();
    if (mode != ePaintOverlays && region.testRect(rootClip) != Region::eOutside)
        m_root->paint(canvas, region);
    if (mode != ePaintRoot) {
        // Painted from a copy in list order, so the last added overlay ends up on top, matching
        // the reverse order used for hit tests.
        const std::vector<std::shared_ptr<Widget>> overlays = m_overlays;
        for (const auto& overlay : overlays)
            if (region.testRect(overlay->getClipRect()) != Region::eOutside)
                overlay->paint(canvas, region);
    }
}

void Pane::forceAlign()
{
    if (!m_root)
        return;
    // The areas collected here are thrown away and the clip is only provisional, so alignment is
    // requested again afterwards for the next update to run with the real area.
    Region scratch;
    alignmentLoop(Rect(0, 0, 100, 100), scratch);
    m_root->setAlign();
}

void Pane::addOverlayWidget(std::shared_ptr<Widget> widget)
{
    if (!widget)
        return;
    // Read before the erase below: adding the only overlay again moves nothing from empty to
    // filled and emits no signal. Adding a present overlay brings it to the top.
    const bool wasEmpty = m_overlays.empty();
    auto it = std::find(m_overlays.begin(), m_overlays.end(), widget);
    if (it != m_overlays.end())
        m_overlays.erase(it);
    m_overlays.push_back(std::move(widget));
    if (wasEmpty)
        m_overlaySignal.emit(true);
}

void Pane::removeOverlayWidget(Widget& widget)
{
    auto it =
        std::find_if(m_overlays.begin(), m_overlays.end(), [&](const auto& o) { return o.get() == &widget; });
    if (it == m_overlays.end())
        return;
    m_overlays.erase(it);
    if (m_overlays.empty())
        m_overlaySignal.emit(false);
}

void Pane::eraseAllOverlayWidgets()
{
    while (!m_overlays.empty()) {
        std::shared_ptr<Widget> first = m_overlays.front();
        if (Widget* parent = first->getParent()) {
            auto& siblings = parent->getChildren();
            parent->eraseChild(std::find(siblings.begin(), siblings.end(), first));
        }
        // Erasing the child may already have removed the overlay from the list. Testing the front
        // again avoids a second removal and still makes every round shorten the list.
        if (!m_overlays.empty() && m_overlays.front() == first)
            removeOverlayWidget(*first);
    }
}

// Returns true only when the focus moved. Finding nothing, or the widget that already has the
// focus, changes nothing.
bool Pane::focusNearestFocusable(Widget* from)
{
    Widget* found = nearestWithFlag(from, Widget::eFlagFocusable);
    if (!found || found == m_focus)
        return false;
    if (m_focus)
        m_focus->setInvalid(0);
    m_previousFocus = m_focus;
    m_focus = found;
    found->setInvalid(0);
    return true;
}

void Pane::setInput(const std::shared_ptr<Widget>& widget)
{
    if (widget.get() == m_input)
        return;
    Widget* candidate = nullptr;
    if (widget) {
        candidate = nearestWithFlag(widget.get(), Widget::eFlagInputHolder);
        // Without an input holder on the way up, the topmost ancestor becomes the candidate; it
        // then fails the flag test below, so the input ends up null.
        if (!candidate)
            for (candidate = widget.get(); candidate->getParent();)
                candidate = candidate->getParent();
    }
    if (candidate == m_input)
        return;
    Widget* old = m_input;
    m_input = candidate && (candidate->getFlags() & Widget::eFlagInputHolder) && candidate->isEnabled()
                  ? candidate
                  : nullptr;
    // The new state is complete before the old holder is told, so its onInput sees the new holder.
    // m_input is read afresh afterwards because that call may change it.
    setModalKeyInput(m_input != nullptr);
    if (old) {
        old->setInvalid(0);
        old->onInput();
    }
    if (m_input) {
        focusNearestFocusable(m_input);
        if (m_focus)
            setKeyFocus();
        m_input->setInvalid(0);
        m_input->onInput();
    }
}

// Clears every pointer the pane holds to the widget. The caller keeps the widget alive throughout,
// since it is still used after the root or overlay reference is dropped.
void Pane::onWidgetRemoved(Widget& w)
{
    if (m_entered == &w)
        m_entered = nullptr;
    if (m_root.get() == &w)
        m_root.reset();
    if (m_hover == &w)
        m_hover = nullptr;
    if (m_pressed == &w) {
        w.setInvalid(0);
        m_pressed = nullptr;
    }
    if (m_previousFocus == &w)
        m_previousFocus = nullptr;
    if (m_focus == &w) {
        // Cleared before the search, so that the leaving widget is neither invalidated nor
        // recorded as the previous focus.
        m_focus = nullptr;
        if (w.getParent() && focusNearestFocusable(w.getParent()))
            setKeyFocus();
    }
    if (m_input == &w)
        m_input = nullptr;
    removeOverlayWidget(w);
    stopTimerEntry(w);
}

void Pane::stopTimerEntry(Widget& widget)
{
    auto it = m_timers.find(&widget);
    // The entry is only zeroed, because executeTimers may be walking the map; a later outermost
    // run erases it. A zero count also keeps that run from touching the widget.
    if (it != m_timers.end())
        it->second = 0;
}

// Each call counts an entry down by one, so a count of 3 fires on the third call. While the widget
// or its parents are inactive the count stands still.
void Pane::executeTimers()
{
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        auto next = std::next(it);
        Widget* widget = it->first;
        const uint64_t running = Widget::eFlagActive | Widget::eFlagParentActive;
        if (it->second != 0 && (widget->getFlags() & running) == running) {
            if (--it->second == 0) {
                ++m_timerDepth;
                widget->onTimer();
                --m_timerDepth;
            }
        }
        // Tested after onTimer, so a handler that sets a new count keeps its entry. Runs nested
        // inside a handler erase nothing, which keeps the outer loop's iterators valid.
        if (it->second == 0 && m_timerDepth < 1)
            m_timers.erase(it);
        it = next;
    }
}

} // namespace ZQ::WDG
