/*
 * Checks the memory-backed storage and the typed stream on top of it: seeking, cut reads and
 * writes, buffer growth, byte order and reading the whole content. The storage reports its
 * condition as a number, where 0 is closed, 1 is open inside the data, 2 is exactly at the end and
 * 3 is an error. Most storage tests use a small fixture over eight known bytes, so offsets and
 * expected values can be worked out by hand.
 */
#include "zq/fnd/MemoryStorage.h"
#include "support/SeekCase.h"
#include "zq/fnd/MemoryStream.h"
#include "zq/fnd/Stream.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using ZQ::FND::IStorage;
using ZQ::FND::MemoryStorage;
using ZQ::FND::TEST::expectSeek;
using ZQ::FND::TEST::SeekCase;

namespace {

// The storage works directly on bytes, so a write through it shows up in the array and the array
// has to outlive it.
struct Buffer {
    std::array<unsigned char, 8> bytes{1, 2, 3, 4, 5, 6, 7, 8};
    MemoryStorage storage;
    explicit Buffer(IStorage::eAccessMode access = IStorage::eRead)
    {
        storage.init(access, bytes.data(), bytes.size());
    }
};

// Claims 2^32 + 3 bytes; reading it whole must be refused, not cut to the 3 bytes of a 32-bit size.
class HugeStorage : public IStorage {
public:
    // Marks the storage as open, so that a refusal must come from the size and not from a closed
    // state.
    HugeStorage() { m_state = 1; }
    size_t read(void*, size_t length) override
    {
        // Counted so that the test can show that no read was even tried.
        ++reads;
        return length;
    }
    size_t write(const void*, size_t) override { return 0; }
    int64_t getPos64() const override { return m_position; }
    void seek64(int64_t offset, eSeekMode mode) override
    {
        // An end seek with offset 0 lands on kSize, which is how the claimed size can be found
        // out.
        m_position = mode == eSeekEnd ? kSize + offset : offset;
    }

    static constexpr int64_t kSize = (int64_t{1} << 32) + 3;
    int64_t m_position = 0;
    int reads = 0;
};

} // namespace

TEST(MemoryStorage, ReadingTheRestEndsGoodReadingMoreIsShort)
{
    Buffer exact;
    unsigned char out[16];
    // Five bytes are left after offset 3. Asking for exactly 5 ends in state 2, while asking for 6
    // below still delivers 5 but ends in state 3.
    exact.storage.seek64(3, IStorage::eSeekSet);
    EXPECT_EQ(exact.storage.read(out, 5), 5u);
    EXPECT_EQ(exact.storage.getState(), 2);
    EXPECT_EQ(out[0], 4);

    Buffer more;
    more.storage.seek64(3, IStorage::eSeekSet);
    EXPECT_EQ(more.storage.read(out, 6), 5u);
    EXPECT_EQ(more.storage.getState(), 3);
    EXPECT_TRUE(more.storage.isOpen());
    EXPECT_EQ(more.storage.read(out, 1), 0u) << "an error state refuses reads";
}

TEST(MemoryStorage, SeeksSetStateFromTheTarget)
{
    // Each row holds offset, mode, expected state and expected position, starting from position 2.
    // End offsets are added to the size, so -8 gives 8 - 8 = 0, and a refused seek leaves the
    // position at 2. The INT64 rows would overflow or wrap if the target were computed without a
    // range check.
    const SeekCase cases[] = {
        {8, IStorage::eSeekSet, 2, 8},         {9, IStorage::eSeekSet, 3, 2},
        {-1, IStorage::eSeekSet, 3, 2},        {0, IStorage::eSeekEnd, 2, 8},
        {-8, IStorage::eSeekEnd, 1, 0},        {-9, IStorage::eSeekEnd, 3, 2},
        {1, IStorage::eSeekEnd, 3, 2},         {3, IStorage::eSeekCur, 1, 5},
        {-3, IStorage::eSeekCur, 3, 2},        {INT64_MAX, IStorage::eSeekCur, 3, 2},
        {INT64_MIN, IStorage::eSeekEnd, 3, 2},
    };
    for (const SeekCase& c : cases) {
        Buffer b;
        b.storage.seek64(2, IStorage::eSeekSet);
        expectSeek(b.storage, c);
    }
}

TEST(MemoryStorage, ErrorIsClearedByAbsoluteSeekOnly)
{
    Buffer b;
    b.storage.seek64(9, IStorage::eSeekSet);
    ASSERT_EQ(b.storage.getState(), 3);
    // Position 1 would be valid, but a relative seek does not lift the error, so state and
    // position stay as they were.
    b.storage.seek64(1, IStorage::eSeekCur);
    EXPECT_EQ(b.storage.getState(), 3);
    EXPECT_EQ(b.storage.getPos64(), 0);
    b.storage.seek64(4, IStorage::eSeekSet);
    EXPECT_EQ(b.storage.getState(), 1);
    EXPECT_EQ(b.storage.getPos64(), 4);
}

TEST(MemoryStorage, ClosedStorageIgnoresEverything)
{
    MemoryStorage closed;
    unsigned char byte = 0;
    // A closed storage reports position -1 and stays in state 0 instead of turning into an error.
    closed.seek64(0, IStorage::eSeekEnd);
    EXPECT_EQ(closed.getState(), 0);
    EXPECT_EQ(closed.getPos64(), -1);
    EXPECT_EQ(closed.read(&byte, 1), 0u);
    EXPECT_EQ(closed.write(&byte, 1), 0u);
}

TEST(MemoryStorage, WritesToCallerBuffersAreCutAndReadOnlyBuffersRefused)
{
    Buffer writable(IStorage::eReadWrite);
    const unsigned char data[4] = {9, 9, 9, 9};
    // From offset 6 two of the four bytes fit. They are stored, and the short write then counts as
    // an error.
    writable.storage.seek64(6, IStorage::eSeekSet);
    EXPECT_EQ(writable.storage.write(data, 4), 2u);
    EXPECT_EQ(writable.storage.getState(), 3);
    EXPECT_EQ(writable.bytes[7], 9);

    Buffer readOnly(IStorage::eRead);
    EXPECT_EQ(readOnly.storage.write(data, 1), 0u);
    EXPECT_EQ(readOnly.storage.getState(), 3);
    EXPECT_EQ(readOnly.bytes[0], 1);
}

TEST(MemoryStorage, OwnedBufferGrowsAtLeastToWhatTheWriteNeeds)
{
    // The size is the capacity of the buffer, not the number of bytes written, so it can be larger
    // than both writes together.
    struct Case {
        uint64_t blockSize;
        float factor;
        size_t firstWrite;
        size_t secondWrite;
        uint64_t size;
    };
    // In the first row 3 + 20 = 23 bytes are needed, which rounds up to two blocks of 16. In the
    // third, one percent of 10 adds no whole byte, so the size becomes the 11 bytes needed.
    const Case cases[] = {
        {16, 0.0f, 3, 20, 32}, // block multiples
        {0, 0.5f, 3, 20, 28},  // an empty buffer jumps to the need, then grows by half: 3 4 6 9 13 19 28
        {0, 0.01f, 10, 1, 11}, // a factor too small to add anything
        {0, 2.0f, 4, 5, 12},   // 4 -> 12
    };
    for (const Case& c : cases) {
        MemoryStorage s;
        s.initGrowable(c.blockSize, c.factor);
        std::vector<unsigned char> data(c.firstWrite + c.secondWrite, 0x5A);
        EXPECT_EQ(s.write(data.data(), c.firstWrite), c.firstWrite);
        EXPECT_EQ(s.write(data.data(), c.secondWrite), c.secondWrite);
        EXPECT_EQ(s.getSize(), c.size) << c.blockSize << " " << c.factor;
        EXPECT_EQ(s.getPos64(), static_cast<int64_t>(c.firstWrite + c.secondWrite));
        // The last byte written must lie at the end of the joined writes, also after the buffer
        // has grown between them.
        EXPECT_EQ(s.getData()[c.firstWrite + c.secondWrite - 1], 0x5A);
    }
}

TEST(Stream, TypedValuesInBothByteOrders)
{
    // In the default little-endian order 01 02 reads as 0x0201 and 03 to 06 as 0x06050403. FF is
    // then -1 and 00 is false, which uses up all eight bytes.
    unsigned char bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xFF, 0x00};
    MemoryStorage storage;
    storage.init(IStorage::eRead, bytes, sizeof bytes);
    ZQ::FND::Stream stream(&storage);
    EXPECT_EQ(stream.readU16(), 0x0201);
    EXPECT_EQ(stream.readU32(), 0x06050403u);
    EXPECT_EQ(stream.readS8(), -1);
    EXPECT_FALSE(stream.readBoolean());

    stream.setByteOrder(ZQ::FND::Endian::eBigEndian);
    // The absolute seek goes back to the first byte, so the same bytes are now read in the other
    // order.
    storage.seek64(0, IStorage::eSeekSet);
    EXPECT_EQ(stream.readU16(), 0x0102);
    EXPECT_EQ(stream.readU32(), 0x03040506u);
    EXPECT_EQ(storage.getState(), 1);
    // Six of the eight bytes are used, so four more cannot be had.
    stream.readU32();
    EXPECT_EQ(storage.getState(), 3) << "a typed read past the end is a short read";
}

TEST(Stream, WritesInStreamByteOrder)
{
    unsigned char bytes[9] = {};
    MemoryStorage storage;
    storage.init(IStorage::eReadWrite, bytes, sizeof bytes);
    ZQ::FND::Stream stream(&storage);
    // The typed writes return the number of bytes stored: 4 + 4 + 1 fills the nine-byte buffer
    // exactly.
    EXPECT_EQ(stream.writeU32(0x11223344u), 4u);
    stream.setByteOrder(ZQ::FND::Endian::eBigEndian);
    EXPECT_EQ(stream.writeS32(-2), 4u);
    EXPECT_EQ(stream.writeBoolean(true), 1u);
    const unsigned char expected[9] = {0x44, 0x33, 0x22, 0x11, 0xFF, 0xFF, 0xFF, 0xFE, 0x01};
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 9),
              std::vector<unsigned char>(expected, expected + 9));
    EXPECT_EQ(stream.writeBoolean(false), 0u) << "the buffer is full";
}

TEST(Stream, WholeContent)
{
    ZQ::FND::Stream noStorage;
    // The result is optional: no value means the content could not be read, while an open but
    // empty stream gives an empty vector.
    EXPECT_FALSE(ZQ::FND::toStdVectorRaw<unsigned char>(noStorage));

    ZQ::FND::MemoryStream closed;
    EXPECT_FALSE(ZQ::FND::toStdVectorRaw<unsigned char>(closed));

    ZQ::FND::MemoryStream empty;
    empty.getMemoryStorage().init(IStorage::eRead, nullptr, 0);
    auto none = ZQ::FND::toStdVectorRaw<unsigned char>(empty);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    HugeStorage huge;
    ZQ::FND::Stream hugeStream(&huge);
    EXPECT_FALSE(ZQ::FND::toStdVectorRaw<unsigned char>(hugeStream));
    EXPECT_EQ(huge.reads, 0);

    unsigned char bytes[] = {7, 8, 9};
    ZQ::FND::MemoryStream stream;
    stream.getMemoryStorage().init(IStorage::eRead, bytes, sizeof bytes);
    // Moves off the start first, to show that the whole content is returned and not just the rest.
    stream.readU8();
    auto all = ZQ::FND::toStdVectorRaw<unsigned char>(stream);
    ASSERT_TRUE(all);
    EXPECT_EQ(*all, (std::vector<unsigned char>{7, 8, 9}));
}
