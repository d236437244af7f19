/*
 * Forms the nodes of an opened sub-path: a chain from the container down to the innermost item,
 * each owning its child and pointing back to its parent. The nodes do no reading themselves but
 * pass table scans to the storage they point to. The item lookups here find nothing;
 * FileContainerStorage supplies those for the root.
 */
#include "zq/fnd/FileContainerParser.h"

#include "zq/fnd/FileContainerStorage.h"

#include <cstdint>

namespace ZQ::FND {

FileContainerParser::FileContainerParser()
{
    // The root has no known end, so its range is as long as a signed 64-bit position allows.
    m_range.length = static_cast<uint64_t>(INT64_MAX);
}

// storage and parent are kept as plain pointers, so both must outlive this node.
FileContainerParser::FileContainerParser(FileContainerStorage* storage, FileContainerParser* parent,
                                         tContentParseInfo item, const FileContentRange& range,
                                         std::string subpath)
    : m_item(std::move(item)), m_range(range), m_subpath(std::move(subpath)), m_storage(storage),
      m_parent(parent)
{
}

FileContainerParser::~FileContainerParser() = default;

bool FileContainerParser::getAvailableContentTocs()
{
    return m_storage && m_storage->getAvailableTocsFromRange(m_tables, m_range);
}

bool FileContainerParser::getContentInfoOfItem(const std::string&, unsigned, tContentParseInfo&)
{
    return false;
}

bool FileContainerParser::getContentInfoOfItem(unsigned, unsigned, tContentParseInfo&)
{
    return false;
}

bool FileContainerParser::getContentRangeOfItem(const std::string&, unsigned, FileContentRange&)
{
    return false;
}

bool FileContainerParser::getContentRangeOfItem(unsigned, unsigned, FileContentRange&)
{
    return false;
}

// False for a root, which has no parent.
bool FileContainerParser::getContentParentSubpath(std::string& out) const
{
    return m_parent && m_parent->getContentFullSubpath(out);
}

// Walks up from this node and puts each parent's name in front, so the outermost comes first. The
// text is appended to what out already holds. A nameless root adds just "<" and gives false.
bool FileContainerParser::getContentFullSubpath(std::string& out) const
{
    const size_t before = out.size();
    std::string text;
    text.reserve(256);
    text = "<" + m_item.name;
    for (const FileContainerParser* level = m_parent; level; level = level->m_parent)
        text.insert(0, "<" + level->m_item.name);
    out += text;
    return out.size() > before + 1;
}

// Returns this node when it has no child; callers compare the result with the container to learn
// whether an item is open.
const FileContainerParser* FileContainerParser::getDeepest() const
{
    const FileContainerParser* level = this;
    while (level->m_child)
        level = level->m_child.get();
    return level;
}

} // namespace ZQ::FND
