// The painting half of the widget: collecting invalid areas, painting in z-order and the opaque
// areas that alignment records.

#include "zq/wdg/Canvas.h"
#include "zq/wdg/PaintContext.h"
#include "zq/wdg/Widget.h"

namespace ZQ::WDG {

using ZQ::FND::Rect;
using ZQ::FND::Region;

namespace {

constexpr uint64_t kPaintable = Widget::eFlagActive | Widget::eFlagParentActive | Widget::eFlagVisible;
// Tested with a plain &, so one of the two flags is enough, whereas kPaintable is compared as a
// whole.
constexpr uint64_t kInTree = Widget::eFlagActive | Widget::eFlagShown;

} // namespace

// The default result 0 leaves the decision to the widget's own invalid state;
// collectInvalidRegions also knows 1 for the whole rectangle and 2 for the region filled in.
int32_t Widget::getInvalidRegion(Region&, uint32_t)
{
    return 0;
}

void Widget::collectInvalidRegions(Region& region)
{
    // Taken and zeroed in one step, so an aspect set meanwhile is kept for the next collection.
    const uint32_t aspects = m_invalidAspects.exchange(0);
    Region own;
    const int32_t result = getInvalidRegion(own, aspects);
    const bool covered = result == 1 || (result == 0 && aspects != 0);
    if (covered) {
        region.addFast(getRect());
    } else if (result == 2) {
        own.moveBy(m_absolutePosition.x, m_absolutePosition.y);
        Region::add(region, region, own);
    } else if (result == 0 && !m_invalidRegion.isEmpty()) {
        // The stored region can be shifted in place from widget to absolute coordinates because it
        // is cleared right after.
        m_invalidRegion.moveBy(m_absolutePosition.x, m_absolutePosition.y);
        Region::add(region, region, m_invalidRegion);
    }
    m_invalidRegion.clear();
    for (const auto& child : m_children) {
        if (!(child->m_flags & kInTree))
            continue;
        // The whole rectangle is already in the region, so the children just drop what they had
        // pending.
        if (covered)
            child->resetInvalidRegions();
        else
            child->collectInvalidRegions(region);
    }
}

void Widget::resetInvalidRegions()
{
    m_invalidAspects.exchange(0);
    m_invalidRegion.clear();
    for (const auto& child : m_children)
        if (child->m_flags & kInTree)
            child->resetInvalidRegions();
}

void Widget::paint(Canvas& canvas, const Region& region)
{
    if (m_clipRect.isEmpty() || (m_flags & kPaintable) != kPaintable)
        return;
    PaintContext context{&canvas, &region, &m_clipRect, canvas.getBackingScaleFactor(),
                         PaintContext::ePhaseBeforeChildren};
    const auto paintSelf = [&] {
        // onPaint draws relative to the widget's own corner. The clip and origin are reset
        // afterwards, so that nothing it set there carries over to the next widget.
        canvas.setOrigin(m_absolutePosition);
        onPaint(context);
        canvas.resetClip();
        canvas.resetOrigin();
    };
    if (m_flags & eFlagPaintBeforeChildren)
        paintSelf();
    // A copy: a painter that changes the tree must not pull the list away under the loop.
    const Children ordered = getChildrenByZIndex();
    for (const auto& child : ordered)
        if (region.testRect(child->m_clipRect) != Region::eOutside)
            child->paint(canvas, region);
    if (m_flags & eFlagPaintAfterChildren) {
        context.phase = PaintContext::ePhaseAfterChildren;
        paintSelf();
    }
}

void Widget::postPaintAlign()
{
    // Runs once per request: a widget that is not paintable keeps the flag for a later call.
    if ((m_flags & kPaintable) == kPaintable && (m_flags & eFlagPostPaintAlign)) {
        onPostPaintAlign();
        m_flags &= ~uint64_t(eFlagPostPaintAlign);
    }
}

// Leaves the region untouched when the clip is empty. A true result can still come with an empty
// region, when the inner margins use up the clip.
bool Widget::getOpaqueRegion(Region& region) const
{
    if (m_clipRect.isEmpty())
        return false;
    region.clear();
    if (m_flags & eFlagOpaque) {
        region.addFast(m_clipRect);
        return true;
    }
    if (m_flags & eFlagOpaqueInside) {
        const Rect inner(m_clipRect.left + m_innerMargin.left, m_clipRect.top + m_innerMargin.top,
                         m_clipRect.right - m_innerMargin.right, m_clipRect.bottom - m_innerMargin.bottom);
        if (!inner.isEmpty())
            region.addFast(inner);
        return true;
    }
    region = m_opaqueChildrenRegion;
    return !region.isEmpty();
}

// A child may answer with its own stored children region, so children have to be updated before
// their parent.
void Widget::updateOpaqueChildsRegion()
{
    m_opaqueChildrenRegion.clear();
    Region childRegion;
    for (const auto& child : m_children)
        if (child->getOpaqueRegion(childRegion))
            Region::add(m_opaqueChildrenRegion, m_opaqueChildrenRegion, childRegion);
}

} // namespace ZQ::WDG
