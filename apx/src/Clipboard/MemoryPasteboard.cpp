/*
 * Implements the pasteboard as nested maps in memory, and supplies it for every createUnique call.
 * Items come back in ascending item number, whatever order they were put in.
 */
#include "Clipboard/MemoryPasteboard.h"

#include <set>

namespace ZQ::APX::DETAIL {

std::shared_ptr<Pasteboard> Pasteboard::createUnique()
{
    return std::make_shared<MemoryPasteboard>();
}

bool MemoryPasteboard::clear()
{
    m_items.clear();
    return true;
}

bool MemoryPasteboard::putItemFlavor(size_t item, const std::string& type, const ClipBoardDataBlock& data)
{
    // Creates the item on first use; putting the same type again replaces its data.
    m_items[item][type] = data;
    return true;
}

bool MemoryPasteboard::hasType(const std::string& type)
{
    for (const auto& [item, flavors] : m_items)
        if (flavors.count(type) != 0)
            return true;
    return false;
}

bool MemoryPasteboard::copyItems(const std::string& type, std::vector<ClipBoardDataBlock>& items)
{
    // Appends to what items already holds. Finding nothing is still success, so callers must look
    // at the list.
    for (const auto& [item, flavors] : m_items) {
        const auto it = flavors.find(type);
        if (it != flavors.end())
            items.push_back(it->second);
    }
    return true;
}

std::vector<std::string> MemoryPasteboard::getTypes() const
{
    // The set drops types shared by several items and leaves the result sorted.
    std::set<std::string> types;
    for (const auto& [item, flavors] : m_items)
        for (const auto& [type, data] : flavors)
            types.insert(type);
    return {types.begin(), types.end()};
}

} // namespace ZQ::APX::DETAIL
