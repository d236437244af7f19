/*
 * Reads and writes at a position in one memory block, which is either the caller's (init) or an
 * own buffer that grows as writes need it (initGrowable). The position stays between 0 and m_size,
 * and the unsigned subtractions rely on that. m_state is 0 before opening, 1 inside the data, 2 at
 * its end and 3 after a request that could not be met in full.
 */
#include "zq/fnd/MemoryStorage.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace ZQ::FND {

MemoryStorage::~MemoryStorage()
{
    releaseBuffer();
}

void MemoryStorage::releaseBuffer()
{
    // A block passed to init still belongs to the caller and is only forgotten here.
    if (m_ownsBuffer)
        delete[] m_data;
    m_ownsBuffer = false;
    m_data = nullptr;
    m_size = 0;
}

bool MemoryStorage::init(eAccessMode access, void* data, size_t size)
{
    releaseBuffer();
    m_fixedSize = false;
    m_data = static_cast<unsigned char*>(data);
    m_size = size;
    m_blockSize = 0;
    m_growthFactor = 0.0f;
    m_position = 0;
    m_accessMode = access;
    m_state = 1;
    return true;
}

bool MemoryStorage::initGrowable(uint64_t blockSize, float growthFactor)
{
    // Nothing is allocated yet; the first write with data finds no room and calls grow.
    releaseBuffer();
    m_ownsBuffer = true;
    m_fixedSize = false;
    m_blockSize = blockSize;
    m_growthFactor = growthFactor;
    m_position = 0;
    m_accessMode = eReadWrite;
    m_state = 1;
    return true;
}

size_t MemoryStorage::read(void* buffer, size_t length)
{
    if (!canTransfer())
        return 0;
    const uint64_t remaining = m_size - static_cast<uint64_t>(m_position);
    if (length > remaining) {
        // A read beyond the end delivers what is left and reports 3.
        m_state = 3;
        length = static_cast<size_t>(remaining);
    }
    if (length > 0)
        std::memcpy(buffer, m_data + m_position, length);
    m_position += static_cast<int64_t>(length);
    if (static_cast<uint64_t>(m_position) == m_size && canTransfer())
        m_state = 2;
    return length;
}

bool MemoryStorage::grow(uint64_t need)
{
    if (!m_ownsBuffer || m_fixedSize)
        return false;
    uint64_t newSize = m_size;
    if (m_blockSize != 0) {
        // Keeps the rounding below from wrapping. With blocks of 4096, a need of 5000 gives 9095 /
        // 4096 = 2 blocks, or 8192 bytes.
        if (need > std::numeric_limits<uint64_t>::max() - (m_blockSize - 1))
            return false;
        newSize = (need + m_blockSize - 1) / m_blockSize * m_blockSize;
    } else if (m_growthFactor > 0.0f) {
        while (newSize < need) {
            // With a factor of 0.5, a size of 100 and a need of 180, the size goes to 150 and then
            // 225.
            const double step = std::floor(static_cast<double>(newSize) * m_growthFactor);
            // A step of nothing (an empty buffer, a small factor) jumps to what the write needs.
            if (step < 1.0) {
                newSize = need;
                break;
            }
            if (step >= static_cast<double>(std::numeric_limits<uint64_t>::max() - newSize))
                return false;
            newSize += static_cast<uint64_t>(step);
        }
    } else {
        return false;
    }
    if (newSize > std::numeric_limits<size_t>::max())
        return false;
    auto* grown = new unsigned char[static_cast<size_t>(newSize)]();
    // Copying up to the position is enough: write calls this only when its data reaches past the
    // old end, so it overwrites everything from the position on. Bytes beyond the new data are
    // zero from the allocation.
    if (m_position > 0)
        std::memcpy(grown, m_data, static_cast<size_t>(m_position));
    delete[] m_data;
    m_data = grown;
    m_size = newSize;
    m_state = 1;
    return true;
}

size_t MemoryStorage::write(const void* data, size_t length)
{
    if (!canTransfer())
        return 0;
    // Caller's buffers opened for reading may lie in read-only memory.
    if (!(m_accessMode & eWrite)) {
        m_state = 3;
        return 0;
    }
    const uint64_t remaining = m_size - static_cast<uint64_t>(m_position);
    if (length > remaining) {
        // The sum passed to grow must not wrap. If growing is impossible, the part that fits is
        // still written and the state becomes 3.
        const bool fits = length <= std::numeric_limits<uint64_t>::max() - static_cast<uint64_t>(m_position);
        if (!fits || !grow(static_cast<uint64_t>(m_position) + length)) {
            length = static_cast<size_t>(remaining);
            m_state = 3;
        }
    }
    if (length > 0)
        std::memcpy(m_data + m_position, data, length);
    m_position += static_cast<int64_t>(length);
    if (static_cast<uint64_t>(m_position) == m_size && canTransfer())
        m_state = 2;
    return length;
}

int64_t MemoryStorage::getPos64() const
{
    return isOpen() ? m_position : -1;
}

void MemoryStorage::seek64(int64_t offset, eSeekMode mode)
{
    if (m_state == 0)
        return;
    // Only a relative seek needs a storage that can transfer. The other modes also work after a
    // failure and set the state back to 1 or 2 if the target is in range.
    if (mode == eSeekCur && !canTransfer())
        return;
    // An unknown mode keeps this base and drops the offset, so only the state is worked out again.
    uint64_t base = static_cast<uint64_t>(m_position);
    if (mode == eSeekSet)
        base = 0;
    else if (mode == eSeekEnd)
        base = m_size;
    else if (mode != eSeekCur)
        offset = 0;
    // Compared as distances so that no sum can wrap.
    bool inRange;
    uint64_t target = 0;
    if (offset < 0) {
        // Adding 1 before negating keeps the lowest int64_t from overflowing; -5 gives 4 + 1 = 5.
        const uint64_t back = static_cast<uint64_t>(-(offset + 1)) + 1;
        inRange = back <= base;
        target = base - back;
    } else {
        inRange = static_cast<uint64_t>(offset) <= m_size - base;
        target = base + static_cast<uint64_t>(offset);
    }
    // The position stays where it was, and the possibly wrapped target is dropped.
    if (!inRange) {
        m_state = 3;
        return;
    }
    m_position = static_cast<int64_t>(target);
    m_state = target == m_size ? 2 : 1;
}

} // namespace ZQ::FND
