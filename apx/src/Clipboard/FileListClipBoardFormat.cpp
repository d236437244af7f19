/*
 * Converts between a list of files and clipboard blocks, one URL per block, determining each
 * file's type as it is read.
 */
#include "zq/apx/FileListClipBoardFormat.h"

#include "zq/fnd/FileTypeManager.h"
#include "zq/fnd/URI.h"

namespace ZQ::APX {

const ClipBoardFormatHandle& FileListClipBoardFormat::FormatHandle()
{
    static const ClipBoardFormatHandle s_handle("trellan.filelist");
    return s_handle;
}

bool FileListClipBoardFormat::addRawData(const uint8_t* data, long length)
{
    FND::URI uri;
    FND::FileName name;
    // A negative length is read as empty text.
    const std::string text(reinterpret_cast<const char*>(data), length > 0 ? size_t(length) : 0);
    // A block that yields no file name adds nothing to the list but still counts as taken.
    if (uri.createCanonicalLocation(text) && uri.getFileName(name)) {
        FND::FileTypeManager::determineType(name);
        m_files.push_back(name);
    }
    return true;
}

void FileListClipBoardFormat::writeOSData(std::vector<ClipBoardDataBlock>& blocks) const
{
    for (const auto& file : m_files) {
        const std::string url = FND::URI(file).get();
        blocks.emplace_back(url.begin(), url.end());
    }
}

} // namespace ZQ::APX
