/*
 * Presents a row of part storages as one continuous storage. Each slot of m_parts owns a part or
 * is empty, and parts are opened through openPart when they are first needed. The overall position
 * is the current part's own position plus m_currentPartOffset, the sum of the sizes before it.
 * read and write move on through openPartStorageAt, while seek64 walks the sizes and settles with
 * standInPart. A failure shows as m_state 3.
 */
#include "zq/fnd/MultiPartStorage.h"

#include "zq/fnd/FileManager.h"
#include "zq/fnd/FileStorage.h"

#include <algorithm>
#include <cstdio>

namespace ZQ::FND {

template <typename PartT> MultiPartStorage<PartT>::~MultiPartStorage()
{
    m_parts.clear();
}

template <typename PartT> bool MultiPartStorage<PartT>::isOpen() const
{
    return !m_parts.empty();
}

// Only ever adds slots, and new ones are empty.
template <typename PartT> void MultiPartStorage<PartT>::growSlots(size_t count)
{
    if (m_parts.size() < count)
        m_parts.resize(count);
}

// Null means either an index out of range or an empty slot.
template <typename PartT> PartT* MultiPartStorage<PartT>::partAt(int i) const
{
    if (i < 0 || static_cast<size_t>(i) >= m_parts.size())
        return nullptr;
    return m_parts[static_cast<size_t>(i)].get();
}

// Takes ownership. An occupied slot is not replaced, and the refused part is destroyed with the
// parameter.
template <typename PartT> bool MultiPartStorage<PartT>::placePart(int i, std::unique_ptr<PartT> part)
{
    if (i < 0)
        return false;
    growSlots(static_cast<size_t>(i) + 1);
    auto& slot = m_parts[static_cast<size_t>(i)];
    if (slot)
        return false;
    slot = std::move(part);
    return true;
}

template <typename PartT> void MultiPartStorage<PartT>::closePart(int i)
{
    // The slot itself stays, so later parts keep their indexes.
    if (i >= 0 && static_cast<size_t>(i) < m_parts.size())
        m_parts[static_cast<size_t>(i)].reset();
}

template <typename PartT> void MultiPartStorage<PartT>::close()
{
    for (int i = 0; i < getSlotCount(); ++i)
        closePart(i);
    m_parts.clear();
    // -1 means no part is current; the next read or write then starts with part 0.
    m_currentPart = -1;
    m_currentPartOffset = 0;
    m_accessMode = eAccessMode{};
    m_state = 0;
}

template <typename PartT> void MultiPartStorage<PartT>::flush() {}

template <typename PartT> int64_t MultiPartStorage<PartT>::getCurrentStorageSize()
{
    int64_t total = 0;
    for (int i = 0; i < getSlotCount(); ++i)
        total += getPartSize(i);
    // Cleared only after the loop, because getPartSize flushes a part only while this is set and
    // every writable part needs its turn.
    m_sizesChanged = false;
    return total;
}

template <typename PartT> int64_t MultiPartStorage<PartT>::getMaximumPartSizeForCurrentMode(int i)
{
    // When writing, a part may fill up to the allowed limit; when reading, it ends where its data
    // ends.
    return hasWriteAccess() ? getMaxAllowedPartSize() : getPartSize(i);
}

template <typename PartT> int64_t MultiPartStorage<PartT>::getPartSize(int i)
{
    PartT* part = partAt(i);
    if (!part)
        return 0;
    if ((part->getAccessMode() & eWrite) == 0)
        return part->getSize();
    // The size of a writable part is taken from the file by name, which does not count bytes still
    // in the stdio buffer.
    if (m_sizesChanged && part->getFile())
        std::fflush(part->getFile());
    return static_cast<int64_t>(FileManager::getFileSize(part->getFileName()));
}

// For parts of 100, 100 and 40 bytes, part 2 starts at 200.
template <typename PartT> int64_t MultiPartStorage<PartT>::getPartOffset(int i)
{
    int64_t offset = 0;
    for (int j = 0; j < i; ++j)
        offset += getPartSize(j);
    return offset;
}

template <typename PartT> bool MultiPartStorage<PartT>::openPartStorageAt(int i)
{
    // Only a storage with write access may go past the last slot, where openPart is asked for a
    // further part.
    if (i < 0 || (i >= getSlotCount() && !hasWriteAccess()))
        return false;
    m_currentPart = -1;
    m_currentPartOffset = 0;
    if (!partAt(i) && !openPart(i)) {
        closePart(i);
        m_currentPart = 0;
        m_state = 3;
        return false;
    }
    PartT* part = partAt(i);
    m_currentPart = i;
    m_currentPartOffset = getPartOffset(i);
    // A part that was already open may stand anywhere, and moving on to it must begin at its first
    // byte.
    part->seek64(0, eSeekSet);
    return part->getState() == 1 || part->getState() == 2;
}

template <typename PartT> size_t MultiPartStorage<PartT>::read(void* buffer, size_t length)
{
    if (!canTransfer())
        return 0;
    if (m_currentPart < 0 && !openPartStorageAt(0)) {
        m_currentPart = -1;
        m_state = 3;
        return 0;
    }
    unsigned char* out = static_cast<unsigned char*>(buffer);
    size_t sum = 0;
    // With parts of 100 and 50 bytes and the position at 90, a read of 30 takes 10 bytes here,
    // opens part 1 and takes the other 20 there.
    for (;;) {
        if (m_currentPart >= getSlotCount())
            return sum;
        PartT* part = partAt(m_currentPart);
        const int64_t position = part ? part->getPos64() : -1;
        if (position < 0) {
            m_state = 3;
            return sum;
        }
        const int64_t size = getPartSize(m_currentPart);
        // The larger value is used so that a position beyond the size gives 0 and not a huge
        // unsigned number.
        const uint64_t remaining = static_cast<uint64_t>(std::max(size, position) - position);
        const size_t wanted = length - sum;
        if (remaining >= wanted) {
            const size_t count = part->read(out + sum, wanted);
            // State 2 here marks a read met in full, wherever it ended.
            m_state = count == wanted ? 2 : 3;
            return sum + count;
        }
        if (remaining == 0 && m_currentPart + 1 >= getSlotCount()) {
            m_state = 2;
            return sum;
        }
        // The end of a part with a successor is not the end of the storage: go on in the next part.
        const size_t count = part->read(out + sum, static_cast<size_t>(remaining));
        sum += count;
        // The part delivered less than its size promised; going on would join bytes that do not
        // belong together.
        if (count < remaining) {
            m_state = 3;
            return sum;
        }
        if (!openPartStorageAt(m_currentPart + 1)) {
            m_currentPart = -1;
            m_state = 3;
            return sum;
        }
    }
}

template <typename PartT> size_t MultiPartStorage<PartT>::write(const void* data, size_t length)
{
    if (!canTransfer())
        return 0;
    if (m_currentPart < 0 && !openPartStorageAt(0)) {
        m_state = 3;
        return 0;
    }
    const unsigned char* in = static_cast<const unsigned char*>(data);
    size_t sum = 0;
    while (sum < length) {
        PartT* part = partAt(m_currentPart);
        const int64_t position = part ? part->getPos64() : -1;
        if (position < 0)
            break;
        // With a limit of 100 and the position at 90, a write of 30 puts 10 bytes here and 20 in
        // the next part.
        const int64_t room = getMaximumPartSizeForCurrentMode(m_currentPart) - position;
        if (room <= 0) {
            if (!openPartStorageAt(m_currentPart + 1)) {
                m_state = 3;
                return sum;
            }
            // The new part stands at 0, so the next turn works out its room afresh.
            continue;
        }
        const size_t piece = std::min(length - sum, static_cast<size_t>(room));
        const size_t count = part->write(in + sum, piece);
        sum += count;
        if (count > 0)
            m_sizesChanged = true;
        if (count < piece)
            break;
    }
    // A write that stopped early still counts as successful if any byte went out, so callers must
    // compare the returned count.
    m_state = sum > 0 ? 1 : 3;
    return sum;
}

template <typename PartT> int64_t MultiPartStorage<PartT>::getPos64() const
{
    // Before any part is current the storage stands at its start.
    if (m_currentPart < 0)
        return 0;
    if (m_currentPart >= getSlotCount()) {
        // Even this const query records a failure in the state.
        m_state = 3;
        return -1;
    }
    const PartT* part = partAt(m_currentPart);
    if (!part)
        return 0;
    const int64_t position = part->getPos64();
    if (position < 0) {
        m_state = 3;
        return -1;
    }
    return position + m_currentPartOffset;
}

// Part i must already be open, since the pointer is not checked. start is the offset of its first
// byte in the whole storage.
template <typename PartT> void MultiPartStorage<PartT>::standInPart(int i, int64_t start, int64_t inPart)
{
    PartT* part = partAt(i);
    m_currentPart = i;
    m_currentPartOffset = start;
    part->seek64(inPart, eSeekSet);
    const int32_t state = part->getState();
    // Success clears an earlier failure but leaves state 2 as it is.
    if (state != 1 && state != 2)
        m_state = 3;
    else if (m_state != 2)
        m_state = 1;
}

template <typename PartT> void MultiPartStorage<PartT>::seek64(int64_t offset, eSeekMode mode)
{
    int64_t target = 0;
    switch (mode) {
    case eSeekSet:
        target = offset;
        break;
    // The offset counts back from the end: with 100 bytes in all, 10 leads to 90.
    case eSeekEnd:
        if (__builtin_sub_overflow(getCurrentStorageSize(), offset, &target)) {
            m_state = 3;
            return;
        }
        break;
    case eSeekCur: {
        const int64_t position = getPos64();
        if (position == -1)
            target = offset;
        else if (__builtin_add_overflow(position, offset, &target)) {
            m_state = 3;
            return;
        }
        break;
    }
    default:
        return;
    }
    if (target < 0) {
        m_state = 3;
        return;
    }
    // Handled apart because the walk below refuses a part without data, while an empty storage
    // must still be able to stand at its start.
    if (target == 0) {
        if (!openPartStorageAt(0)) {
            m_currentPart = -1;
            m_state = 3;
            return;
        }
        standInPart(0, 0, 0);
        return;
    }
    int64_t start = 0;
    for (int i = 0;; ++i) {
        if (i >= getSlotCount()) {
            if (!hasWriteAccess()) {
                m_state = 3;
                return;
            }
            growSlots(static_cast<size_t>(i) + 1);
        }
        // The walk needs the size of each part before the target, so it opens them on the way.
        if (!partAt(i) && !openPart(i)) {
            m_state = 3;
            return;
        }
        const int64_t size = getPartSize(i);
        // An empty part brings the target no nearer. Without this stop a writable storage could go
        // on adding empty parts without end.
        if (size <= 0) {
            m_state = 3;
            return;
        }
        // A target on a boundary stays at the end of the earlier part, which also makes the very
        // end reachable. With parts of 100 and 50, 100 is the end of part 0 and 120 is byte 20 of
        // part 1.
        if (target - start <= size) {
            standInPart(i, start, target - start);
            return;
        }
        start += size;
    }
}

// The member bodies are in a .cpp, so another part type needs its own instantiation here to link.
template class MultiPartStorage<FileStorage>;

} // namespace ZQ::FND
