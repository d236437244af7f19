#pragma once
// Writes valid container files for tests and fuzz seeds: meta headers (name, part and other types),
// then tables of contents with 160- or 640-byte entries, with or without an id map. Offsets of every
// field are available so that a test can change one of them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ZQ::Testing {

struct ContainerItem {
    std::string name;
    uint32_t id = 0;
    uint32_t version = 1;
    std::string data;
    uint64_t attribute1 = 0;
    uint64_t attribute2 = 0;
};

struct ContainerTable {
    bool wideEntries = false; // 640-byte entries
    bool idMap = false;
    std::vector<ContainerItem> items;
};

class ContainerBuilder {
public:
    static constexpr size_t kMetaHeaderSize = 256;
    // Field offsets within a header entry and within an item entry.
    static constexpr size_t kTocCount = 0x10;
    static constexpr size_t kTocDataLength = 0x18;
    static constexpr size_t kEntryStart = 0x00;
    static constexpr size_t kEntryId = 0x08;
    static constexpr size_t kEntryName = 0x20;
    // Field offsets within a meta header.
    static constexpr size_t kMetaName = 0x42;
    static constexpr size_t kMetaPartCount = 0x90;
    static constexpr size_t kMetaDataLength = 0x94;

    ContainerBuilder& nameHeader(const std::string& name, const std::string& data = std::string());
    ContainerBuilder& partHeader(uint32_t partCount, uint32_t value = 0);
    ContainerBuilder& metaHeader(uint32_t type, const std::string& data);
    ContainerBuilder& table(const ContainerTable& table);

    std::string bytes() const;

    // Offsets in bytes(): meta header k; table k's header entry, id map, entry i (i == item count is the
    // end entry) and data area.
    size_t metaOffset(size_t k) const;
    size_t tableOffset(size_t k) const;
    size_t mapOffset(size_t k) const;
    size_t entryOffset(size_t k, size_t i) const;
    size_t dataOffset(size_t k) const;

    static void putU32(std::string& bytes, size_t at, uint32_t value);
    static void putU64(std::string& bytes, size_t at, uint64_t value);
    // Writes bytes as part 0 at posixPath and, when partSizes cuts it, parts 1, 2, ... beside it (the
    // file name without its extension + ".part" + n). Returns the paths written.
    static std::vector<std::string> writeParts(const std::string& posixPath, const std::string& bytes,
                                               const std::vector<size_t>& partSizes = {});

private:
    struct Meta {
        uint32_t type;
        std::string name;
        uint32_t value;
        uint32_t partCount;
        std::string data;
    };
    using Block = std::variant<Meta, ContainerTable>;

    size_t blockOffset(size_t index) const;
    size_t blockSize(const Block& block) const;
    const ContainerTable& tableAt(size_t k, size_t& blockIndex) const;

    std::vector<Block> m_blocks;
};

} // namespace ZQ::Testing
