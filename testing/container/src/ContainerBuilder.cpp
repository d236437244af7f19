/*
 * Collects meta headers and tables as a list of blocks and lays them out back to back as one byte
 * string, which can then be cut into part files. blockSize is the single source of the layout:
 * bytes allocates each block with it, and the offset methods add it up over the preceding blocks,
 * so a change to what bytes writes must be matched there. Offsets are computed anew on each call,
 * and appending further blocks does not move earlier ones.
 */
#include "zq/testing/ContainerBuilder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace ZQ::Testing {

namespace {

const char kMetaMarker[] = "/\\ ZQ FC MTD  /\\";
const char kTocMarker[] = "/\\ ZQ FC TOC  /\\";

size_t entrySize(const ContainerTable& table)
{
    return table.wideEntries ? 640 : 160;
}

// ASCII and other BMP text as UTF-16 units; enough for test names.
std::u16string toUnits(const std::string& text)
{
    std::u16string units;
    // Two-byte example: C3 A9 gives 3 << 6 | 0x29 = 0xE9. A sequence cut off by the end of the
    // text stops the conversion, and the units decoded so far are returned.
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            units.push_back(c);
            i += 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            units.push_back(static_cast<char16_t>((c & 0x1F) << 6 | (text[i + 1] & 0x3F)));
            i += 2;
        } else if (i + 2 < text.size()) {
            units.push_back(
                static_cast<char16_t>((c & 0x0F) << 12 | (text[i + 1] & 0x3F) << 6 | (text[i + 2] & 0x3F)));
            i += 3;
        } else {
            break;
        }
    }
    return units;
}

// Writes UTF-16LE without a terminator: the field must already be zeroed and maxUnits must leave
// room for a zero unit after the name.
void putName(std::string& bytes, size_t at, const std::string& name, size_t maxUnits)
{
    const std::u16string units = toUnits(name);
    if (units.size() > maxUnits)
        throw std::invalid_argument("name too long for its field: " + name);
    for (size_t i = 0; i < units.size(); ++i) {
        bytes[at + 2 * i] = static_cast<char>(units[i] & 0xFF);
        bytes[at + 2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
}

} // namespace

// The name's length is not checked here; one over 32 units makes bytes() throw.
ContainerBuilder& ContainerBuilder::nameHeader(const std::string& name, const std::string& data)
{
    m_blocks.emplace_back(Meta{1, name, 0, 0, data});
    return *this;
}

ContainerBuilder& ContainerBuilder::partHeader(uint32_t partCount, uint32_t value)
{
    m_blocks.emplace_back(Meta{2, std::string(), value, partCount, std::string()});
    return *this;
}

ContainerBuilder& ContainerBuilder::metaHeader(uint32_t type, const std::string& data)
{
    m_blocks.emplace_back(Meta{type, std::string(), 0, 0, data});
    return *this;
}

ContainerBuilder& ContainerBuilder::table(const ContainerTable& table)
{
    m_blocks.emplace_back(table);
    return *this;
}

// Stores the low byte first whatever the host's byte order. It overwrites in place, so at + 4 must
// not exceed the string's size.
void ContainerBuilder::putU32(std::string& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

void ContainerBuilder::putU64(std::string& bytes, size_t at, uint64_t value)
{
    putU32(bytes, at, static_cast<uint32_t>(value));
    putU32(bytes, at + 4, static_cast<uint32_t>(value >> 32));
}

size_t ContainerBuilder::blockSize(const Block& block) const
{
    if (const Meta* meta = std::get_if<Meta>(&block))
        return kMetaHeaderSize + meta->data.size();
    const ContainerTable& table = std::get<ContainerTable>(block);
    size_t data = 0;
    for (const ContainerItem& item : table.items)
        data += item.data.size();
    // The 2 extra entries are the table's header entry and the end entry. Two items of 10 and 5
    // bytes in a narrow table take 4 * 160 + 15 = 655 bytes, or 671 with an id map.
    return (table.items.size() + 2) * entrySize(table) + (table.idMap ? 8 * table.items.size() : 0) + data;
}

size_t ContainerBuilder::blockOffset(size_t index) const
{
    size_t offset = 0;
    for (size_t i = 0; i < index; ++i)
        offset += blockSize(m_blocks[i]);
    return offset;
}

// Here k counts tables alone, skipping meta headers, while blockIndex receives the position among
// all blocks, as blockOffset expects. It is left untouched when the method throws.
const ContainerTable& ContainerBuilder::tableAt(size_t k, size_t& blockIndex) const
{
    for (size_t i = 0, seen = 0; i < m_blocks.size(); ++i) {
        if (const ContainerTable* table = std::get_if<ContainerTable>(&m_blocks[i])) {
            if (seen++ == k) {
                blockIndex = i;
                return *table;
            }
        }
    }
    throw std::out_of_range("no such table");
}

size_t ContainerBuilder::metaOffset(size_t k) const
{
    for (size_t i = 0, seen = 0; i < m_blocks.size(); ++i)
        if (std::holds_alternative<Meta>(m_blocks[i]) && seen++ == k)
            return blockOffset(i);
    throw std::out_of_range("no such meta header");
}

size_t ContainerBuilder::tableOffset(size_t k) const
{
    size_t index = 0;
    tableAt(k, index);
    return blockOffset(index);
}

size_t ContainerBuilder::mapOffset(size_t k) const
{
    size_t index = 0;
    const ContainerTable& table = tableAt(k, index);
    // The map directly follows the header entry. Without an id map this is where entry 0 starts.
    return blockOffset(index) + entrySize(table);
}

size_t ContainerBuilder::entryOffset(size_t k, size_t i) const
{
    size_t index = 0;
    const ContainerTable& table = tableAt(k, index);
    return mapOffset(k) + (table.idMap ? 8 * table.items.size() : 0) + i * entrySize(table);
}

size_t ContainerBuilder::dataOffset(size_t k) const
{
    size_t index = 0;
    const ContainerTable& table = tableAt(k, index);
    // The data begins where an entry after the end entry would, which is why entryOffset is called
    // with count + 1.
    return entryOffset(k, table.items.size() + 1);
}

std::string ContainerBuilder::bytes() const
{
    std::string out;
    for (const Block& block : m_blocks) {
        const size_t at = out.size();
        // The whole block is zero-filled first, so unset fields, padding and name terminators need
        // no code. Later writes must keep the length, or the following blocks would no longer
        // match blockOffset.
        out.append(blockSize(block), '\0');
        if (const Meta* meta = std::get_if<Meta>(&block)) {
            // The count of 16 leaves out the literal's terminating null.
            out.replace(at, 16, kMetaMarker, 16);
            putName(out, at + kMetaName, meta->name, 32);
            putU32(out, at + 0x84, meta->type);
            putU32(out, at + 0x88, meta->value);
            putU32(out, at + kMetaPartCount, meta->partCount);
            putU32(out, at + kMetaDataLength, static_cast<uint32_t>(meta->data.size()));
            out.replace(at + kMetaHeaderSize, meta->data.size(), meta->data);
            continue;
        }
        const ContainerTable& table = std::get<ContainerTable>(block);
        const size_t size = entrySize(table);
        const size_t n = table.items.size();
        putU32(out, at, table.wideEntries ? 1 : 0);
        out.replace(at + 8, 8, 8, '\xF0');
        // The count fills the low 32 bits and the id map flag is bit 32: two items with a map give
        // 0x100000002.
        putU64(out, at + kTocCount, n | (table.idMap ? uint64_t(1) << 32 : 0));
        putU64(out, at + kTocDataLength, blockSize(block) - (n + 2) * size - (table.idMap ? 8 * n : 0));
        out.replace(at + 0x20, 16, kTocMarker, 16);
        size_t entries = at + size;
        if (table.idMap) {
            std::vector<std::pair<uint32_t, uint32_t>> map;
            for (size_t i = 0; i < n; ++i)
                map.emplace_back(static_cast<uint32_t>(i), table.items[i].id);
            // Pairs are (item index, id), ordered by id. Items with ids 7 and 1 become (1, 1), (0,
            // 7); the stable sort keeps items with equal ids in table order.
            std::stable_sort(map.begin(), map.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
            for (size_t i = 0; i < n; ++i) {
                putU32(out, entries + 8 * i, map[i].first);
                putU32(out, entries + 8 * i + 4, map[i].second);
            }
            entries += 8 * n;
        }
        const size_t data = entries + (n + 1) * size;
        size_t start = 0;
        // Starts are relative to the data area. The extra round writes the end entry, which gets
        // only a start, equal to the total data length: items of 10 and 5 bytes give 0, 10, 15.
        for (size_t i = 0; i <= n; ++i) {
            const size_t entry = entries + i * size;
            putU64(out, entry + kEntryStart, start);
            if (i == n)
                break;
            const ContainerItem& item = table.items[i];
            putU32(out, entry + kEntryId, item.id);
            putU32(out, entry + 0x0C, item.version);
            putU64(out, entry + 0x10, item.attribute1);
            putU64(out, entry + 0x18, item.attribute2);
            // One unit stays free for the terminator, so a name may have 63 units in a narrow
            // entry and 303 in a wide one.
            putName(out, entry + kEntryName, item.name, (size - kEntryName) / 2 - 1);
            out.replace(data + start, item.data.size(), item.data);
            start += item.data.size();
        }
    }
    return out;
}

std::vector<std::string> ContainerBuilder::writeParts(const std::string& posixPath, const std::string& bytes,
                                                      const std::vector<size_t>& partSizes)
{
    const size_t slash = posixPath.rfind('/');
    const size_t dot = posixPath.rfind('.');
    // A dot counts as an extension only after the last slash, so "a.b/file" keeps its full path as
    // the stem.
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? posixPath.substr(0, dot)
                                 : posixPath;
    std::vector<std::string> paths;
    size_t offset = 0;
    // One more file than there are sizes is written, the last taking the rest: 50 bytes with sizes
    // 10 and 20 give 10, 20 and 20. Clamping offset to the length makes parts past the end empty,
    // where substr would otherwise throw.
    for (size_t part = 0; part <= partSizes.size(); ++part) {
        const size_t size =
            part < partSizes.size() ? partSizes[part] : bytes.size() - std::min(offset, bytes.size());
        const std::string path = part == 0 ? posixPath : stem + ".part" + std::to_string(part);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << bytes.substr(std::min(offset, bytes.size()), size);
        paths.push_back(path);
        offset += size;
    }
    return paths;
}

} // namespace ZQ::Testing
