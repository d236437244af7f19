// The process's one drag-and-drop delegate and the queries that go through it.

#include "DragDrop/NOPDragDropDelegate.h"
#include "DragDrop/WindowingDragDropDelegate.h"
#include "zq/apx/EventRecords.h"

namespace ZQ::APX {

namespace {

// The static is built on the first call, so the slot exists and is filled even when another
// static's constructor asks for it.
std::unique_ptr<IDragDropDelegate>& installed()
{
    static std::unique_ptr<IDragDropDelegate> gDragDropDelegate =
        std::make_unique<DETAIL::NOPDragDropDelegate>();
    return gDragDropDelegate;
}

} // namespace

// Null puts the do-nothing delegate back, so the slot is never left empty and getDragDropDelegate
// can dereference it unchecked.
void setDragDropDelegate(std::unique_ptr<IDragDropDelegate> delegate)
{
    installed() = delegate ? std::move(delegate) : std::make_unique<DETAIL::NOPDragDropDelegate>();
}

// The reference is good until the next setDragDropDelegate, which destroys the delegate it refers
// to.
const IDragDropDelegate& getDragDropDelegate()
{
    return *installed();
}

std::unique_ptr<IDragDropDelegate> makeWindowingDragDropDelegate()
{
    return std::make_unique<DETAIL::WindowingDragDropDelegate>();
}

bool DragEventData::getFormat(ClipBoardFormat& format) const
{
    return getDragDropDelegate().getFormat(*this, format);
}

bool DragEventData::containsFormat(const ClipBoardFormatHandle& handle) const
{
    return getDragDropDelegate().containsFormat(*this, handle);
}

namespace DNDDelegate {

const DragDropData* getInternalDragDropData(const DragEventData& event)
{
    return getDragDropDelegate().getInternalDragDropData(event);
}

} // namespace DNDDelegate

} // namespace ZQ::APX
