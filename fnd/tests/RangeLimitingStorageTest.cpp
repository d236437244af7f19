/*
 * Checks a storage that shows a limited stretch of another one and counts positions from the start
 * of that stretch. State 1 is inside the window, 2 is at its end and 3 is an error, whatever the
 * inner storage says about itself. Every case starts from a fresh window over numbered bytes, so a
 * value that was read tells where in the inner storage it came from.
 */
#include "zq/fnd/RangeLimitingStorage.h"
#include "zq/fnd/MemoryStorage.h"
#include "support/SeekCase.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using ZQ::FND::IStorage;
using ZQ::FND::MemoryStorage;
using ZQ::FND::RangeLimitingStorage;
using ZQ::FND::TEST::expectSeek;
using ZQ::FND::TEST::SeekCase;

namespace {

// A window of 10 bytes at 100 in 200 bytes numbered 0, 1, 2, ...
struct Window {
    std::vector<unsigned char> bytes = std::vector<unsigned char>(200);
    // Kept as a pointer after being handed to the window, so that tests can move the inner
    // position or look at it.
    MemoryStorage* inner = new MemoryStorage;
    RangeLimitingStorage window;
    // A length of 0 makes a window without a fixed end, which reaches to the end of the inner
    // storage.
    explicit Window(uint64_t length = 10)
    {
        std::iota(bytes.begin(), bytes.end(), 0);
        inner->init(IStorage::eReadWrite, bytes.data(), bytes.size());
        window.setRange(inner, true, 100, length);
        window.seek64(0, IStorage::eSeekSet);
    }
};

} // namespace

TEST(RangeLimitingStorage, SeeksStayInsideTheWindow)
{
    // The columns are offset, mode, expected state and expected position. End offsets count
    // backwards, so 10 from the end is position 0 and 11 falls before the start. Refused seeks do
    // not all leave the same position: some give 0 and two give -1.
    const SeekCase cases[] = {
        {0, IStorage::eSeekSet, 1, 0},         {0, IStorage::eSeekEnd, 2, 10},
        {10, IStorage::eSeekEnd, 1, 0},        {11, IStorage::eSeekEnd, 3, 0},
        {-1, IStorage::eSeekSet, 3, 0},        {-1, IStorage::eSeekEnd, 3, 0},
        {10, IStorage::eSeekSet, 2, 10},       {11, IStorage::eSeekSet, 3, -1},
        {4, IStorage::eSeekCur, 1, 4},         {-1, IStorage::eSeekCur, 3, -1},
        {INT64_MAX, IStorage::eSeekSet, 3, 0},
    };
    for (const SeekCase& c : cases) {
        Window w;
        expectSeek(w.window, c);
    }
}

TEST(RangeLimitingStorage, InnerEndIsNotTheWindowEnd)
{
    Window w(100); // the window ends where the inner storage ends
    w.window.seek64(50, IStorage::eSeekSet);
    EXPECT_EQ(w.window.getState(), 1);
    w.window.seek64(100, IStorage::eSeekSet);
    EXPECT_EQ(w.window.getState(), 2);
    Window shortWindow;
    // Puts the inner storage into its own end state. The window's seek must replace that with the
    // state of its own target, position 5 of 10.
    shortWindow.inner->seek64(0, IStorage::eSeekEnd);
    shortWindow.window.seek64(5, IStorage::eSeekSet);
    EXPECT_EQ(shortWindow.window.getState(), 1);
}

TEST(RangeLimitingStorage, ReadsAreCutAtTheWindowEnd)
{
    unsigned char out[16] = {};
    Window exact;
    exact.window.seek64(5, IStorage::eSeekSet);
    EXPECT_EQ(exact.window.read(out, 5), 5u);
    EXPECT_EQ(exact.window.getState(), 2);
    // Window position 5 is inner position 100 + 5, and the byte there has the value 105.
    EXPECT_EQ(out[0], 105);

    Window past;
    past.window.seek64(5, IStorage::eSeekSet);
    // Five of the eight bytes lie inside the window, so the read is short and sets the error,
    // which then refuses the next read.
    EXPECT_EQ(past.window.read(out, 8), 5u);
    EXPECT_EQ(past.window.getState(), 3);
    EXPECT_EQ(past.inner->getPos64(), 110) << "nothing read beyond the window";
    EXPECT_EQ(past.window.read(out, 1), 0u);
}

TEST(RangeLimitingStorage, WritesAreCutAtTheWindowEnd)
{
    const unsigned char data[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    Window w;
    w.window.seek64(8, IStorage::eSeekSet);
    // Positions 8 and 9 are left, which are the inner bytes 108 and 109.
    EXPECT_EQ(w.window.write(data, 4), 2u);
    EXPECT_EQ(w.window.getState(), 3);
    EXPECT_EQ(w.bytes[109], 0xAA);
    EXPECT_EQ(w.bytes[110], 110) << "the byte after the window is untouched";
}

TEST(RangeLimitingStorage, OpenEndedWindowReachesTheInnerEnd)
{
    Window w(0);
    w.window.seek64(0, IStorage::eSeekEnd);
    EXPECT_EQ(w.window.getPos64(), 100);
    // Without a fixed length, an end offset of 1 points past the inner end and fails, while a
    // window of fixed length counts it backwards.
    w.window.seek64(1, IStorage::eSeekEnd);
    EXPECT_EQ(w.window.getState(), 3);
    // Window position 98 is inner byte 198, so two bytes remain and the last one has the value
    // 199.
    w.window.seek64(98, IStorage::eSeekSet);
    unsigned char out[4];
    EXPECT_EQ(w.window.read(out, 4), 2u);
    EXPECT_EQ(out[1], 199);
}
