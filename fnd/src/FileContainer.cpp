/*
 * Recognises container files by their first bytes and can collect their chain of meta headers. A
 * file counts as a container when it starts with the meta marker or with a valid table header
 * entry. Checking for an item goes further: it opens the container and resolves the sub-path.
 */
#include "zq/fnd/FileContainer.h"

#include "ContainerLayout.h"
#include "zq/fnd/FileContainerStorage.h"
#include "zq/fnd/FileStorage.h"

namespace ZQ::FND {

namespace Layout = DETAIL::ContainerLayout;

const std::string FileContainer::INVALID_ENTRY = "/\\/\\";

bool FileContainer::isContainerFile(const FileName& name, std::vector<tMetaHeader>* headers)
{
    // The file itself: a storage opened on a name with a sub-path would measure the item instead.
    FileStorage file;
    if (!file.open(name.getSubpath().empty() ? name : FileName(name.getFull()), IStorage::eRead,
                   IStorage::eNoLock))
        return false;
    const uint64_t size = static_cast<uint64_t>(file.getSize());
    tMetaHeader block{};
    if (file.read(block.data(), block.size()) == block.size() &&
        Layout::hasMarker(block.data(), 0, Layout::kMetaMarker)) {
        // Without a list to fill, the first marker settles the answer.
        if (!headers)
            return true;
        uint64_t position = 0;
        for (;;) {
            headers->push_back(block);
            // The next header follows this one's 256 bytes and its data: from position 0 with 100
            // data bytes it is at 356, and the file must hold 612 bytes. A broken or ended chain
            // stops the collection, yet the file still counts as a container.
            uint64_t next = 0;
            if (!Layout::addChecked(position, Layout::kMetaHeaderSize, next) ||
                !Layout::addChecked(next, Layout::readU32(block.data() + Layout::kMetaDataLength), next) ||
                next + Layout::kMetaHeaderSize > size)
                break;
            position = next;
            file.seek64(static_cast<int64_t>(position), IStorage::eSeekSet);
            if (file.read(block.data(), block.size()) != block.size() ||
                !Layout::hasMarker(block.data(), 0, Layout::kMetaMarker))
                break;
        }
        return true;
    }
    unsigned char entry[Layout::kWideEntry] = {};
    file.seek64(0, IStorage::eSeekSet);
    // The kind in the first field decides the entry's size, so the small 160 bytes are read first
    // and the remaining 480 follow for a wide entry.
    if (file.read(entry, Layout::kSmallEntry) != Layout::kSmallEntry)
        return false;
    const size_t rest = Layout::entrySizeForKind(Layout::readU32(entry)) - Layout::kSmallEntry;
    if (rest > 0 && file.read(entry + Layout::kSmallEntry, rest) != rest)
        return false;
    return Layout::isTocHeader(entry);
}

// Opens the container without its sub-path first, so that failing to find the item is told by
// openContentFromSubpath.
bool FileContainer::isContainerFileContent(const FileName& name, const std::string& subpath)
{
    FileContainerStorage container;
    return container.open(FileName(name.getFull()), IStorage::eRead, false, INT64_MAX) &&
           container.openContentFromSubpath(subpath, FileContainerStorage::kAnyVersion);
}

} // namespace ZQ::FND
