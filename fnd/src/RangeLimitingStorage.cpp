/*
 * Presents a window of another storage, starting at m_rangeStart and m_rangeLength bytes long (0
 * for no upper limit), as a storage whose position 0 is the window's start. The position lives
 * only in the inner storage, so transfers and getPos64 ask for it anew and check it with
 * remainingAt. m_state is 0 for closed, 1 for open, 2 for the window's end and 3 for an error;
 * setRange, transfer and seek64 keep it up to date.
 */
#include "zq/fnd/RangeLimitingStorage.h"

#include <limits>

namespace ZQ::FND {

RangeLimitingStorage::RangeLimitingStorage(IStorage* inner, bool ownsInner, uint64_t rangeStart,
                                           uint64_t rangeLength)
{
    setRange(inner, ownsInner, rangeStart, rangeLength);
}

RangeLimitingStorage::~RangeLimitingStorage()
{
    releaseInner();
}

void RangeLimitingStorage::releaseInner()
{
    if (m_ownsInner)
        delete m_inner;
    m_inner = nullptr;
    m_ownsInner = false;
    m_accessMode = eAccessMode{};
    m_state = 0;
}

void RangeLimitingStorage::setRange(IStorage* inner, bool ownsInner, uint64_t rangeStart,
                                    uint64_t rangeLength)
{
    // Passing the inner storage already held changes only window and ownership; releasing it first
    // could delete the object about to be used.
    if (inner != m_inner)
        releaseInner();
    m_inner = inner;
    m_ownsInner = ownsInner;
    m_rangeStart = rangeStart;
    m_rangeLength = rangeLength;
    // The inner position is not moved: with a window at 100 and the inner storage at 0, a transfer
    // before any seek ends in state 3.
    const bool open = inner && inner->isOpen();
    m_accessMode = open ? inner->getAccessMode() : eAccessMode{};
    m_state = open ? 1 : 0;
}

bool RangeLimitingStorage::remainingAt(int64_t p, uint64_t& remaining) const
{
    if (p < 0 || static_cast<uint64_t>(p) < m_rangeStart)
        return false;
    const uint64_t offset = static_cast<uint64_t>(p) - m_rangeStart;
    if (m_rangeLength == 0) {
        remaining = std::numeric_limits<uint64_t>::max();
        return true;
    }
    // An offset equal to the length is still valid and leaves 0 bytes.
    if (offset > m_rangeLength)
        return false;
    remaining = m_rangeLength - offset;
    return true;
}

template <typename Transfer>
size_t RangeLimitingStorage::transfer(size_t length, Transfer&& innerTransfer)
{
    if (!m_inner || !canTransfer())
        return 0;
    uint64_t remaining = 0;
    if (!remainingAt(m_inner->getPos64(), remaining)) {
        m_state = 3;
        return 0;
    }
    if (m_rangeLength == 0) {
        const size_t count = innerTransfer(length);
        m_state = m_inner->getState();
        return count;
    }
    // Bytes beyond the window belong to whatever follows it in the inner storage.
    const bool cut = length > remaining;
    const size_t wanted = cut ? static_cast<size_t>(remaining) : length;
    const size_t count = innerTransfer(wanted);
    // With 10 bytes remaining, a request for 20 moves at most 10 and ends in state 3, while a full
    // transfer of exactly 10 ends in state 2.
    if (cut || count < wanted || m_inner->getState() == 3)
        m_state = 3;
    else if (count == remaining)
        m_state = 2;
    return count;
}

size_t RangeLimitingStorage::read(void* buffer, size_t length)
{
    return transfer(length, [&](size_t n) { return m_inner->read(buffer, n); });
}

size_t RangeLimitingStorage::write(const void* data, size_t length)
{
    return transfer(length, [&](size_t n) { return m_inner->write(data, n); });
}

int64_t RangeLimitingStorage::getPos64() const
{
    if (!m_inner || !isOpen())
        return -1;
    const int64_t p = m_inner->getPos64();
    uint64_t remaining = 0;
    if (!remainingAt(p, remaining))
        return -1;
    return static_cast<int64_t>(static_cast<uint64_t>(p) - m_rangeStart);
}

void RangeLimitingStorage::seek64(int64_t offset, eSeekMode mode)
{
    if (!m_inner || m_state == 0)
        return;
    // Only a relative seek depends on canTransfer; the other modes go on from state 3 and can
    // bring it back to 1.
    if (mode == eSeekCur && !canTransfer())
        return;
    if (offset < 0 && mode != eSeekCur) {
        m_state = 3;
        return;
    }
    const uint64_t maxOffset = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    switch (mode) {
    case eSeekSet:
        // Subtracting from the limit keeps the sum from being formed before it is known to fit.
        if (m_rangeStart > maxOffset || static_cast<uint64_t>(offset) > maxOffset - m_rangeStart) {
            m_state = 3;
            return;
        }
        m_inner->seek64(static_cast<int64_t>(m_rangeStart + static_cast<uint64_t>(offset)), eSeekSet);
        break;
    case eSeekCur:
        m_inner->seek64(offset, eSeekCur);
        break;
    case eSeekEnd:
        if (m_rangeLength == 0) {
            m_inner->seek64(offset, eSeekEnd);
            break;
        }
        if (static_cast<uint64_t>(offset) > m_rangeLength || m_rangeLength > maxOffset - m_rangeStart) {
            m_state = 3;
            return;
        }
        // The offset counts backwards from the window's end: start 100, length 50 and offset 10
        // give inner position 140.
        m_inner->seek64(static_cast<int64_t>(m_rangeStart + m_rangeLength - static_cast<uint64_t>(offset)),
                        eSeekSet);
        break;
    default:
        break;
    }
    // The inner storage's own end is not the window's: only its closed and error states carry over.
    const int32_t inner = m_inner->getState();
    if (inner == 0 || inner == 3) {
        m_state = inner;
        return;
    }
    uint64_t remaining = 0;
    // A relative seek may have left the window; the inner storage then stays there and state 3
    // reports it.
    if (!remainingAt(m_inner->getPos64(), remaining))
        m_state = 3;
    else if (m_rangeLength != 0 && remaining == 0)
        m_state = 2;
    else
        m_state = 1;
}

} // namespace ZQ::FND
