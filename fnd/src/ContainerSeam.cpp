#include "ContainerSeam.h"

namespace ZQ::FND::DETAIL {

std::unique_ptr<IStorage> openContainerItem(const FileName&, IStorage::eAccessMode, IStorage::eLockingMode)
{
    return nullptr;
}

bool isContainerItem(const FileName&, const std::string&)
{
    return false;
}

uint64_t getContainerItemSize(const FileName&)
{
    return 0;
}

} // namespace ZQ::FND::DETAIL
