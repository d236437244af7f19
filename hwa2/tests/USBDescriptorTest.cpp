/*
 * Checks the step from one USB descriptor to the next inside a byte buffer. Each call takes the
 * current descriptor and the count of bytes left from its start, and returns the next descriptor
 * while lowering that count, so a walk feeds both results into the next call. A null result ends
 * the walk, and only a malformed length also prints a message on standard output, which the tests
 * capture.
 */
#include "zq/hwa2/USBDescriptor.h"

#include <gtest/gtest.h>

#include <vector>

using ZQ::HWA2::USB::Descriptor;
using ZQ::HWA2::USB::DescriptorHeader;

namespace {
// The result points into the vector, so the vector must outlive it and must not be resized
// meanwhile.
const DescriptorHeader* at(const std::vector<unsigned char>& bytes, std::size_t offset = 0)
{
    return reinterpret_cast<const DescriptorHeader*>(bytes.data() + offset);
}
} // namespace

TEST(DescriptorGetNext, WalksAWellFormedConfiguration)
{
    // configuration (9), interface (9), functional (7)
    std::vector<unsigned char> bytes = {9, 2,    25, 0, 1, 1, 0,    0x80, 50,   9, 4, 1, 0,
                                        0, 0xFE, 1,  1, 0, 7, 0x21, 0x0B, 0xFA, 0, 0, 2};
    // The count falls by the length of the descriptor being left: 25 - 9 = 16, 16 - 9 = 7, 7 - 7 =
    // 0.
    unsigned remaining = static_cast<unsigned>(bytes.size());
    const DescriptorHeader* d = at(bytes);
    d = Descriptor::getNext(d, remaining);
    EXPECT_EQ(d, at(bytes, 9));
    EXPECT_EQ(remaining, 16u);
    d = Descriptor::getNext(d, remaining);
    EXPECT_EQ(d, at(bytes, 18));
    EXPECT_EQ(remaining, 7u);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Descriptor::getNext(d, remaining), nullptr); // bLength equals what remains: the end
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(remaining, 0u);
    EXPECT_EQ(Descriptor::getNext(nullptr, remaining), nullptr);
}

TEST(DescriptorGetNext, MalformedLengths)
{
    struct Case {
        std::vector<unsigned char> bytes;
        unsigned remainingAfter;
        const char* message;
    };
    // A bad length in the starting descriptor leaves the count untouched at 4. In the last row the
    // start is sound, so its 2 bytes are taken off (5 - 2 = 3), then the next length of 5 exceeds
    // those 3 and the count drops to 0.
    const Case cases[] = {
        {{0, 2, 0, 0}, 4, "invalid descriptor size: pStart->bLength = 0, uRemainingSize = 4\n"},
        // A length of 1 cannot hold the header and would let a walk run on byte by byte.
        {{1, 2, 0, 0}, 4, "invalid descriptor size: pStart->bLength = 1, uRemainingSize = 4\n"},
        {{9, 2, 0, 0}, 4, "invalid descriptor size: pStart->bLength = 9, uRemainingSize = 4\n"},
        {{2, 2, 5, 4, 0}, 0, "invalid descriptor size: pNext->bLength = 5, uRemainingSize = 3\n"},
    };
    for (const Case& c : cases) {
        unsigned remaining = static_cast<unsigned>(c.bytes.size());
        testing::internal::CaptureStdout();
        EXPECT_EQ(Descriptor::getNext(at(c.bytes), remaining), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(remaining, c.remainingAfter);
    }
}

TEST(DescriptorGetNext, NextWithZeroLengthIsReturnedAndReportedByTheFollowingCall)
{
    // The first step leaves 6 - 2 = 4 bytes, and a next length of 0 does not exceed them, so the
    // descriptor is returned. A caller therefore can't take a non-null result as proof of a valid
    // length.
    std::vector<unsigned char> bytes = {2, 2, 0, 4, 0, 0};
    unsigned remaining = 6;
    const DescriptorHeader* next = Descriptor::getNext(at(bytes), remaining);
    ASSERT_EQ(next, at(bytes, 2));
    EXPECT_EQ(remaining, 4u);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Descriptor::getNext(next, remaining), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "invalid descriptor size: pStart->bLength = 0, uRemainingSize = 4\n");
}
