#pragma once
// A list of files on the clipboard, one file location per item.

#include "zq/apx/ClipBoardFormat.h"
#include "zq/fnd/FileName.h"

#include <vector>

namespace ZQ::APX {

class FileListClipBoardFormat : public ClipBoardFormat {
public:
    FileListClipBoardFormat() : ClipBoardFormat(FormatHandle()) {}

    static const ClipBoardFormatHandle& FormatHandle();

    const std::vector<FND::FileName>& getFiles() const { return m_files; }
    void setFiles(std::vector<FND::FileName> files) { m_files = std::move(files); }

    void notifyNumItems(size_t count) override { m_files.reserve(count); }
    // Appends the file of a file URL, with its type; anything else is skipped. Always true.
    bool addRawData(const uint8_t* data, long length) override;
    // One file URL per file, without terminator.
    void writeOSData(std::vector<ClipBoardDataBlock>& blocks) const override;
    bool canHoldMultipleItems() const override { return true; }

private:
    std::vector<FND::FileName> m_files;
};

} // namespace ZQ::APX
