/*
 * Routes the narrow position calls to the 64-bit ones, so getPos is only exact below 2^31.
 */
#include "zq/fnd/IStorage.h"

namespace ZQ::FND {

IStorage::~IStorage() = default;

bool IStorage::isOpen() const
{
    return m_state != 0;
}

int32_t IStorage::getPos() const
{
    return static_cast<int32_t>(getPos64());
}

void IStorage::seek(int offset, eSeekMode mode)
{
    seek64(static_cast<int64_t>(offset), mode);
}

} // namespace ZQ::FND
