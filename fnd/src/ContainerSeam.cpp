/*
 * Connects file names that carry a sub-path to the container classes, handing out plain IStorage
 * objects and numbers. The three functions share nothing: each opens the container anew for its
 * own question.
 */
#include "ContainerSeam.h"

#include "zq/fnd/FileContainer.h"
#include "zq/fnd/FileContainerItemStorage.h"
#include "zq/fnd/FileContainerStorage.h"

namespace ZQ::FND::DETAIL {

std::unique_ptr<IStorage> openContainerItem(const FileName& name, IStorage::eAccessMode access,
                                            IStorage::eLockingMode locking)
{
    auto item = std::make_unique<FileContainerItemStorage>();
    if (!item->open(name, access, locking))
        return nullptr;
    return item;
}

bool isContainerItem(const FileName& name, const std::string& subpath)
{
    return FileContainer::isContainerFileContent(name, subpath);
}

uint64_t getContainerItemSize(const FileName& name)
{
    FileContainerStorage container;
    if (!container.open(name, IStorage::eRead, false, INT64_MAX))
        return 0;
    const FileContainerParser* item = container.getDeepest();
    // Without a sub-path the deepest node is the container itself, which is no item and so reports
    // 0.
    return item == &container ? 0 : item->getRange().length;
}

} // namespace ZQ::FND::DETAIL
