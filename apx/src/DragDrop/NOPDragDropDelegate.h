/*
 * Answers each query with its empty value and lets each request to drag return at once, so callers
 * can go through the delegate interface while no working delegate is set.
 */
#pragma once
// The delegate before the application installs its own: knows nothing and starts nothing.

#include "zq/apx/IDragDropDelegate.h"

namespace ZQ::APX::DETAIL {

class NOPDragDropDelegate : public IDragDropDelegate {
public:
    // The caller's format object is left as it was.
    bool getFormat(const DragEventData&, ClipBoardFormat&) const override { return false; }
    bool containsFormat(const DragEventData&, const ClipBoardFormatHandle&) const override { return false; }
    const DragDropData* getFormat(const DragEventData&, const DragDropFormat&) const override
    {
        return nullptr;
    }
    bool containsFormat(const DragEventData&, const DragDropFormat&) const override { return false; }
    std::shared_ptr<Pasteboard> getOSHandle(const DragEventData&) const override { return nullptr; }
    // No value, as opposed to an empty list, says that the drag has no file list at all.
    std::optional<std::vector<ZQ::FND::FileName>> getExternalFileList(const DragEventData&) const override
    {
        return std::nullopt;
    }
    std::optional<std::string> getExternalText(const DragEventData&) const override { return std::nullopt; }
    const DragDropData* getInternalDragDropData(const DragEventData&) const override { return nullptr; }
    bool isExternalText(const DragEventData&) const override { return false; }
    bool isExternalFileList(const DragEventData&) const override { return false; }
    // Each name gets 0, so identifiers fetched from this delegate do not tell formats apart.
    uint32_t registerDNDFormat(const char*) const override { return 0; }
    void DoDragText(const std::string&, DragDropSupport::DropEffect,
                    const DragDropSupport::DragImage*) const override
    {
    }
    void DoDrag(const DragDropData&, DragDropSupport::DropEffect, WindowBase*,
                const DragDropSupport::DragImage*) const override
    {
    }
    // The receiver is sent no finished event, so a caller must not wait for one.
    void DoDragWithCallback(EventTarget*, const DragDropData&, DragDropSupport::DropEffect, WindowBase*,
                            const DragDropSupport::DragImage*) const override
    {
    }
};

} // namespace ZQ::APX::DETAIL
