#pragma once
// Small questions the readers ask of a stream's storage: its state, position, what is left.

#include "zq/fnd/Stream.h"

#include <cstdint>

namespace ZQ::APX::DETAIL {

constexpr int kStorageError = 3;

inline bool storageFailed(const FND::Stream& stream)
{
    const FND::IStorage* storage = stream.getStorage();
    return !storage || storage->getState() == kStorageError;
}

inline bool isLittleEndian(const FND::Stream& stream)
{
    return stream.getByteOrder() == FND::Endian::eByteOrder(1);
}

inline int64_t streamPosition(const FND::Stream& stream)
{
    const FND::IStorage* storage = stream.getStorage();
    return storage ? storage->getPos64() : -1;
}

inline bool seekStream(FND::Stream& stream, int64_t offset, int mode)
{
    FND::IStorage* storage = stream.getStorage();
    if (!storage)
        return false;
    storage->seek64(offset, FND::IStorage::eSeekMode(mode));
    return storage->getState() != kStorageError;
}

// Bytes between the current position and the end, or -1 when the storage cannot tell.
inline int64_t remainingBytes(FND::Stream& stream)
{
    const int64_t pos = streamPosition(stream);
    if (pos < 0 || !seekStream(stream, 0, 2))
        return -1;
    const int64_t end = streamPosition(stream);
    if (!seekStream(stream, pos, 0) || end < pos)
        return -1;
    return end - pos;
}

} // namespace ZQ::APX::DETAIL
