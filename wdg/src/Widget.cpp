/*
 * Implements a node of the widget tree with its children, geometry, state flags and tie to a Pane.
 * Changes that affect layout are recorded and an alignment is requested; the work follows when
 * align() walks from parents to children and settles visibility, style, clip rectangle and layout
 * in that order. Children are shared, while parent and pane are plain pointers that must be cut
 * when a child leaves. Style caches know widgets by address, so a widget drops out of them when
 * its style name or place in the tree changes and when it is destroyed.
 */
#include "zq/wdg/Widget.h"

#include "zq/fnd/Assertion.h"
#include "zq/wdg/Pane.h"
#include "zq/wdg/WidgetStyleCaches.h"

#include <algorithm>

namespace ZQ::WDG {

using ZQ::FND::Point;
using ZQ::FND::Rect;
using ZQ::FND::Region;

const uint32_t Widget::s_uDefaultInvalidAspects = 0xFFFFFFFF;

namespace {

void removeFromAllSheets(const Widget& widget)
{
    // The callback is null unless a manager has registered it.
    if (auto remove = widgetStyleCaches().removeFromAllSheets)
        remove(widget);
}

void removeSubtreeFromAllSheets(const Widget& widget)
{
    removeFromAllSheets(widget);
    for (const auto& child : widget.getChildren())
        removeSubtreeFromAllSheets(*child);
}

// Gives all empty intersections the same value, so updateClipRect() does not take two differently
// placed empty rectangles for a change.
Rect emptyWhenApart(const Rect& a, const Rect& b)
{
    const Rect r = a.intersection(b);
    return r.isEmpty() ? Rect() : r;
}

} // namespace

Widget::Widget() = default;

Widget::~Widget()
{
    // Children owned elsewhere outlive this widget and must not keep a pointer to it. The calls
    // after this take its address out of the caches, where a new widget at the same address would
    // otherwise find old entries.
    clearChildren();
    removeFromCache();
    if (auto erase = widgetStyleCaches().eraseDrawingCache)
        erase(*this);
    removeFromAllSheets(*this);
}

void Widget::setStyle(const ZQ::FND::CharSequence<char>& name)
{
    m_styleName = zq::symbol(name.data(), name.size());
    removeFromCache();
}

// Ends at 18 by 18 unless m_maxSize is smaller; a null styleName keeps the current name.
void Widget::styleDefault(const char* styleName)
{
    if (styleName)
        setStyle(ZQ::FND::CharSequence<char>(styleName));
    if (m_minSize != Point(18, 18)) {
        m_minSize = Point(18, 18);
        setSize(m_size);
    }
    setSize(m_minSize);
    setStyleSheetChanged();
    removeFromAllSheets(*this);
}

void Widget::setAttribute(const std::string& name, const std::string& value)
{
    if (m_attributes.setAttribute(zq::symbol(name), value))
        setStyleSheetChanged();
}

// Marks the whole subtree; align() later sees the flag and calls onStyleSheetChanged().
void Widget::setStyleSheetChanged()
{
    m_flags |= eFlagStyleSheetChanged;
    requestAlignment();
    for (auto& child : m_children)
        child->setStyleSheetChanged();
}

void Widget::insertChildWidget(const std::shared_ptr<Widget>& child, const std::string& id)
{
    // The argument may be the old parent's own slot, which erasing releases.
    std::shared_ptr<Widget> keep = child;
    // A cycle would keep recursive walks such as setPane() from ever ending.
    if (keep->isAncestorOrSelfOf(this))
        ZQ::FND::Assertion::DoFail(__FILE__, __LINE__, "a widget cannot become a child of its own subtree");
    keep->m_id = zq::symbol(id);
    // The old parent lets go first, even if it is this widget, so the child never stands in two
    // lists.
    if (Widget* oldParent = keep->m_parent) {
        auto& siblings = oldParent->m_children;
        oldParent->eraseChild(std::find(siblings.begin(), siblings.end(), keep));
    }
    keep->m_parent = this;
    // Comes before setStyleSheetChanged(), whose requestAlignment() does nothing without a pane.
    keep->setPane(m_pane);
    keep->setStyleSheetChanged();
    // Selectors test the id and the ancestors: what was cached for the old place is stale.
    keep->forgetCachedRules();
    removeFromAllSheets(*this);
    requestAlignment();
    m_children.push_back(std::move(keep));
    m_zOrderedChildren.clear();
}

bool Widget::eraseChild(Children::iterator position)
{
    if (position == m_children.end())
        return false;
    // Holds the child until its links are cut and the parent is consistent again, because
    // releasing it may run its destructor.
    std::shared_ptr<Widget> child = std::move(*position);
    m_children.erase(position);
    m_zOrderedChildren.clear();
    child->setPane(nullptr);
    child->m_parent = nullptr;
    requestAlignment();
    child.reset();
    return true;
}

void Widget::clearChildren()
{
    for (auto& child : m_children) {
        child->setPane(nullptr);
        child->m_parent = nullptr;
    }
    m_children.clear();
    m_zOrderedChildren.clear();
    requestAlignment();
}

void Widget::setPane(Pane* pane)
{
    // Children go first, even when this widget already has the pane, so a differing one further
    // down is still reached.
    for (auto& child : m_children)
        child->setPane(pane);
    if (pane == m_pane)
        return;
    // Both calls run while m_pane still points to the old pane.
    if (Pane* old = m_pane) {
        onShow(false);
        old->onWidgetRemoved(*this);
    }
    m_pane = pane;
    // Makes align() call activate() again in the new pane.
    m_flags &= ~uint64_t(eFlagShown);
}

// Unlike setPane(nullptr), this clears the pointers without calling into the pane.
void Widget::paneDestroyed()
{
    m_pane = nullptr;
    for (auto& child : m_children)
        child->paneDestroyed();
}

void Widget::removeFromCache() const
{
    if (!m_pane)
        return;
    if (auto remove = widgetStyleCaches().removeFromPaneSheet) {
        remove(*this, *m_pane);
        for (const auto& child : m_children)
            child->removeFromCache();
    }
}

// The first call covers the sheet of the pane, the second the manager's sheets, and the second
// works without a pane too.
void Widget::forgetCachedRules() const
{
    removeFromCache();
    removeSubtreeFromAllSheets(*this);
}

const Widget::Children& Widget::getChildrenByZIndex()
{
    // A differing size is the only sign of a stale order, so changes that keep the count, such as
    // setZIndex(), have to clear the list. Equal values keep insertion order: z values 1, 0, 0
    // give second, third, first.
    if (m_zOrderedChildren.size() != m_children.size()) {
        m_zOrderedChildren = m_children;
        std::stable_sort(m_zOrderedChildren.begin(), m_zOrderedChildren.end(),
                         [](const auto& a, const auto& b) { return a->m_zIndex < b->m_zIndex; });
    }
    return m_zOrderedChildren;
}

void Widget::setZIndex(int32_t z)
{
    if (z == m_zIndex)
        return;
    m_zIndex = z;
    if (m_parent) {
        setParentAlign();
        m_parent->m_zOrderedChildren.clear();
    }
}

// Records the new state and requests alignment; align() does the showing or hiding.
void Widget::setActive(bool active)
{
    const bool changed = bool(m_flags & eFlagActive) != active;
    if (changed)
        m_flags ^= eFlagActive;
    if (m_parent) {
        // The parent counts as active when both flags are set, its own and the one inherited from
        // its ancestors.
        const bool parentActive =
            (m_parent->m_flags & (eFlagActive | eFlagParentActive)) == (eFlagActive | eFlagParentActive);
        if (parentActive != bool(m_flags & eFlagParentActive)) {
            m_flags ^= eFlagParentActive;
            setParentAlign();
            return;
        }
    }
    if (changed)
        setParentAlign();
}

void Widget::setEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    if (enabled)
        m_flags |= eFlagEnabled;
    else
        m_flags &= ~uint64_t(eFlagEnabled);
    requestAlignment();
}

void Widget::setCanOver(bool canOver)
{
    if (canOver) {
        m_flags |= eFlagHoverable;
        return;
    }
    m_flags &= ~uint64_t(eFlagHoverable);
    // A widget that no longer takes hovering must not remain the pane's hover target.
    if (m_pane && m_pane->getHover() == this)
        m_pane->setHover(nullptr);
}

void Widget::setNoAlign(bool noAlign)
{
    if (noAlign)
        m_flags |= eFlagNoAlign;
    else
        m_flags &= ~uint64_t(eFlagNoAlign);
}

void Widget::setFocus()
{
    if (!m_pane)
        return;
    m_pane->setInput(nullptr);
    m_pane->focusNearestFocusable(this);
    if (m_pane->getFocus())
        m_pane->setKeyFocus();
}

bool Widget::isDown() const
{
    return m_pane && m_pane->getPressed() == this && m_pane->isButtonPressed(ZQ::APX::eMouseButtonLeft);
}

bool Widget::isOver() const
{
    return m_pane && m_pane->getHover() == this;
}

bool Widget::isFocus() const
{
    return m_pane && m_pane->getFocus() == this;
}

bool Widget::isInput() const
{
    return m_pane && m_pane->getInput() == this;
}

float Widget::getBackingScaleFactor() const
{
    return m_pane ? m_pane->getBackingScaleFactor() : 1.0f;
}

bool Widget::isAncestorOrSelfOf(const Widget* w) const
{
    for (; w; w = w->m_parent)
        if (w == this)
            return true;
    return false;
}

Rect Widget::getRect() const
{
    return Rect(m_absolutePosition.x, m_absolutePosition.y, m_absolutePosition.x + m_size.x,
                m_absolutePosition.y + m_size.y);
}

Rect Widget::getInnerRect() const
{
    const Rect r = getRect();
    return Rect(r.left + m_innerMargin.left, r.top + m_innerMargin.top, r.right - m_innerMargin.right,
                r.bottom - m_innerMargin.bottom);
}

// The maximum is applied last and wins over the minimum; 0 or less means no maximum. With a
// minimum of 18 and a maximum of 40, a request for 10 gives 18 and one for 60 gives 40.
void Widget::setSize(const Point& s)
{
    Point size(std::max(s.x, m_minSize.x), std::max(s.y, m_minSize.y));
    if (m_maxSize.x > 0)
        size.x = std::min(size.x, m_maxSize.x);
    if (m_maxSize.y > 0)
        size.y = std::min(size.y, m_maxSize.y);
    if (size == m_size)
        return;
    // The parent is normally aligned along with this widget. With eFlagNoAlign it is left out and
    // just receives the old area to repaint.
    if (!(m_flags & eFlagNoAlign)) {
        m_size = size;
        setParentAlign();
        return;
    }
    addOldRectToParent();
    m_size = size;
    requestAlignment();
}

void Widget::setPos(const Point& position)
{
    if (position == m_position)
        return;
    addOldRectToParent();
    m_position = position;
    requestAlignment();
}

void Widget::setMargin(const Margin& margin)
{
    if (margin == m_innerMargin)
        return;
    m_innerMargin = margin;
    requestAlignment();
}

// Gives the parent the area still covered by this widget, in parent coordinates, so it must run
// before m_size changes. With the parent at (100, 50) and this widget at (110, 70) sized 30 by 20,
// that is (10, 20, 40, 40).
void Widget::addOldRectToParent()
{
    if (!m_parent || !(m_flags & eFlagVisible) || !(m_parent->m_flags & eFlagVisible))
        return;
    const int32_t x = m_absolutePosition.x - m_parent->m_absolutePosition.x;
    const int32_t y = m_absolutePosition.y - m_parent->m_absolutePosition.y;
    m_parent->m_invalidRegion.addFast(Rect(x, y, x + m_size.x, y + m_size.y));
    if (m_pane)
        m_pane->raisePending(Pane::ePendingRepaint);
}

void Widget::setInvalid(uint32_t aspects)
{
    if (Pane* pane = m_pane)
        pane->raisePending(Pane::ePendingRepaint);
    // Zero stands for all aspects; bits already set by earlier calls remain.
    m_invalidAspects.fetch_or(aspects ? aspects : s_uDefaultInvalidAspects);
}

void Widget::requestAlignment()
{
    if (!m_pane)
        return;
    m_pane->exchangePending(Pane::ePendingRepaint | Pane::ePendingAlign);
    m_needsAlignment.store(1);
    setInvalid(s_uDefaultInvalidAspects);
}

void Widget::setAlign()
{
    requestAlignment();
}

void Widget::setParentAlign()
{
    if (m_parent)
        m_parent->requestAlignment();
    requestAlignment();
}

void Widget::setTimer(int ticks)
{
    // Without a pane the ticks wait until align() starts the timer; 0 means that none are waiting.
    if (!m_pane) {
        m_pendingTimerTicks = std::max(ticks, 0);
        return;
    }
    if (ticks <= 0) {
        m_pane->stopTimerEntry(*this);
        m_pendingTimerTicks = 0;
        return;
    }
    m_pane->setTimerEntry(*this, ticks);
}

void Widget::onWheel(ZQ::APX::MouseWheelEventData* event)
{
    if (m_parent)
        m_parent->onWheel(event);
}

// Hiding reaches every child, showing just those with eFlagActive, so a child switched off stays
// hidden. The callbacks run when eFlagShown changes, so a repeated call does not repeat them.
void Widget::activate(Pane& pane, bool show, bool fromParent)
{
    if (m_pane != &pane) {
        m_pane = &pane;
        m_flags |= eFlagStyleSheetChanged;
        removeFromAllSheets(*this);
    }
    // A call from the parent carries the parent's state in show; otherwise it is read from the
    // parent's flags.
    if (fromParent) {
        m_flags = show ? m_flags | eFlagParentActive : m_flags & ~uint64_t(eFlagParentActive);
    } else if (show && m_parent) {
        const bool parentActive =
            (m_parent->m_flags & (eFlagActive | eFlagParentActive)) == (eFlagActive | eFlagParentActive);
        m_flags = parentActive ? m_flags | eFlagParentActive : m_flags & ~uint64_t(eFlagParentActive);
    }
    if (bool(m_flags & eFlagShown) != show) {
        if (show) {
            m_flags |= eFlagShown;
        } else {
            // Focus anywhere in the part being hidden is given up before onShow() runs.
            if (isAncestorOrSelfOf(pane.getFocus())) {
                pane.setInput(nullptr);
                pane.killFocus();
            }
            m_flags &= ~uint64_t(eFlagShown);
        }
        onShow(show);
        onCustomProcess(show);
    }
    for (auto& child : m_children) {
        if (!show)
            child->activate(pane, false, true);
        else if (child->m_flags & eFlagActive)
            child->activate(pane, true, true);
    }
}

Rect Widget::getChildrenClip() const
{
    return emptyWhenApart(m_clipRect, getInnerRect());
}

bool Widget::updateClipRect(const Rect& parentClip, Region& invalid, bool addToRegion)
{
    // Builds on the parent's position, so parents must be updated first: a parent at (100, 50)
    // with left and top margins of 4 puts a child with m_position (10, 20) at (114, 74).
    m_absolutePosition =
        m_parent ? Point(m_parent->m_absolutePosition.x + m_parent->m_innerMargin.left + m_position.x,
                         m_parent->m_absolutePosition.y + m_parent->m_innerMargin.top + m_position.y)
                 : Point(0, 0);
    const Rect clip = (m_size.x <= 0 || m_size.y <= 0) ? Rect() : emptyWhenApart(getRect(), parentClip);
    if (clip == m_clipRect)
        return false;
    // The old area has to be repainted as well as the new one, because the widget may have
    // uncovered it.
    if (addToRegion) {
        invalid.addFast(clip);
        invalid.addFast(m_clipRect);
    }
    m_clipRect = clip;
    return true;
}

void Widget::align(Pane& pane, const Rect& parentClip, Region& invalid)
{
    if (!(m_flags & eFlagActive)) {
        if (m_pane != &pane || (m_flags & eFlagShown)) {
            // Focus is offered to the parent first, because activate() would drop it altogether.
            if (m_parent && isAncestorOrSelfOf(pane.getFocus()))
                m_parent->setFocus();
            activate(pane, false, false);
        }
        return;
    }
    if (!(m_flags & eFlagShown))
        activate(pane, true, false);
    if (m_parent) {
        const bool parentEnabled =
            (m_parent->m_flags & (eFlagEnabled | eFlagParentEnabled)) == (eFlagEnabled | eFlagParentEnabled);
        m_flags = parentEnabled ? m_flags | eFlagParentEnabled : m_flags & ~uint64_t(eFlagParentEnabled);
    }
    // Comes before m_needsAlignment is taken, so an alignment requested during the style change is
    // done in this same pass.
    if (m_flags & eFlagStyleSheetChanged)
        onStyleSheetChanged();
    getChildrenByZIndex();
    // Reset before onAlign(), so a request made during layout stays for the next pass.
    const bool neededAlignment = m_needsAlignment.exchange(0) != 0;
    // A changed clip in the parent forces an update here too, but such a widget adds nothing to
    // the invalid region unless it needed alignment itself.
    if (neededAlignment || (m_parent && (m_parent->m_flags & eFlagClipChanged))) {
        updateClipRect(parentClip, invalid, neededAlignment);
        m_flags |= eFlagClipChanged | eFlagPostPaintAlign;
    }
    if (m_pendingTimerTicks != 0) {
        if (m_pendingTimerTicks > 0)
            pane.setTimerEntry(*this, m_pendingTimerTicks);
        m_pendingTimerTicks = 0;
    }
    if (neededAlignment)
        onAlign();
    const Rect childrenClip = getChildrenClip();
    // Index and size are read anew on each turn, so a child list that changes meanwhile leaves no
    // stale iterator behind.
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->align(pane, childrenClip, invalid);
    onChildsAligned();
    // Kept until now because the children test this flag on their parent.
    m_flags &= ~uint64_t(eFlagClipChanged);
    updateOpaqueChildsRegion();
}

} // namespace ZQ::WDG
