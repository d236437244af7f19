/*
 * Exercises a pool that hands out blocks of one size from larger packets. The tests follow a pool
 * from init through growth and shrinking to deInit, and read its byte total and packet counts to
 * see which packets it holds. Others cover a failed packet request, use before init, a lock
 * already held by the caller, and many threads on one pool. Pools start with few blocks where a
 * test needs new packets soon.
 */
#include "zq/fnd/RegularAllocator.h"

#include "zq/fnd/Message.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace ZQ::FND::TEST {
namespace {

using DA::RegularAllocator;

constexpr std::uint64_t kPacketHeader = 56;
constexpr std::uint64_t kStride = 40;

// Gives the total expected for one packet: 8192 blocks take 8192 * 40 + 56 = 327736 bytes. Blocks
// of 32 bytes are expected to lie 40 apart, so both constants have to follow the pool's layout.
std::uint64_t packetBytes(std::uint64_t elements)
{
    return elements * kStride + kPacketHeader;
}

// A pool with the region pool's parameters, released when the test ends.
struct RegionSizedPool : RegularAllocator {
    RegionSizedPool() { EXPECT_TRUE(init(32, 8192, 6710886)); }
    ~RegionSizedPool() override { deInit(); }
};

TEST(RegularAllocatorTest, HandsOutBlocksFromTheEndOfTheFirstPacket)
{
    RegionSizedPool pool;
    EXPECT_EQ(kStride, pool.getStride());
    EXPECT_EQ(packetBytes(8192), pool.getTotalBytes());
    auto* first = static_cast<unsigned char*>(pool.allocate());
    auto* second = static_cast<unsigned char*>(pool.allocate());
    // The second block lies one stride below the first, as blocks are taken from the end
    // downwards.
    EXPECT_EQ(first - kStride, second);
    pool.deallocate(second);
    pool.deallocate(first);
    pool.deallocate(nullptr);
    // The block returned last is handed out first; the null pointer returned in between changes
    // nothing.
    EXPECT_EQ(first, pool.allocate());
}

TEST(RegularAllocatorTest, GrowsByDoublingAndGivesEmptyPacketsBack)
{
    RegionSizedPool pool;
    std::vector<void*> blocks;
    // The first 8192 blocks use up the first packet, and one more forces a second of 16384.
    for (int i = 0; i < 8193; ++i)
        blocks.push_back(pool.allocate());
    EXPECT_EQ(packetBytes(8192) + packetBytes(16384), pool.getTotalBytes());
    EXPECT_EQ(16384u, pool.getLargestPacketCount());
    EXPECT_EQ(32768u, pool.getNextPacketCount());

    // Block 8192 is the only one from the second packet.
    pool.deallocate(blocks.back());
    // The pointer is dead now and must not reach the loop below, which would return it twice.
    blocks.pop_back();
    EXPECT_EQ(packetBytes(8192), pool.getTotalBytes());
    // The next size falls from 32768 back to 16384 along with the packet.
    EXPECT_EQ(16384u, pool.getNextPacketCount());

    // The first packet stays even when empty.
    for (void* block : blocks)
        pool.deallocate(block);
    EXPECT_EQ(packetBytes(8192), pool.getTotalBytes());
}

TEST(RegularAllocatorTest, SettingUpAgainStartsFromFreshCounters)
{
    RegularAllocator pool;
    ASSERT_TRUE(pool.init(32, 4, 64));
    std::vector<void*> blocks;
    // By doubling, 20 blocks need packets of 4, 8 and 16.
    for (int i = 0; i < 20; ++i)
        blocks.push_back(pool.allocate());
    // The blocks are still out, and deInit has to release their packets regardless. The pointers
    // must not be used afterwards; a second call does nothing.
    pool.deInit();
    pool.deInit();
    EXPECT_FALSE(pool.isInitialized());

    ASSERT_TRUE(pool.init(32, 4, 64));
    // Counters kept from the first use would show 16 and 32 here instead of 4 and 8.
    EXPECT_EQ(4u, pool.getLargestPacketCount());
    EXPECT_EQ(8u, pool.getNextPacketCount());
    EXPECT_EQ(packetBytes(4), pool.getTotalBytes());
    pool.deInit();
}

TEST(RegularAllocatorTest, ThrowsWhenNoPacketCanBeHad)
{
    struct OnePacketHeap : RegularAllocator {
        void* allocatePacket(std::size_t bytes) override
        {
            // The first request, made by init, succeeds; later ones get null, as if memory had run
            // out.
            return packets++ == 0 ? RegularAllocator::allocatePacket(bytes) : nullptr;
        }
        int packets = 0;
    } pool;
    ASSERT_TRUE(pool.init(32, 2, 8));
    void* a = pool.allocate();
    void* b = pool.allocate();
    // Two blocks fill the only packet, so the third asks for another and fails. The total stays at
    // 2 * 40 + 56 = 136 bytes.
    EXPECT_THROW(pool.allocate(), std::bad_alloc);
    EXPECT_EQ(packetBytes(2), pool.getTotalBytes());
    // The lock was left by the exception: another thread can take it.
    std::thread other([&] { pool.deallocate(a); });
    // This join would hang if the lock were still held. The same thread could not show that,
    // because the owner of the lock is let in again.
    other.join();
    EXPECT_EQ(a, pool.allocate());
    pool.deallocate(a);
    pool.deallocate(b);
    pool.deInit();
}

TEST(RegularAllocatorTest, OwnerOfTheLockAllocatesWithoutBlocking)
{
    RegularAllocator pool;
    ASSERT_TRUE(pool.init(32, 40, 512));
    pool.getLock().enter();
    void* block = pool.allocate();
    pool.deallocate(block);
    pool.getLock().leave();
    // One leave must be enough, so the two calls in between have to give back whatever they took
    // of the lock.
    EXPECT_FALSE(pool.getLock().isOwnedByCaller());
    {
        RegularAllocator::Batch batch(pool);
        EXPECT_TRUE(pool.getLock().isOwnedByCaller());
        // A block from a batch may go back through the pool itself, here by the thread that owns
        // the lock.
        pool.deallocate(batch.allocate());
    }
    EXPECT_FALSE(pool.getLock().isOwnedByCaller());
    pool.deInit();
}

// The assertion's message goes to standard error instead of a message box.
Message::eButton printMessage(const CharSequence<char>& text, Message::eType, Message::eButton,
                              Message::eIcon, const char*)
{
    std::fprintf(stderr, "%s\n", text.str().c_str());
    return Message::eButtonOK;
}

TEST(RegularAllocatorDeathTest, UsingAPoolThatIsNotSetUpFailsTheAssertion)
{
    // In this style the child process starts the test program anew and runs this test up to the
    // death statement, so the handler below is set in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Message::s_showMessageFunctor = printMessage;
    EXPECT_EXIT(
        {
            RegularAllocator pool;
            pool.allocate();
        },
        ::testing::ExitedWithCode(1),
        "RegularAllocator\\.cpp:[0-9]+\n\nA block pool was used before it was set up");
    EXPECT_EXIT(
        {
            RegularAllocator pool;
            pool.init(32, 40, 512);
            pool.deInit();
            pool.allocate();
        },
        ::testing::ExitedWithCode(1), "before it was set up");
    // The handler is shared by the whole program, so it is put back for the tests that follow.
    Message::s_showMessageFunctor = nullptr;
}

TEST(RegularAllocatorTest, EightThreadsShareOnePool)
{
    // Small packets so that threads keep creating and returning packets under each other's feet.
    RegularAllocator pool;
    ASSERT_TRUE(pool.init(32, 40, 512));
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    // Odd threads work in runs of kRun steps under one batch.
    constexpr int kRun = 8;
    std::atomic<int> corrupted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes it; the rest is captured
        // by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            std::mt19937 rng(t);
            std::vector<unsigned char*> mine;
            for (int round = 0; round < kRounds; round += kRun) {
                // Lives for one run, so an odd thread keeps the lock for eight steps and lets
                // others in between runs.
                std::optional<RegularAllocator::Batch> batch;
                if (t % 2)
                    batch.emplace(pool);
                for (int step = 0; step < kRun; ++step) {
                    // Two steps in three allocate, so a thread drifts towards its limit of 300
                    // blocks, far more than the 40 of the first packet.
                    if (mine.size() < 300 && (mine.empty() || rng() % 3 != 0)) {
                        auto* block =
                            static_cast<unsigned char*>(batch ? batch->allocate() : pool.allocate());
                        // Marks the block with its owner, 1 to 8. If two threads ever got the same
                        // block, one would find the other's mark before returning it.
                        std::memset(block, t + 1, 32);
                        mine.push_back(block);
                    } else {
                        const std::size_t i = rng() % mine.size();
                        for (int k = 0; k < 32; ++k)
                            corrupted += mine[i][k] != t + 1;
                        if (batch)
                            batch->deallocate(mine[i]);
                        else
                            pool.deallocate(mine[i]);
                        // Closes the gap with the last pointer, so removal costs the same at any
                        // position.
                        mine[i] = mine.back();
                        mine.pop_back();
                    }
                }
            }
            for (unsigned char* block : mine)
                pool.deallocate(block);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, corrupted.load());
    // With every block returned, only the first packet may remain: 40 * 40 + 56 = 1656 bytes.
    EXPECT_EQ(packetBytes(40), pool.getTotalBytes());
    pool.deInit();
}

} // namespace
} // namespace ZQ::FND::TEST
