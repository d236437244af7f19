/*
 * Hands out blocks of one fixed size from larger packets obtained through allocatePacket. Packets
 * form one list and, while they have a free element, also a second list from which allocate takes.
 * The header before a block names its packet while the block is in use, so deallocate finds the
 * packet without a search. setUp must succeed before a block is requested; RegularAllocator wraps
 * the same base code in a lock.
 */
#include "zq/fnd/RegularAllocator.h"

#include "zq/fnd/Assertion.h"

#include <algorithm>
#include <new>

namespace ZQ::FND {
namespace DETAIL {

struct RegularAllocatorBase::tPacket {
    tPacket* pPrev;
    tPacket* pNext;
    tPacket* pPrevFree;
    tPacket* pNextFree;
    // Null when no element is free. Such a packet is outside the free-packet list, so allocate can
    // use this pointer without a check.
    unsigned char* pFirstFreeElement;
    std::uint64_t inUse;
    std::uint64_t count;
};
static_assert(sizeof(RegularAllocatorBase::tPacket) == 56, "the packet header is 56 bytes");

namespace {
// An element's header: its packet while in use, the next free element of the packet while free.
void*& elementHeader(unsigned char* element)
{
    return *reinterpret_cast<void**>(element);
}
} // namespace

bool RegularAllocatorBase::setUp(std::uint64_t elementSize, std::uint64_t firstPacketCount,
                                 std::uint64_t maxPacketCount, std::uint32_t flags)
{
    // A repeated call succeeds and ignores its arguments; the first sizes stay in force until
    // releasePackets.
    if (m_bInitialized)
        return true;
    m_elementSize = elementSize;
    m_stride = m_elementHeaderSize + elementSize;
    m_nextPacketCount = firstPacketCount;
    m_largestPacketCount = firstPacketCount;
    m_maxPacketCount = maxPacketCount;
    m_totalBytes = 0;
    m_flags = flags;
    m_pFirstPacket = m_pLastPacket = nullptr;
    m_pFirstFreePacket = m_pLastFreePacket = nullptr;
    if (!allocNewPacket())
        return false;
    m_bInitialized = true;
    return true;
}

void RegularAllocatorBase::releasePackets()
{
    if (!m_bInitialized)
        return;
    while (tPacket* packet = m_pFirstPacket) {
        // The link is read before the packet that holds it is freed.
        m_pFirstPacket = packet->pNext;
        deallocatePacket(packet);
    }
    m_pLastPacket = nullptr;
    m_pFirstFreePacket = m_pLastFreePacket = nullptr;
    m_totalBytes = 0;
    m_bInitialized = false;
}

void RegularAllocatorBase::checkSetUp() const
{
    if (!m_bInitialized)
        Assertion::DoFail(__FILE__, __LINE__, "A block pool was used before it was set up.");
}

RegularAllocatorBase::tPacket* RegularAllocatorBase::allocNewPacket()
{
    if ((m_flags & kSinglePacket) && m_pFirstPacket)
        return nullptr;
    const std::uint64_t n = m_nextPacketCount;
    if (n == 0)
        return nullptr;
    // 24 spare bytes cover the largest shift to a 32-byte boundary from an address that is a
    // multiple of 8. deallocate must subtract the same amount, or m_totalBytes drifts.
    const std::uint64_t extra = (m_flags & kAlign32) ? 24 : 0;
    const std::uint64_t bytes = n * m_stride + m_packetHeaderSize + extra;
    void* memory = nullptr;
    try {
        memory = allocatePacket(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!memory)
        return nullptr;

    tPacket* packet = static_cast<tPacket*>(memory);
    packet->inUse = 0;
    packet->count = n;
    m_totalBytes += bytes;
    packet->pPrev = m_pLastPacket;
    packet->pNext = nullptr;
    (m_pLastPacket ? m_pLastPacket->pNext : m_pFirstPacket) = packet;
    m_pLastPacket = packet;
    appendFreePacket(packet);

    unsigned char* elements = static_cast<unsigned char*>(memory) + m_packetHeaderSize;
    if (extra) {
        // Place the first element's bytes on a 32-byte boundary.
        const auto address = reinterpret_cast<std::uintptr_t>(elements + m_elementHeaderSize);
        elements += (32 - address % 32) % 32;
    }
    // Links run from low to high addresses, so the last element becomes the head and is handed out
    // first.
    unsigned char* previous = nullptr;
    for (std::uint64_t i = 0; i < n; ++i) {
        unsigned char* element = elements + i * m_stride;
        elementHeader(element) = previous;
        previous = element;
    }
    packet->pFirstFreeElement = previous;

    m_largestPacketCount = std::max(m_largestPacketCount, n);
    // Sizes double up to the cap: a first count of 4 and a maximum of 16 give packets of 4, 8, 16
    // and 16 elements. A maximum of 0 makes the next count 0, which refuses a second packet.
    if (m_nextPacketCount >= m_largestPacketCount)
        m_nextPacketCount = std::min(m_nextPacketCount * 2, m_maxPacketCount);
    return packet;
}

void RegularAllocatorBase::appendFreePacket(tPacket* packet)
{
    packet->pPrevFree = m_pLastFreePacket;
    packet->pNextFree = nullptr;
    (m_pLastFreePacket ? m_pLastFreePacket->pNextFree : m_pFirstFreePacket) = packet;
    m_pLastFreePacket = packet;
}

void RegularAllocatorBase::unlinkFreePacket(tPacket* packet)
{
    (packet->pPrevFree ? packet->pPrevFree->pNextFree : m_pFirstFreePacket) = packet->pNextFree;
    (packet->pNextFree ? packet->pNextFree->pPrevFree : m_pLastFreePacket) = packet->pPrevFree;
    packet->pPrevFree = packet->pNextFree = nullptr;
}

// The requested size is ignored: a block has m_elementSize bytes whatever is asked for.
void* RegularAllocatorBase::allocate(std::size_t)
{
    checkSetUp();
    tPacket* packet = m_pFirstFreePacket;
    if (!packet && !(packet = allocNewPacket()))
        throw std::bad_alloc();
    unsigned char* element = packet->pFirstFreeElement;
    packet->pFirstFreeElement = static_cast<unsigned char*>(elementHeader(element));
    elementHeader(element) = packet;
    if (++packet->inUse >= packet->count)
        unlinkFreePacket(packet);
    return element + m_elementHeaderSize;
}

void RegularAllocatorBase::deallocate(void* block)
{
    if (!block)
        return;
    checkSetUp();
    unsigned char* element = static_cast<unsigned char*>(block) - m_elementHeaderSize;
    tPacket* packet = static_cast<tPacket*>(elementHeader(element));
    const bool wasFull = packet->inUse >= packet->count;
    elementHeader(element) = packet->pFirstFreeElement;
    packet->pFirstFreeElement = element;
    // A full packet must rejoin the list before the release below unlinks it. With a count of 1
    // the packet goes from full to empty in one call, and unlinking it while outside the list
    // would reset both list ends to null.
    if (wasFull)
        appendFreePacket(packet);
    // The first packet stays even when empty, so use that swings around zero does not allocate and
    // free repeatedly.
    if (--packet->inUse == 0 && packet != m_pFirstPacket) {
        const std::uint64_t extra = (m_flags & kAlign32) ? 24 : 0;
        m_totalBytes -= packet->count * m_stride + m_packetHeaderSize + extra;
        // Returning a largest packet undoes the doubling: after packets of 4 and 8 the next count
        // is 16, and freeing the 8 sets it back to 8.
        if (packet->count >= m_largestPacketCount)
            m_nextPacketCount = m_largestPacketCount;
        (packet->pPrev ? packet->pPrev->pNext : m_pFirstPacket) = packet->pNext;
        (packet->pNext ? packet->pNext->pPrev : m_pLastPacket) = packet->pPrev;
        unlinkFreePacket(packet);
        deallocatePacket(packet);
    }
}

void* TURegularAllocatorWT::allocatePacket(std::size_t bytes)
{
    return new unsigned char[bytes];
}

void TURegularAllocatorWT::deallocatePacket(void* packet)
{
    delete[] static_cast<unsigned char*>(packet);
}

} // namespace DETAIL

namespace DA {

bool RegularAllocator::init(std::uint64_t elementSize, std::uint64_t firstPacketCount,
                            std::uint64_t maxPacketCount, std::uint32_t flags)
{
    if (!m_lock.create())
        return false;
    return setUp(elementSize, firstPacketCount, maxPacketCount, flags);
}

void RegularAllocator::deInit()
{
    // Runs without taking the lock, so other threads must have finished with the pool before this
    // call.
    releasePackets();
    m_lock.destroy();
}

void* RegularAllocator::allocate(int bytes)
{
    checkSetUp();
    DETAIL::RecursiveLockGuard guard(m_lock);
    return RegularAllocatorBase::allocate(static_cast<std::size_t>(bytes));
}

void RegularAllocator::deallocate(void* block)
{
    if (!block)
        return;
    checkSetUp();
    DETAIL::RecursiveLockGuard guard(m_lock);
    RegularAllocatorBase::deallocate(block);
}

} // namespace DA
} // namespace ZQ::FND
