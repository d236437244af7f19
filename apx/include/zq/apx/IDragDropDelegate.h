#pragma once
// Answers questions about a dragged item and starts drags. One delegate serves the process: a
// do-nothing one until the application installs the windowing one.

#include "zq/apx/ClipBoardFormat.h"
#include "zq/apx/DragDropData.h"
#include "zq/apx/DragDropSupport.h"
#include "zq/fnd/FileName.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZQ::APX {

namespace DETAIL {
class Pasteboard;
}

class EventTarget;
class WindowBase;
struct DragEventData;

class IDragDropDelegate {
public:
    virtual ~IDragDropDelegate() = default;

    virtual bool getFormat(const DragEventData& event, ClipBoardFormat& format) const = 0;
    virtual bool containsFormat(const DragEventData& event, const ClipBoardFormatHandle& handle) const = 0;
    // Null when the dragged data holds no payload of that format.
    virtual const DragDropData* getFormat(const DragEventData& event, const DragDropFormat& format) const = 0;
    virtual bool containsFormat(const DragEventData& event, const DragDropFormat& format) const = 0;
    virtual std::shared_ptr<DETAIL::Pasteboard> getOSHandle(const DragEventData& event) const = 0;
    virtual std::optional<std::vector<ZQ::FND::FileName>>
    getExternalFileList(const DragEventData& event) const = 0;
    virtual std::optional<std::string> getExternalText(const DragEventData& event) const = 0;
    virtual const DragDropData* getInternalDragDropData(const DragEventData& event) const = 0;
    virtual bool isExternalText(const DragEventData& event) const = 0;
    virtual bool isExternalFileList(const DragEventData& event) const = 0;
    virtual uint32_t registerDNDFormat(const char* name) const = 0;
    virtual void DoDragText(const std::string& utf8, DragDropSupport::DropEffect allowed,
                            const DragDropSupport::DragImage* image) const = 0;
    virtual void DoDrag(const DragDropData& data, DragDropSupport::DropEffect allowed, WindowBase* source,
                        const DragDropSupport::DragImage* image) const = 0;
    virtual void DoDragWithCallback(EventTarget* resultReceiver, const DragDropData& data,
                                    DragDropSupport::DropEffect allowed, WindowBase* source,
                                    const DragDropSupport::DragImage* image) const = 0;
};

// Installs the delegate (null installs a do-nothing one) and destroys the previous one.
void setDragDropDelegate(std::unique_ptr<IDragDropDelegate> delegate);
const IDragDropDelegate& getDragDropDelegate();
std::unique_ptr<IDragDropDelegate> makeWindowingDragDropDelegate();

namespace DNDDelegate {
const DragDropData* getInternalDragDropData(const DragEventData& event);
}

} // namespace ZQ::APX
