#pragma once
// Fixed-size block pools: blocks of one size handed out from large heap packets, so that
// objects made and destroyed in great numbers cost no heap call each.

#include "zq/fnd/RecursiveLock.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ZQ::FND {
namespace DETAIL {

class RegularAllocatorBase {
public:
    // Flag bit 0: never more than one packet. Flag bit 2: a packet's first element is 32-byte aligned.
    static constexpr std::uint32_t kSinglePacket = 0x1;
    static constexpr std::uint32_t kAlign32 = 0x4;

    struct tPacket;

    RegularAllocatorBase() = default;
    RegularAllocatorBase(const RegularAllocatorBase&) = delete;
    RegularAllocatorBase& operator=(const RegularAllocatorBase&) = delete;

    virtual void* allocatePacket(std::size_t bytes) = 0;
    virtual void deallocatePacket(void* packet) = 0;
    // Frees nothing: packets go back only through the owner's shut-down.
    virtual ~RegularAllocatorBase() = default;

    tPacket* allocNewPacket();
    // Every block has the pool's element size; the argument is not used.
    void* allocate(std::size_t bytes);
    void deallocate(void* block);

    bool isInitialized() const { return m_bInitialized; }
    std::uint64_t getElementSize() const { return m_elementSize; }
    std::uint64_t getStride() const { return m_stride; }
    std::uint64_t getNextPacketCount() const { return m_nextPacketCount; }
    std::uint64_t getLargestPacketCount() const { return m_largestPacketCount; }
    std::uint64_t getTotalBytes() const { return m_totalBytes; }

protected:
    // Fills in the parameters, resetting every counter, and creates the first packet.
    bool setUp(std::uint64_t elementSize, std::uint64_t firstPacketCount, std::uint64_t maxPacketCount,
               std::uint32_t flags);
    // Gives every packet back, in creation order.
    void releasePackets();
    // A pool that is not set up has no packets to hand out: using it is a programming error.
    void checkSetUp() const;

private:
    void appendFreePacket(tPacket* packet);
    void unlinkFreePacket(tPacket* packet);

    std::uint64_t m_elementSize = 0;
    std::uint64_t m_stride = 0;
    std::uint64_t m_nextPacketCount = 0;
    std::uint64_t m_largestPacketCount = 0;
    std::uint64_t m_maxPacketCount = 0;
    std::uint64_t m_totalBytes = 0;
    std::uint64_t m_packetHeaderSize = 56;
    std::uint64_t m_elementHeaderSize = 8;
    std::uint32_t m_flags = 0;
    bool m_bInitialized = false;
    tPacket* m_pFirstPacket = nullptr;
    tPacket* m_pLastPacket = nullptr;
    tPacket* m_pFirstFreePacket = nullptr;
    tPacket* m_pLastFreePacket = nullptr;
};

// Packets from the general heap.
class TURegularAllocatorWT : public RegularAllocatorBase {
public:
    void* allocatePacket(std::size_t bytes) override;
    void deallocatePacket(void* packet) override;
};

// Names the kind of items a pool holds, for diagnostics.
class TUResourceTracker {
public:
    explicit TUResourceTracker(std::string itemName = std::string()) : m_itemName(std::move(itemName)) {}
    virtual ~TUResourceTracker() = default;
    const std::string& getItemName() const { return m_itemName; }

private:
    std::string m_itemName;
};

class TURegularAllocator : public TURegularAllocatorWT {
protected:
    TUResourceTracker m_tracker;
};

} // namespace DETAIL

namespace DA {

// A block pool that any thread may use; it serialises itself with a recursive lock.
class RegularAllocator : public DETAIL::TURegularAllocator {
public:
    // Creates the lock and the first packet. A pool that is already set up stays as it is.
    bool init(std::uint64_t elementSize, std::uint64_t firstPacketCount, std::uint64_t maxPacketCount,
              std::uint32_t flags = 0);
    // Frees every packet (blocks still in use included) and destroys the lock; harmless when repeated.
    void deInit();

    // Throws std::bad_alloc when no packet can be had; fails the pool's check when it is not set up.
    void* allocate(int bytes = 0);
    void deallocate(void* block);

    DETAIL::RecursiveLock& getLock() { return m_lock; }

    // Holds the pool's lock for a run of allocations and releases, which then cost no lock entry
    // each. Keep a batch short: other threads wait for the pool while it lives.
    class Batch {
    public:
        explicit Batch(RegularAllocator& pool) : m_pool(pool), m_guard(pool.m_lock) {}
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // As the pool's own allocate and deallocate.
        void* allocate() { return m_pool.RegularAllocatorBase::allocate(0); }
        void deallocate(void* block) { m_pool.RegularAllocatorBase::deallocate(block); }

    private:
        RegularAllocator& m_pool;
        DETAIL::RecursiveLockGuard m_guard;
    };

private:
    DETAIL::RecursiveLock m_lock;
};

} // namespace DA
} // namespace ZQ::FND
