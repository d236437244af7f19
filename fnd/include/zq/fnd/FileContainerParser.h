#pragma once
// One level of a container's contents: the root (the container storage itself) or an item found by a
// sub-path level. Only the root answers lookups.

#include "zq/fnd/FileContainer.h"
#include "zq/fnd/FileContentRange.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZQ::FND {

class FileContainerStorage;

class FileContainerParser {
public:
    // (entry index, item id), sorted by item id.
    using tIdMapEntry = std::pair<uint32_t, uint32_t>;

    struct tTocTableInfo {
        uint64_t offset = 0; // of its header entry in the container
        uint32_t count = 0;
        uint64_t dataLength = 0;
        std::optional<std::vector<tIdMapEntry>> idMap;
        uint32_t entryKind = 0; // 1: 640-byte entries
    };

    struct tContentParseInfo {
        std::string name = FileContainer::INVALID_ENTRY; // UTF-8
        uint32_t id = 0;
        uint32_t version = 0;
        uint64_t attribute1 = 0;
        uint64_t attribute2 = 0;
        int32_t partIndex = 0;   // the part that holds the first byte
        uint64_t dataOffset = 0; // in the whole container
        uint64_t size = 0;
        uint64_t tableOffset = 0;
    };

    // The root level.
    FileContainerParser();
    FileContainerParser(FileContainerStorage* storage, FileContainerParser* parent, tContentParseInfo item,
                        const FileContentRange& range, std::string subpath);
    FileContainerParser(const FileContainerParser&) = delete;
    FileContainerParser& operator=(const FileContainerParser&) = delete;
    virtual ~FileContainerParser();

    virtual bool getAvailableContentTocs();
    virtual bool getContentInfoOfItem(const std::string& name, unsigned version, tContentParseInfo& info);
    virtual bool getContentInfoOfItem(unsigned id, unsigned version, tContentParseInfo& info);
    virtual bool getContentRangeOfItem(const std::string& name, unsigned version, FileContentRange& range);
    virtual bool getContentRangeOfItem(unsigned id, unsigned version, FileContentRange& range);
    virtual bool getContentParentSubpath(std::string& out) const;
    // "<" + root name + "<" + ... + "<" + this level's item name; true when that grew by more than "<".
    virtual bool getContentFullSubpath(std::string& out) const;

    // The tables of this level, as far as getAvailableContentTocs has read them.
    const std::vector<tTocTableInfo>& getTables() const { return m_tables; }
    const tContentParseInfo& getItem() const { return m_item; }
    const FileContentRange& getRange() const { return m_range; }
    const std::string& getSubpath() const { return m_subpath; }
    FileContainerParser* getParent() const { return m_parent; }
    FileContainerParser* getChild() const { return m_child.get(); }
    // The lowest level below this one (this one when it has no child).
    const FileContainerParser* getDeepest() const;

protected:
    // The storage builds the levels below the root.
    friend class FileContainerStorage;

    std::vector<tTocTableInfo> m_tables;
    std::vector<FileContainer::tMetaHeader> m_metaHeaders;
    tContentParseInfo m_item;
    FileContentRange m_range;
    std::string m_subpath;
    FileContainerStorage* m_storage = nullptr;
    FileContainerParser* m_parent = nullptr;
    std::unique_ptr<FileContainerParser> m_child;
};

} // namespace ZQ::FND
