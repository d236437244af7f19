/*
 * Answers questions about a drag from the exchange data its event carries, and starts drags by
 * wrapping text or an in-process payload in a clipboard format for DragDropManager. Some queries
 * go through the event's own getFormat and containsFormat, which ask the installed delegate, so
 * those answers rely on this object being the installed one.
 */
#include "DragDrop/WindowingDragDropDelegate.h"

#include "zq/apx/DragDropManager.h"
#include "zq/apx/ExchangeData.h"
#include "zq/apx/FileListClipBoardFormat.h"
#include "zq/apx/InternalClipBoardFormat.h"
#include "zq/apx/TextClipBoardFormat.h"
#include "zq/fnd/StringUtil.h"

namespace ZQ::APX::DETAIL {

using namespace DragDropSupport;

bool WindowingDragDropDelegate::getFormat(const DragEventData& event, ClipBoardFormat& format) const
{
    // An event may carry no data; that counts as a format that is not there.
    return event.data != nullptr && event.data->getFormat(format);
}

bool WindowingDragDropDelegate::containsFormat(const DragEventData& event,
                                               const ClipBoardFormatHandle& handle) const
{
    return event.data != nullptr && event.data->containsFormat(handle);
}

const DragDropData* WindowingDragDropDelegate::getFormat(const DragEventData& event,
                                                         const DragDropFormat& format) const
{
    // A drag has one in-process payload at most, so looking up an identifier means comparing it
    // with that payload's, not searching a list.
    const DragDropData* data = getInternalDragDropData(event);
    return data != nullptr && data->getFormatIdentifier() == format.identifier ? data : nullptr;
}

bool WindowingDragDropDelegate::containsFormat(const DragEventData& event, const DragDropFormat& format) const
{
    return getFormat(event, format) != nullptr;
}

std::shared_ptr<Pasteboard> WindowingDragDropDelegate::getOSHandle(const DragEventData& event) const
{
    return event.data != nullptr ? event.data->getPasteboard() : nullptr;
}

std::optional<std::vector<FND::FileName>>
WindowingDragDropDelegate::getExternalFileList(const DragEventData& event) const
{
    FileListClipBoardFormat files;
    // Calls the member directly instead of asking the event, so the answer does not depend on
    // which delegate is installed.
    if (!getFormat(event, files))
        return std::nullopt;
    return files.getFiles();
}

std::optional<std::string> WindowingDragDropDelegate::getExternalText(const DragEventData& event) const
{
    TextClipBoardFormat text;
    if (!event.getFormat(text))
        return std::nullopt;
    // getValue decodes the UTF-16 with bad sequences left out; the UTF-8 is cleaned once more.
    return FND::StringUtil::fromUTF_filter<char>(text.getValue());
}

// The payload belongs to whoever started the drag, so the pointer must not be kept beyond it.
const DragDropData* WindowingDragDropDelegate::getInternalDragDropData(const DragEventData& event) const
{
    InternalClipBoardFormat internal;
    return event.getFormat(internal) ? internal.getData() : nullptr;
}

// Asks only whether the format is on offer; no text is fetched or decoded.
bool WindowingDragDropDelegate::isExternalText(const DragEventData& event) const
{
    return event.containsFormat(TextClipBoardFormat::FormatHandle());
}

bool WindowingDragDropDelegate::isExternalFileList(const DragEventData& event) const
{
    return event.containsFormat(FileListClipBoardFormat::FormatHandle());
}

uint32_t WindowingDragDropDelegate::registerDNDFormat(const char* name) const
{
    return DragDropManager::registerFormat(name);
}

void WindowingDragDropDelegate::DoDragText(const std::string& utf8, DropEffect allowed,
                                           const DragImage* image) const
{
    TextClipBoardFormat text;
    text.setValue(utf8);
    // With a null receiver, nobody is told how the text drag ended.
    DragDropManager::DoDragWithCallback(nullptr, text, allowed, image);
}

void WindowingDragDropDelegate::DoDrag(const DragDropData& data, DropEffect allowed, WindowBase* source,
                                       const DragImage* image) const
{
    DoDragWithCallback(nullptr, data, allowed, source, image);
}

// The source window travels with the payload, and DragDropManager compares it with the window
// under the drag to turn other platform windows away. A null source lifts that limit, and any
// window may then take the payload.
void WindowingDragDropDelegate::DoDragWithCallback(EventTarget* resultReceiver, const DragDropData& data,
                                                   DropEffect allowed, WindowBase* source,
                                                   const DragImage* image) const
{
    // The payload stays the caller's: the drag ends before this returns.
    const InternalClipBoardFormat internal(const_cast<DragDropData*>(&data), source);
    DragDropManager::DoDragWithCallback(resultReceiver, internal, allowed, image);
}

} // namespace ZQ::APX::DETAIL
