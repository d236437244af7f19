/*
 * Holds no state of its own: answers come from the event passed in, and a drag it starts is over
 * before the call returns. It has to be set as the process's delegate to work fully, since part of
 * its queries come back through the event to the installed one.
 */
#pragma once
// The application's delegate: reads the dragged data's pasteboard and starts drags through the
// drag-and-drop manager.

#include "zq/apx/IDragDropDelegate.h"

namespace ZQ::APX::DETAIL {

class WindowingDragDropDelegate : public IDragDropDelegate {
public:
    bool getFormat(const DragEventData& event, ClipBoardFormat& format) const override;
    bool containsFormat(const DragEventData& event, const ClipBoardFormatHandle& handle) const override;
    // Null when the drag has no in-process payload or one with another identifier.
    const DragDropData* getFormat(const DragEventData& event, const DragDropFormat& format) const override;
    bool containsFormat(const DragEventData& event, const DragDropFormat& format) const override;
    std::shared_ptr<Pasteboard> getOSHandle(const DragEventData& event) const override;
    // No value when the drag offers no file list.
    std::optional<std::vector<ZQ::FND::FileName>>
    getExternalFileList(const DragEventData& event) const override;
    std::optional<std::string> getExternalText(const DragEventData& event) const override;
    const DragDropData* getInternalDragDropData(const DragEventData& event) const override;
    bool isExternalText(const DragEventData& event) const override;
    bool isExternalFileList(const DragEventData& event) const override;
    // The same name gives the same identifier for the life of the process.
    uint32_t registerDNDFormat(const char* name) const override;
    void DoDragText(const std::string& utf8, DragDropSupport::DropEffect allowed,
                    const DragDropSupport::DragImage* image) const override;
    void DoDrag(const DragDropData& data, DragDropSupport::DropEffect allowed, WindowBase* source,
                const DragDropSupport::DragImage* image) const override;
    // The payload is passed on by address and must stay alive until this returns.
    void DoDragWithCallback(EventTarget* resultReceiver, const DragDropData& data,
                            DragDropSupport::DropEffect allowed, WindowBase* source,
                            const DragDropSupport::DragImage* image) const override;
};

} // namespace ZQ::APX::DETAIL
