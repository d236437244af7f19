#pragma once
// Where file names with a container sub-path ("<item", "<<id>") meet the container reader, so that the
// file manager and the file stream need not know the container classes.

#include "zq/fnd/IStorage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZQ::FND {
class FileName;
}

namespace ZQ::FND::DETAIL {

// The item that the name's sub-path names, opened as a storage of its bytes; null when there is none.
std::unique_ptr<IStorage> openContainerItem(const FileName& name, IStorage::eAccessMode access,
                                            IStorage::eLockingMode locking);
// Whether subpath names an item of the container file that the name's full text names.
bool isContainerItem(const FileName& name, const std::string& subpath);
// The length of the item that the name's sub-path names; 0 when the container cannot be opened.
uint64_t getContainerItemSize(const FileName& name);

} // namespace ZQ::FND::DETAIL
