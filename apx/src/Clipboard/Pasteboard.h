#pragma once
// What the clipboard code needs of a platform pasteboard: items of typed data blocks, written by
// the process that owns it and read by anyone.

#include "zq/apx/ClipBoardFormat.h"

#include <memory>
#include <string>

namespace ZQ::APX::DETAIL {

class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // The general clipboard; null when it cannot be opened.
    static std::shared_ptr<Pasteboard> openGeneralClipboard();
    // A new pasteboard of this process's own.
    static std::shared_ptr<Pasteboard> createUnique();

    // Empties it and makes this process its owner; false when the process does not own it then.
    virtual bool clear() = 0;
    // Adds the data of item `item` (counted from 1) in the type; false when it was not taken.
    virtual bool putItemFlavor(size_t item, const std::string& type, const ClipBoardDataBlock& data) = 0;
    // Whether some item has data of (or convertible to) the type.
    virtual bool hasType(const std::string& type) = 0;
    // The data of the type, one block per item that has it; false when reading failed.
    virtual bool copyItems(const std::string& type, std::vector<ClipBoardDataBlock>& items) = 0;
};

} // namespace ZQ::APX::DETAIL
