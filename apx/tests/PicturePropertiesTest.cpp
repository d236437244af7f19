/*
 * Writes, reads and edits PictureProperties records on in-memory byte streams. The expected bytes
 * fix the record at 33 bytes: a 32-bit version, one alpha byte, then seven 32-bit values for
 * orientation, animation count, resize flags and the top, bottom, left and right margins. Tests
 * compare raw bytes or write with one object and read into another, while a counting subclass
 * shows how often the change hook runs.
 */
#include "zq/apx/PictureProperties.h"

#include "TestStreams.h"

#include <gtest/gtest.h>

using ZQ::APX::PictureProperties;
using ZQ::APX::TEST::BytesStream;

namespace {

// Counts calls of the change hook, so a test can tell one notification per read from one per
// field, or from none.
class CountingProperties : public PictureProperties {
public:
    void propertiesChanged() override { ++changes; }
    int changes = 0;
};

} // namespace

TEST(PictureProperties, DefaultRecordIsThirtyThreeLittleEndianBytes)
{
    // Seven spare bytes of 0xEE follow the record, so a write that ran past byte 32 would show.
    BytesStream out(std::vector<uint8_t>(PictureProperties::kRecordSize + 7, 0xEE));
    PictureProperties p;
    EXPECT_TRUE(p.write(out.stream()));
    std::vector<uint8_t> expected = {1, 0, 0, 0, 0, 1, 0, 0, 0};
    expected.resize(PictureProperties::kRecordSize, 0);
    EXPECT_EQ(std::vector<uint8_t>(out.bytes().begin(), out.bytes().begin() + 33), expected);
    EXPECT_EQ(out.bytes()[33], 0xEE);
}

TEST(PictureProperties, RecordRoundTripsInBothByteOrders)
{
    for (int order : {1, 2}) {
        PictureProperties p;
        p.setAlphaChannel(true);
        p.setHorizontalAnimation(true);
        p.setNumAnimations(4);
        p.setVertResizable(true);
        p.setFixedTop(-3);
        // 70000 does not fit in 16 bits, so a margin stored too narrow comes back different.
        p.setFixedBottom(70000);
        p.setFixedLeft(5);
        p.setFixedRight(6);
        BytesStream buffer(std::vector<uint8_t>(33), ZQ::FND::Endian::eByteOrder(order));
        p.write(buffer.stream());

        BytesStream in(buffer.bytes(), ZQ::FND::Endian::eByteOrder(order));
        CountingProperties q;
        ASSERT_TRUE(q.read(in.stream()));
        EXPECT_EQ(q.changes, 1);
        EXPECT_TRUE(q.hasAlphaChannel());
        EXPECT_EQ(q.getAnimationOrientation(), PictureProperties::eOrientationHorizontal);
        EXPECT_EQ(q.getNumAnimations(), 4u);
        EXPECT_EQ(q.getResizeFlags(), 1u);
        EXPECT_EQ(q.getFixedTop(), -3);
        EXPECT_EQ(q.getFixedBottom(), 70000);
        EXPECT_EQ(q.getFixedLeft(), 5);
        EXPECT_EQ(q.getFixedRight(), 6);
    }
}

TEST(PictureProperties, ReadAcceptsAnyVersionAndNonZeroAlphaByte)
{
    // Version 7, alpha 9, orientation 2 (horizontal), 3 animations, resize flags 2 (horizontal
    // only). Byte 29 is the low byte of the right margin.
    std::vector<uint8_t> record = {7, 0, 0, 0, 9, 2, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0};
    record.resize(33, 0);
    record[29] = 11;
    BytesStream in(record);
    PictureProperties p;
    ASSERT_TRUE(p.read(in.stream()));
    EXPECT_TRUE(p.hasAlphaChannel());
    EXPECT_EQ(p.getAnimationOrientation(), PictureProperties::eOrientationHorizontal);
    EXPECT_EQ(p.getNumAnimations(), 3u);
    EXPECT_TRUE(p.isHorzResizable());
    EXPECT_FALSE(p.isVertResizable());
    EXPECT_EQ(p.getFixedRight(), 11);
}

TEST(PictureProperties, TruncatedRecordReadsFalseAndChangesNothing)
{
    std::vector<uint8_t> record(32, 0);
    // The alpha byte is set in a record one byte short, so a reader that stored fields as they
    // arrived would be caught.
    record[4] = 1;
    BytesStream in(record);
    CountingProperties p;
    EXPECT_FALSE(p.read(in.stream()));
    EXPECT_FALSE(p.hasAlphaChannel());
    EXPECT_EQ(p.changes, 0);
}

TEST(PictureProperties, ClearingOneResizeFlagKeepsTheOther)
{
    CountingProperties p;
    p.setVertResizable(true);
    p.setHorzResizable(true);
    p.setVertResizable(false);
    EXPECT_EQ(p.getResizeFlags(), 2u);
    p.setVertResizable(true);
    p.setHorzResizable(false);
    EXPECT_EQ(p.getResizeFlags(), 1u);
    p.setHorizontalAnimation(true);
    p.setHorizontalAnimation(false);
    EXPECT_EQ(p.getAnimationOrientation(), PictureProperties::eOrientationVertical);
    // Seven setter calls that each change a value give seven notifications.
    EXPECT_EQ(p.changes, 7);
}
