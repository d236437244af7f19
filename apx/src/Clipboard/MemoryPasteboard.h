#pragma once
// A pasteboard that lives in this process only: what was put is what is read.

#include "Clipboard/Pasteboard.h"

#include <map>
#include <string>
#include <vector>

namespace ZQ::APX::DETAIL {

class MemoryPasteboard : public Pasteboard {
public:
    bool clear() override;
    bool putItemFlavor(size_t item, const std::string& type, const ClipBoardDataBlock& data) override;
    bool hasType(const std::string& type) override;
    bool copyItems(const std::string& type, std::vector<ClipBoardDataBlock>& items) override;
    // Every type some item has, once each.
    std::vector<std::string> getTypes() const;

private:
    // Item number -> type -> data.
    std::map<size_t, std::map<std::string, ClipBoardDataBlock>> m_items;
};

} // namespace ZQ::APX::DETAIL
