#pragma once
// The framework's own drag payload: two pointers into the running process. Its type name holds an
// address of this process, so only the process that wrote it can read it back.

#include "zq/apx/RawDataClipBoardFormat.h"

namespace ZQ::APX {

class DragDropData;
class WindowBase;

class InternalClipBoardFormat : public RawDataClipBoardFormat {
public:
    InternalClipBoardFormat() : RawDataClipBoardFormat(FormatHandle()) {}
    InternalClipBoardFormat(DragDropData* data, WindowBase* sourceWindow)
        : RawDataClipBoardFormat(FormatHandle()), m_pData(data), m_pSourceWindow(sourceWindow)
    {
    }

    static const ClipBoardFormatHandle& FormatHandle();

    DragDropData* getData() const { return m_pData; }
    WindowBase* getSourceWindow() const { return m_pSourceWindow; }

    // Refuses anything but the two pointers' bytes.
    bool readRawData(const void* data, size_t length) override;
    void writeRawData(void* destination) const override;
    size_t getRawDataSize() const override { return sizeof m_pData + sizeof m_pSourceWindow; }

private:
    DragDropData* m_pData = nullptr;
    WindowBase* m_pSourceWindow = nullptr;
};

} // namespace ZQ::APX
