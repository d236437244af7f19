/*
 * Reads and writes a container that may be spread over several part files as one run of bytes.
 * open sets the names, checks headers and tables, opens part 0 and resolves a sub-path into a
 * chain of parser nodes; lookups search the tables that walkTables collected. The methods share
 * one stream position and m_state, in which 1 and 2 count as usable and 3 marks a failure. The
 * header and table walks therefore save the position and give it back through restorePosition.
 */
#include "zq/fnd/FileContainerStorage.h"

#include "ContainerLayout.h"
#include "FileSystemOS.h"
#include "zq/fnd/DebugTrace.h"
#include "zq/fnd/FileTypeManager.h"
#include "zq/fnd/StringUtil.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace ZQ::FND {

namespace Layout = DETAIL::ContainerLayout;

namespace {

constexpr const char* kTraceGroup = "FileContainer";

// The number of part files that a part header names: 0 stands for one; above the cap (which covers
// counts that would be negative as signed values) the header is refused.
bool partCountOf(const FileContainer::tMetaHeader& header, uint32_t& count)
{
    count = Layout::readU32(header.data() + Layout::kMetaPartCount);
    if (count > Layout::kMaxPartCount)
        return false;
    count = std::max<uint32_t>(count, 1);
    return true;
}

// Moves `length` bytes by `transfer(done, piece)` in pieces of at most 4 GiB - 1, stopping at the
// first short piece; returns the bytes moved.
template <typename Transfer>
uint64_t inPieces(uint64_t length, Transfer transfer)
{
    uint64_t total = 0;
    while (total < length) {
        // A request of 5 GiB becomes pieces of 4294967295 and 1073741825 bytes. A 32-bit size_t
        // can hold either.
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(length - total, 0xFFFFFFFFu));
        const size_t count = transfer(total, piece);
        total += count;
        if (count < piece)
            break;
    }
    return total;
}

uint32_t typeOf(const FileContainer::tMetaHeader& header)
{
    return Layout::readU32(header.data() + Layout::kMetaType);
}

// The item's size from its start, the following entry's start and the data length; false when the
// entries do not describe bytes inside the data area.
bool itemSize(uint64_t start, uint64_t next, uint64_t dataLength, uint64_t& size)
{
    if (next == 0) {
        uint64_t twice = 0;
        if (!Layout::addChecked(start, start, twice) || twice > dataLength)
            return false;
        size = dataLength - twice;
        return true;
    }
    // With start 100, next 250 and a data area of 300 the size is 150. Equal starts give 0, an
    // empty item. Starts that run backwards or past the data area are refused.
    if (start > next || next > dataLength)
        return false;
    size = next - start;
    return true;
}

// Where a table's item entries begin, and its data area.
uint64_t entriesOffset(const FileContainerParser::tTocTableInfo& table)
{
    // A table is laid out as header entry, optional id map, item entries, data. For a small table
    // at 0 with 3 items and a map the entries start at 160 + 3 * 8 = 184.
    return table.offset + Layout::entrySizeForKind(table.entryKind) +
           (table.idMap ? Layout::kMapPairSize * uint64_t(table.count) : 0);
}

// Counts one entry more than there are items, because a closing entry marks where the last item
// ends. The table of 3 small items with a map has its data at 184 + 4 * 160 = 824.
uint64_t dataAreaOffset(const FileContainerParser::tTocTableInfo& table)
{
    return entriesOffset(table) + (uint64_t(table.count) + 1) * Layout::entrySizeForKind(table.entryKind);
}

// Describes the item of `entry` in `info`; the entry after it (`next`) marks where the item ends.
// False, with `info` untouched, when the item's bytes are not inside the table's data area.
bool describeItem(const FileContainerParser::tTocTableInfo& table, const unsigned char* entry,
                  const unsigned char* next, size_t entrySize, FileContainerParser::tContentParseInfo& info)
{
    const uint64_t start = Layout::readU64(entry + Layout::kEntryStart);
    uint64_t size = 0;
    if (!itemSize(start, Layout::readU64(next + Layout::kEntryStart), table.dataLength, size))
        return false;
    // The name fills the rest of the entry: (160 - 32) / 2 = 64 units in a small one, 304 in a
    // wide one.
    info.name = Layout::readName(entry + Layout::kEntryName, (entrySize - Layout::kEntryName) / 2);
    info.id = Layout::readU32(entry + Layout::kEntryId);
    info.version = Layout::readU32(entry + Layout::kEntryVersion);
    info.attribute1 = Layout::readU64(entry + Layout::kEntryAttr1);
    info.attribute2 = Layout::readU64(entry + Layout::kEntryAttr2);
    // Stored starts count from the data area; dataOffset counts from the beginning of the whole
    // container, across parts.
    info.dataOffset = dataAreaOffset(table) + start;
    info.size = size;
    info.tableOffset = table.offset;
    return true;
}

} // namespace

// What to look for, by id or by name, so that one search serves both kinds of lookup. The version
// is passed apart from it, with kAnyVersion matching whatever the entry holds.
struct FileContainerStorage::ItemQuery {
    bool byId = false;
    unsigned id = 0;
    std::string name;

    bool matches(const unsigned char* entry, size_t entrySize, unsigned version) const
    {
        if (version != kAnyVersion && Layout::readU32(entry + Layout::kEntryVersion) != version)
            return false;
        if (byId)
            return Layout::readU32(entry + Layout::kEntryId) == id;
        return Layout::readName(entry + Layout::kEntryName, (entrySize - Layout::kEntryName) / 2) == name;
    }
};

FileContainerStorage::FileContainerStorage()
{
    // The container is the root of its own node chain, so the inherited methods that go through
    // m_storage reach its stream.
    m_storage = this;
}

FileContainerStorage::~FileContainerStorage()
{
    // The child nodes hold pointers to this object, so they go before the parts are closed.
    m_child.reset();
    MultiPartStorage<FileStorage>::close();
}

// The base name doubles as the open mark: setRootFilePath sets it and close clears it.
bool FileContainerStorage::isOpen() const
{
    return !m_baseName.empty();
}

// Marks the stream as failed but leaves the container open, unlike openFailed, which closes it.
// Both return false so that callers can return their result directly.
bool FileContainerStorage::fail(const std::string& text)
{
    DebugTrace::printLine(kTraceGroup, text);
    m_state = 3;
    return false;
}

bool FileContainerStorage::openFailed(const std::string& text)
{
    DebugTrace::printLine(kTraceGroup, text);
    close();
    return false;
}

// Splits a ':'-separated path: "Disk:Dir:data.zqc" gives the folder "Disk:Dir:", the base name
// "data" and the extension "zqc". The cached part paths are built from these and so must be
// dropped along with the old names.
void FileContainerStorage::setRootFilePath(const std::string& full)
{
    const size_t colon = full.rfind(':');
    // A text without a folder still names a file (in the current folder).
    m_folder = colon == std::string::npos ? std::string() : full.substr(0, colon + 1);
    m_baseName = colon == std::string::npos ? full : full.substr(colon + 1);
    m_partSystemPaths.clear();
    m_extension.clear();
    const size_t dot = m_baseName.rfind('.');
    if (dot != std::string::npos) {
        m_extension = m_baseName.substr(dot + 1);
        m_baseName.erase(dot);
    }
}

// Part 0 keeps the file's own name, such as "data.zqc"; later parts replace the extension, giving
// "data.part1".
std::string FileContainerStorage::getPartName(int i) const
{
    if (!isOpen())
        return std::string();
    if (i < 1)
        return m_extension.empty() ? m_baseName : m_baseName + "." + m_extension;
    return fmt::format("{}.part{}", m_baseName, i);
}

std::string FileContainerStorage::getPartFilePath(int i) const
{
    return m_folder + getPartName(i);
}

// Takes one of two ways. An existing container has its part count read, its tables checked and its
// sub-path resolved. For another file, read access needs an existing file that is no folder and a
// name without a sub-path, while write access may go on without one. Failures close the object
// again before false is returned.
bool FileContainerStorage::open(const FileName& name, eAccessMode access, bool, int64_t maxPartSize)
{
    if (isOpen())
        close();
    // The part size limit matters for writing alone; reading measures the real files.
    const bool writing = (access & eWrite) != 0;
    if (writing)
        setMaxAllowedPartSize(maxPartSize);
    const std::string& full = name.getFull();
    const std::string& subpath = name.getSubpath();
    const auto setUp = [&] {
        // Write access includes read access, because updating the metadata reads the existing
        // headers first.
        m_accessMode = static_cast<eAccessMode>(access | eRead);
        setRootFilePath(full);
        m_currentSubpath = subpath;
        m_fileType =
            name.getType() ? name.getType() : FileTypeManager::getStdType(FileTypeManager::eTypeUnknown);
    };
    std::vector<FileContainer::tMetaHeader> headers;
    if (FileContainer::isContainerFile(name, &headers)) {
        setUp();
        uint32_t parts = 1;
        // The first part header decides the count; without one the container is a single file.
        const auto partHeader = std::find_if(headers.begin(), headers.end(), [](const auto& header) {
            return typeOf(header) == Layout::kPartHeader;
        });
        if (partHeader != headers.end() && !partCountOf(*partHeader, parts))
            return openFailed(fmt::format("Error: open failed - part count (existing file: {0}).", full));
        // Must precede the checks below: for reading, openPart and getPartIndexForPosition accept
        // no part beyond the slots.
        growSlots(parts);
        // A new item is about to be written into the container: its tables need not be whole yet.
        const bool newItem =
            writing && !subpath.empty() && !FileContainer::isContainerFileContent(name, subpath);
        if (!newItem && !queryDataIntegrity())
            return openFailed(
                fmt::format("Error: open failed - integrity check (existing file: {0}).", full));
        if (!openPart(0))
            return openFailed(fmt::format("Error: open failed - open part (existing file: {0}).", full));
        if (!subpath.empty() && !openContentFromSubpath(subpath, kAnyVersion))
            return openFailed(fmt::format(
                "Error: open failed - open subpath (existing file: {0}, subpath: {1}).", full, subpath));
    } else {
        if (!writing) {
            FSRef ref;
            const bool missing = !name.getFSRef(ref, false, nullptr) || ref.isDirectory;
            if (missing || !subpath.empty()) {
                DebugTrace::printLine(
                    kTraceGroup,
                    fmt::format("Error: open failed (new file: {0}, subpath: {1}).", full, subpath));
                setRootFilePath(std::string());
                close();
                return false;
            }
        }
        setUp();
        growSlots(1);
        if (!openPart(0))
            return openFailed(fmt::format("Error: open failed - open part (new file: {0}).", full));
        if (!subpath.empty() && !openContentFromSubpath(subpath, kAnyVersion))
            return openFailed(fmt::format("Error: open failed - open subpath (new file: {0}, subpath: {1}).",
                                          full, subpath));
    }
    m_sizeAtOpen = getCurrentStorageSize();
    if (m_state == 0)
        m_state = 1;
    return true;
}

// Opens part i and makes it the current one; a part that is already open is left as it is. Reading
// refuses parts beyond the slots and empty files, whereas writing may add both. A false result can
// also mean that the metadata could not be written after the part was placed.
bool FileContainerStorage::openPart(int i)
{
    if (!isOpen() || i < 0)
        return false;
    if (partAt(i))
        return true;
    const bool writing = hasWriteAccess();
    if (i >= getSlotCount() && !writing)
        return false;
    FileName partName(getPartFilePath(i));
    // The container's file type belongs to part 0; the others get the unknown type.
    partName.setType(i == 0 ? m_fileType : FileTypeManager::getStdType(FileTypeManager::eTypeUnknown));
    auto part = std::make_unique<FileStorage>();
    if (!part->open(partName, m_accessMode, m_lockingMode))
        return false;
    if (!writing && part->getSize() == 0)
        return false;
    // The part is placed before the metadata is written, so that a nested call for the same index
    // ends at the partAt test above.
    if (!placePart(i, std::move(part)))
        return false;
    m_currentPart = i;
    m_currentPartOffset = getPartOffset(i);
    // A new part changes the count stored in the part header, so the header is rewritten.
    // kAnyVersion keeps its value field and the empty name leaves the name headers alone.
    return writing ? updateMetadata(kAnyVersion, std::string()) : true;
}

void FileContainerStorage::close()
{
    // The nodes point to this container, so they are dropped before the state they refer to.
    m_child.reset();
    m_tables.clear();
    m_metaHeaders.clear();
    m_metaHeaderPositions.clear();
    m_folder.clear();
    m_baseName.clear();
    m_extension.clear();
    m_partSystemPaths.clear();
    m_currentSubpath.clear();
    m_fileType = nullptr;
    m_sizeAtOpen = 0;
    MultiPartStorage<FileStorage>::close();
}

void FileContainerStorage::flush()
{
    // getPartSize asks the file system by path, so bytes still in the stdio buffer would be
    // missing from the size.
    if (FileStorage* part = partAt(m_currentPart)) {
        if (part->getFile())
            std::fflush(part->getFile());
    }
    m_sizesChanged = true;
}

int64_t FileContainerStorage::getPartSize(int i)
{
    if (!isOpen())
        return 0;
    // Sizes are asked for on every read and seek: the part's path is made once, its size read anew.
    auto path = m_partSystemPaths.find(i);
    if (path == m_partSystemPaths.end())
        path = m_partSystemPaths.emplace(i, FileName(getPartFilePath(i)).getSystemPath(false, true)).first;
    return static_cast<int64_t>(DETAIL::OS::getFileSize(path->second));
}

// Finds the part that holds a position, and where that part starts. Writing counts each part as
// the allowed maximum: with 1000 bytes, position 2500 gives part 2 starting at 2000. Reading uses
// the real sizes. A position on a boundary belongs to the next part if there may be one, so 1000
// gives part 1 when writing, while the end of the last part gives false when reading.
bool FileContainerStorage::getPartIndexForPosition(int64_t position, int64_t& partIndex, int64_t& partStart)
{
    partIndex = 0;
    partStart = 0;
    const bool writing = hasWriteAccess();
    const auto sizeOf = [&](int i) { return writing ? getMaxAllowedPartSize() : getPartSize(i); };
    const int64_t first = sizeOf(0);
    if (first <= 0 || position < 0)
        return false;
    if (position < first)
        return true;
    if (position == first && (writing || getSlotCount() > 1)) {
        partIndex = 1;
        partStart = position;
        return true;
    }
    int64_t start = first;
    // Writing may add parts, but never more than a container may name.
    const int parts = writing ? static_cast<int>(Layout::kMaxPartCount) : getSlotCount();
    for (int i = 1; i < parts; ++i) {
        const int64_t size = sizeOf(i);
        int64_t end = 0;
        // An empty or missing part ends the search, because the start of whatever follows it is
        // unknown.
        if (size <= 0 || __builtin_add_overflow(start, size, &end))
            return false;
        if (position < end || (position == end && (writing || i + 1 < getSlotCount()))) {
            partIndex = position < end ? i : i + 1;
            partStart = position < end ? start : end;
            return true;
        }
        start = end;
    }
    return false;
}

uint64_t FileContainerStorage::read64(void* buffer, uint64_t length)
{
    unsigned char* out = static_cast<unsigned char*>(buffer);
    return inPieces(length, [&](uint64_t done, size_t piece) { return read(out + done, piece); });
}

uint64_t FileContainerStorage::write64(const void* data, uint64_t length)
{
    const unsigned char* in = static_cast<const unsigned char*>(data);
    return inPieces(length, [&](uint64_t done, size_t piece) { return write(in + done, piece); });
}

// Leaves the stream directly behind the bytes read. findInTable and walkTables depend on this when
// they continue with plain read calls. A position that cannot be reached gives 0, the same as
// reading nothing.
size_t FileContainerStorage::readAt(uint64_t position, void* buffer, size_t length)
{
    if (position > static_cast<uint64_t>(INT64_MAX))
        return 0;
    seek64(static_cast<int64_t>(position), eSeekSet);
    if (m_state != 1 && m_state != 2)
        return 0;
    return read(buffer, length);
}

void FileContainerStorage::restorePosition(int64_t position)
{
    // A saved position below 0 means that there was none, so the stream goes to the start. If the
    // seek does not leave a usable stream, the state becomes 3.
    seek64(position < 0 ? 0 : position, eSeekSet);
    if (m_state == 0 || m_state == 3)
        m_state = 3;
}

// Rebuilds m_metaHeaders and m_metaHeaderPositions, which run in parallel: index i in both means
// the same header. In m_headerFlags, 1 stands for a name header, 2 for a part header and 4 for
// another type, which is skipped and not listed. The walk ends at the first block without the
// marker; a refused part count makes the call fail.
bool FileContainerStorage::queryMetaHeaders()
{
    m_metaHeaders.clear();
    m_metaHeaderPositions.clear();
    m_headerFlags &= ~3u;
    const int64_t saved = getPos64();
    if (getSlotCount() == 0)
        growSlots(1);
    const uint64_t size = static_cast<uint64_t>(getCurrentStorageSize());
    uint64_t position = 0;
    FileContainer::tMetaHeader header{};
    bool refused = false;
    while (readAt(position, header.data(), header.size()) == header.size() &&
           Layout::hasMarker(header.data(), 0, Layout::kMetaMarker)) {
        const uint32_t type = typeOf(header);
        // A part header is followed directly by the next block; for the other types the data
        // length is added below.
        uint64_t next = position + Layout::kMetaHeaderSize;
        if (type == Layout::kPartHeader) {
            uint32_t parts = 1;
            if (!partCountOf(header, parts)) {
                refused = true;
                break;
            }
            m_headerFlags |= 2;
            m_metaHeaders.push_back(header);
            m_metaHeaderPositions.push_back(position);
            m_partHeaderValue = Layout::readU32(header.data() + Layout::kMetaValue);
            growSlots(parts);
        } else {
            if (type == Layout::kNameHeader) {
                m_headerFlags |= 1;
                m_metaHeaders.push_back(header);
                m_metaHeaderPositions.push_back(position);
                m_containerName = Layout::readName(header.data() + Layout::kMetaName, Layout::kMetaNameUnits);
            } else {
                m_headerFlags |= 4;
            }
            if (!Layout::addChecked(next, Layout::readU32(header.data() + Layout::kMetaDataLength), next))
                break;
        }
        if (next > size)
            break;
        position = next;
    }
    restorePosition(saved);
    // Recorded after the seek back, so that the outcome of that seek cannot hide the refusal.
    if (refused)
        m_state = 3;
    return m_state != 3;
}

// walkTables appends to the list, so callers ask for this while m_tables is empty. A partial list
// is thrown away on failure, which lets the next lookup start over.
bool FileContainerStorage::getAvailableContentTocs()
{
    FileContentRange root;
    root.length = static_cast<uint64_t>(INT64_MAX);
    if (getAvailableTocsFromRange(m_tables, root))
        return true;
    m_tables.clear();
    return false;
}

bool FileContainerStorage::getAvailableTocsFromRange(std::vector<tTocTableInfo>& tables,
                                                     const FileContentRange& range)
{
    if (!isOpen())
        return false;
    const int64_t saved = getPos64();
    const bool found = walkTables(tables, range);
    if (!found)
        m_state = 3;
    restorePosition(saved);
    return found;
}

// Skips the meta headers at the start of the range, then reads tables lying back to back and
// appends a description of each. It succeeds when a table ends exactly at the range's end or when
// no further entry can be read from a usable stream. A range with headers but no tables also
// succeeds. After a failure, tables already found remain in the list, and clearing them is the
// caller's task.
bool FileContainerStorage::walkTables(std::vector<tTocTableInfo>& tables, const FileContentRange& range)
{
    const auto error = [&](const char* what) {
        return fail(
            fmt::format("Error: getAvailableTocsFromRange failed ({}), range offset = {}, length = {}", what,
                        range.offset, range.length));
    };
    const uint64_t size = static_cast<uint64_t>(getCurrentStorageSize());
    uint64_t rangeEnd = 0;
    // A sum beyond 64 bits is taken as a range without an end.
    if (!Layout::addChecked(range.offset, range.length, rangeEnd))
        rangeEnd = UINT64_MAX;
    uint64_t position = range.offset;
    if (position > size)
        return error("stream error");

    unsigned char block[Layout::kMetaHeaderSize];
    size_t count = readAt(position, block, sizeof block);
    if (count == 0)
        return error("stream read error");
    while (count == sizeof block && Layout::hasMarker(block, 0, Layout::kMetaMarker)) {
        uint64_t next = 0;
        if (!Layout::addChecked(
                position,
                Layout::kMetaHeaderSize + uint64_t(Layout::readU32(block + Layout::kMetaDataLength)), next) ||
            next > size)
            return error("stream seek error");
        position = next;
        // The headers have used up the range, so no table can follow.
        if (position >= rangeEnd) {
            m_state = 3;
            return false;
        }
        // Reading nothing here means that the container ends after its headers, which is accepted
        // while the stream is usable.
        count = readAt(position, block, sizeof block);
        if (count == 0)
            return m_state == 1 || m_state == 2;
    }

    unsigned char entry[Layout::kWideEntry];
    const auto readEntry = [&](uint64_t at) {
        if (readAt(at, entry, Layout::kSmallEntry) != Layout::kSmallEntry)
            return false;
        // A wide entry needs 480 more bytes, read on from where the first 160 ended.
        const size_t rest = Layout::entrySizeForKind(Layout::readU32(entry)) - Layout::kSmallEntry;
        return rest == 0 || read(entry + Layout::kSmallEntry, rest) == rest;
    };
    // Too few bytes for even one entry means that there are no tables, not that they are damaged.
    if (!readEntry(position))
        return true;
    for (;;) {
        if (!Layout::isTocHeader(entry))
            return error("stream read marker error");
        tTocTableInfo table;
        table.offset = position;
        table.entryKind = Layout::readU32(entry + Layout::kTocKind);
        // One field carries two values: the low 32 bits are the count and bit 32 announces an id
        // map. 0x100000003 means 3 items with a map.
        const uint64_t countField = Layout::readU64(entry + Layout::kTocCount);
        table.count = static_cast<uint32_t>(countField);
        table.dataLength = Layout::readU64(entry + Layout::kTocDataLength);
        m_entryKind = table.entryKind;
        const uint64_t entrySize = Layout::entrySizeForKind(table.entryKind);
        const bool hasMap = (countField & Layout::kTocHasMap) != 0;
        // The fixed part holds the map, the header entry, the items and the closing entry, hence
        // count + 2 below. For 3 small items with a map that is 24 + 5 * 160 = 824, in agreement
        // with dataAreaOffset.
        const uint64_t mapBytes = hasMap ? Layout::kMapPairSize * uint64_t(table.count) : 0;
        // Both fit in 64 bits for any 32-bit count; the sums below are checked.
        const uint64_t fixedBytes = mapBytes + (uint64_t(table.count) + 2) * entrySize;
        // The table must fit both the container and the range, tested first without its data and
        // then with it.
        const uint64_t limit = std::min(size, rangeEnd);
        uint64_t tableEnd = 0;
        if (!Layout::addChecked(position, fixedBytes, tableEnd) || tableEnd > limit ||
            !Layout::addChecked(tableEnd, table.dataLength, tableEnd) || tableEnd > limit)
            return error("stream seek data error");
        if (hasMap) {
            // The limit test above has shown that the map lies within the container, so a huge
            // count in the header cannot ask for more memory than the container has bytes.
            std::vector<unsigned char> raw(static_cast<size_t>(mapBytes));
            if (readAt(position + entrySize, raw.data(), raw.size()) != raw.size())
                return error("stream read mapping error");
            table.idMap.emplace();
            table.idMap->reserve(table.count);
            for (size_t i = 0; i < raw.size(); i += Layout::kMapPairSize)
                table.idMap->emplace_back(Layout::readU32(&raw[i]), Layout::readU32(&raw[i + 4]));
        }
        tables.push_back(std::move(table));
        position = tableEnd;
        // A table that ends its range is the range's last.
        if (position == rangeEnd)
            return true;
        if (!readEntry(position))
            return m_state == 1 || m_state == 2 ? true : error("stream read data error");
        if (position + Layout::kSmallEntry >= rangeEnd)
            return error("stream read outside range error");
    }
}

// Checks that each table's data area ends inside the container and that its start, data and end
// can be reached by seeking. This notices a part that is missing or cut short. The tables are read
// first if needed; a container without tables counts as intact.
bool FileContainerStorage::queryDataIntegrity()
{
    if (!isOpen())
        return false;
    if (m_tables.empty() && !getAvailableContentTocs())
        return false;
    const int64_t saved = getPos64();
    const uint64_t size = static_cast<uint64_t>(getCurrentStorageSize());
    bool intact = true;
    for (const tTocTableInfo& table : m_tables) {
        uint64_t end = 0;
        intact = Layout::addChecked(dataAreaOffset(table), table.dataLength, end) && end <= size &&
                 end <= static_cast<uint64_t>(INT64_MAX);
        if (!intact)
            break;
        for (uint64_t at : {table.offset, dataAreaOffset(table), end}) {
            seek64(static_cast<int64_t>(at), eSeekSet);
            intact = intact && (m_state == 1 || m_state == 2);
        }
        if (!intact)
            break;
    }
    restorePosition(saved);
    return intact;
}

bool FileContainerStorage::getContentInfoOfItem(const std::string& name, unsigned version,
                                                tContentParseInfo& info)
{
    ItemQuery query;
    query.name = name;
    return findItem(query, version, info);
}

bool FileContainerStorage::getContentInfoOfItem(unsigned id, unsigned version, tContentParseInfo& info)
{
    ItemQuery query;
    query.byId = true;
    query.id = id;
    return findItem(query, version, info);
}

// Fails for an item of length 0 as well, because an empty range is reported as false.
bool FileContainerStorage::getContentRangeOfItem(const std::string& name, unsigned version,
                                                 FileContentRange& range)
{
    tContentParseInfo info;
    return getContentInfoOfItem(name, version, info) && getContentRangeOfContentInfo(info, range);
}

bool FileContainerStorage::getContentRangeOfItem(unsigned id, unsigned version, FileContentRange& range)
{
    tContentParseInfo info;
    return getContentInfoOfItem(id, version, info) && getContentRangeOfContentInfo(info, range);
}

// Searches the tables in file order. A given version stops at the first match; kAnyVersion takes
// the highest version and, between equals, the earlier table, so 2, 5, 5 gives the first 5. An
// unreadable or inconsistent table ends the search with false. info is set on success alone.
bool FileContainerStorage::findItem(const ItemQuery& query, unsigned version, tContentParseInfo& info)
{
    // Lookups are refused while a sub-path is open, which is why openContentFromSubpath drops the
    // old chain first.
    if (m_child || !isOpen())
        return false;
    if (m_tables.empty() && !getAvailableContentTocs())
        return false;
    bool found = false;
    tContentParseInfo best;
    for (const tTocTableInfo& table : m_tables) {
        tContentParseInfo candidate;
        const int result = findInTable(table, query, version, candidate);
        if (result < 0)
            return false;
        if (result == 0)
            continue;
        if (!found || candidate.version > best.version)
            best = std::move(candidate);
        found = true;
        if (version != kAnyVersion)
            break;
    }
    if (!found)
        return false;
    int64_t partIndex = 0;
    int64_t partStart = 0;
    // describeItem works with container-wide offsets, so the part that holds the item's first byte
    // is worked out here.
    if (!getPartIndexForPosition(static_cast<int64_t>(best.dataOffset), partIndex, partStart)) {
        m_state = 3;
        return false;
    }
    best.partIndex = static_cast<int32_t>(partIndex);
    info = std::move(best);
    return true;
}

// Uses the id map, whose pairs hold an entry index and an id and must be sorted by id for the
// binary search. Returns 1 when found, 0 when the map does not help and -1 when reading fails or
// the entry is inconsistent.
int FileContainerStorage::findInTableById(const tTocTableInfo& table, const ItemQuery& query,
                                          unsigned version, tContentParseInfo& info)
{
    const auto& map = *table.idMap;
    const auto hit = std::lower_bound(map.begin(), map.end(), query.id,
                                      [](const tIdMapEntry& pair, unsigned id) { return pair.second < id; });
    // The index comes from the file, so one at or beyond the count is treated as a miss.
    if (hit == map.end() || hit->second != query.id || hit->first >= table.count)
        return 0;
    const size_t entrySize = Layout::entrySizeForKind(table.entryKind);
    unsigned char entries[2 * Layout::kWideEntry];
    // Reads the item's entry together with its neighbour, whose start marks the item's end. The
    // closing entry provides that neighbour even for the last item.
    if (readAt(entriesOffset(table) + uint64_t(hit->first) * entrySize, entries, 2 * entrySize) !=
        2 * entrySize) {
        m_state = 3;
        return -1;
    }
    // The map is outside input too: its entry must carry the id asked for.
    if (!query.matches(entries, entrySize, version))
        return 0;
    return describeItem(table, entries, entries + entrySize, entrySize, info) ? 1 : -1;
}

// Returns 1, 0 or -1 like findInTableById. A miss in the map is not final: the entries are then
// read one by one. With kAnyVersion the scan runs to the end and keeps the highest version in the
// table.
int FileContainerStorage::findInTable(const tTocTableInfo& table, const ItemQuery& query, unsigned version,
                                      tContentParseInfo& info)
{
    if (query.byId && table.idMap) {
        const int result = findInTableById(table, query, version, info);
        if (result != 0)
            return result;
    }
    const size_t entrySize = Layout::entrySizeForKind(table.entryKind);
    unsigned char current[Layout::kWideEntry];
    unsigned char next[Layout::kWideEntry];
    if (readAt(entriesOffset(table), current, entrySize) != entrySize) {
        m_state = 3;
        return -1;
    }
    bool found = false;
    for (uint32_t i = 0; i < table.count; ++i) {
        // Continues directly behind the previous entry, without a seek. For 3 items this reads
        // entries 1 to 3, the last being the closing entry.
        if (read(next, entrySize) != entrySize) {
            m_state = 3;
            return -1;
        }
        // The version is compared before the item is described, so info keeps the best match so
        // far.
        if (query.matches(current, entrySize, version) &&
            (!found || Layout::readU32(current + Layout::kEntryVersion) > info.version)) {
            if (!describeItem(table, current, next, entrySize, info))
                return -1;
            found = true;
            if (version != kAnyVersion)
                return 1;
        }
        // The entry just read becomes the one to test, and the next read supplies its end.
        std::memcpy(current, next, entrySize);
    }
    return found ? 1 : 0;
}

// Splits an item's range at the end of its first part. With two parts of 1000 bytes, an item at
// 900 of length 300 has offsetInPart 900 and bytesInPart 100, and goes on in part 1 at offset 0.
// It returns false for an empty item, or when the part for the remaining bytes cannot be found.
bool FileContainerStorage::getContentRangeOfContentInfo(const tContentParseInfo& info,
                                                        FileContentRange& range)
{
    range = FileContentRange();
    range.offset = info.dataOffset;
    range.length = info.size;
    range.partIndex = info.partIndex;
    const int64_t partOffset = getPartOffset(info.partIndex);
    range.offsetInPart = info.dataOffset - static_cast<uint64_t>(partOffset);
    const uint64_t partSize = static_cast<uint64_t>(getPartSize(info.partIndex));
    // An offset at or beyond the part's end leaves 0 bytes instead of wrapping around.
    const uint64_t inPart = partSize > range.offsetInPart ? partSize - range.offsetInPart : 0;
    range.bytesInPart = std::min(info.size, inPart);
    if (info.size > inPart) {
        int64_t nextPart = 0;
        int64_t nextStart = 0;
        if (!getPartIndexForPosition(static_cast<int64_t>(info.dataOffset + inPart), nextPart, nextStart))
            return false;
        range.nextPartIndex = static_cast<int32_t>(nextPart);
        range.nextPartOffset = info.dataOffset + inPart - static_cast<uint64_t>(nextStart);
    }
    return range.length != 0;
}

// Takes one level at a time from the front of the text, written "<name" or "<<id>", looks it up
// and hangs a node below the previous one. An error at one level drops the whole chain and the
// current sub-path, so no half-opened path remains.
bool FileContainerStorage::openContentFromSubpath(const std::string& subpath, unsigned version)
{
    m_child.reset();
    m_currentSubpath.clear();
    const auto error = [&](const char* what) {
        DebugTrace::printLine(kTraceGroup,
                              fmt::format("Error: openContentFromSubpath failed ({} - {}).", subpath, what));
        m_child.reset();
        m_currentSubpath.clear();
        return false;
    };
    if (subpath.empty())
        return error("error/no valid subpath");
    FileContainerParser* level = this;
    std::string rest = subpath;
    while (!rest.empty() && rest[0] == '<') {
        tContentParseInfo info;
        FileContentRange range;
        std::string levelText;
        if (rest.size() > 1 && rest[1] == '<') {
            const size_t close = rest.find('>', 2);
            if (close == std::string::npos)
                return error("malformed/no id sep");
            // Digits only, and no more than 32 bits: anything else would silently name another item.
            uint64_t id = 0;
            // For "<<42>" the '>' is at 4 and the digits at 2 and 3 give 42; "<<>" has none and is
            // refused. Testing the limit after each digit keeps id far below the 64-bit range, so
            // "<<4294967296>" is refused and does not wrap to 0.
            bool digits = close > 2;
            for (size_t i = 2; digits && i < close; ++i) {
                digits = rest[i] >= '0' && rest[i] <= '9';
                id = id * 10 + static_cast<uint64_t>(rest[i] - '0');
                digits = digits && id <= UINT32_MAX;
            }
            if (!digits)
                return error("malformed/no id");
            if (!level->getContentInfoOfItem(static_cast<unsigned>(id), version, info) ||
                !getContentRangeOfContentInfo(info, range))
                return error("error/id not found");
            levelText = rest.substr(0, close + 1);
            rest.erase(0, close + 1);
        } else {
            // The search starts behind the level's own '<': "<a<b" gives the name "a" and leaves
            // "<b".
            const size_t next = rest.find('<', 1);
            const std::string name = rest.substr(1, next == std::string::npos ? std::string::npos : next - 1);
            if (!level->getContentInfoOfItem(name, version, info) ||
                !getContentRangeOfContentInfo(info, range))
                return error("error/name not found");
            levelText = rest.substr(0, next);
            rest.erase(0, next == std::string::npos ? rest.size() : next);
        }
        // The parent level owns the new node, and the node points back to it and to this storage.
        level->m_child =
            std::make_unique<FileContainerParser>(this, level, std::move(info), range, levelText);
        level = level->m_child.get();
    }
    // A text that does not begin with '<' never entered the loop and has opened nothing.
    if (!m_child)
        return error("error/no valid subpath");
    std::string full;
    if (!level->getContentFullSubpath(full))
        return error("error/no valid subpath");
    // Rebuilt from the names in the nodes, not copied from the text passed in.
    m_currentSubpath = full;
    return true;
}

// Writes a new name into the name headers and refreshes the part header. An empty name leaves the
// name headers as they are, and kAnyVersion keeps the part header's present value. Without write
// access there is nothing to do, which counts as success.
bool FileContainerStorage::updateMetadata(unsigned value, const std::string& name)
{
    if (!hasWriteAccess())
        return true;
    const std::u16string units = [&] {
        const auto converted = utf_to_utf_chseqref<char16_t>(name);
        return std::u16string(converted.data(), converted.length());
    }();
    // The name field holds 32 units before its terminator; a longer name is refused, not cut.
    if (units.size() >= Layout::kMetaNameUnits)
        return false;
    queryMetaHeaders();
    const int64_t saved = getPos64();
    bool written = true;
    int lastPartHeader = -1;
    uint64_t nameHeadersEnd = 0;
    for (size_t i = 0; written && i < m_metaHeaders.size(); ++i) {
        FileContainer::tMetaHeader& header = m_metaHeaders[i];
        if (typeOf(header) == Layout::kPartHeader) {
            lastPartHeader = static_cast<int>(i);
            continue;
        }
        // Adds up the name headers with their data to find where the part header belongs: one
        // header with 100 data bytes gives 356.
        nameHeadersEnd += Layout::kMetaHeaderSize + Layout::readU32(header.data() + Layout::kMetaDataLength);
        if (name.empty())
            continue;
        // Clears the whole field first, so a shorter name leaves no tail of the old one and is
        // ended by a 0 unit.
        std::memset(header.data() + Layout::kMetaName, 0, 2 * Layout::kMetaNameUnits);
        for (size_t u = 0; u < units.size(); ++u) {
            header[Layout::kMetaName + 2 * u] = static_cast<unsigned char>(units[u] & 0xFF);
            header[Layout::kMetaName + 2 * u + 1] = static_cast<unsigned char>(units[u] >> 8);
        }
        seek64(static_cast<int64_t>(m_metaHeaderPositions[i]), eSeekSet);
        written = (m_state == 1 || m_state == 2) && write(header.data(), header.size()) == header.size();
        if (written)
            m_containerName = name;
    }
    if (written) {
        // The part header goes directly after the name headers: over the earlier part header, or at the
        // container's end. Anywhere else it would overwrite a table.
        const bool overPartHeader =
            lastPartHeader >= 0 &&
            m_metaHeaderPositions[static_cast<size_t>(lastPartHeader)] == nameHeadersEnd;
        FileContainer::tMetaHeader header{};
        // In a new, empty container both sides are 0, so the part header becomes its first block.
        written = (overPartHeader || nameHeadersEnd == static_cast<uint64_t>(getCurrentStorageSize())) &&
                  writePartHeader(value == kAnyVersion ? m_partHeaderValue : value, nameHeadersEnd, header);
        if (written && overPartHeader) {
            m_metaHeaders[static_cast<size_t>(lastPartHeader)] = header;
        } else if (written) {
            m_metaHeaders.push_back(header);
            m_metaHeaderPositions.push_back(nameHeadersEnd);
            m_headerFlags |= 2;
        }
        // Brings the header to disk before part sizes are measured again.
        if (written)
            flush();
    }
    restorePosition(saved);
    return written;
}

} // namespace ZQ::FND

namespace ZQ::FND {

// Builds the header afresh, with the current number of slots as the part count and at least 1. The
// stream is left behind the header, so updateMetadata restores the position afterwards.
bool FileContainerStorage::writePartHeader(uint32_t value, uint64_t position,
                                           FileContainer::tMetaHeader& header)
{
    header.fill(0);
    std::memcpy(header.data(), Layout::kMetaMarker.data(), Layout::kMetaMarker.size());
    Layout::writeU32(header.data() + Layout::kMetaType, Layout::kPartHeader);
    Layout::writeU32(header.data() + Layout::kMetaValue, value);
    Layout::writeU32(header.data() + Layout::kMetaPartCount,
                     static_cast<uint32_t>(std::max(getSlotCount(), 1)));
    seek64(static_cast<int64_t>(position), eSeekSet);
    if ((m_state != 1 && m_state != 2) || write(header.data(), header.size()) != header.size())
        return false;
    // Remembered after a complete write, so a failed one leaves the earlier value for the next
    // attempt.
    m_partHeaderValue = value;
    return true;
}

} // namespace ZQ::FND
