/*
 * Decodes JPEG fixtures into a Picture and compares the pixels, channel by channel, with stored
 * RGBA references. Most reads go through decode, which wraps the file in a memory stream and asks
 * for alpha detection. The other tests cover the effect of a colour profile, inputs that must be
 * refused, and the alpha property with detection off.
 */
#include "zq/apx/Picture.h"

#include "TestFixtures.h"
#include "TestStreams.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ZQ::APX;
using namespace ZQ::APX::TEST;

namespace {

bool decode(const std::vector<uint8_t>& file, Picture& p)
{
    BytesStream in(file);
    return p.readJPG(in.stream(), PictureProperties::eOrientationVertical, true);
}

// Returns the largest gap between matching bytes of two pixel lists. It stops at the shorter list,
// so lists of different length can still yield 0; check the sizes first where that matters.
int largestChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
    return worst;
}

} // namespace

TEST(PictureReadJPG, DecodesLikeDjpegAndLittleCMS)
{
    // Name, and how far a channel may differ from the reference (colour management rounds
    // differently by a step at most; the plain CMYK conversion rounds exactly, so a truncating
    // one fails).
    const std::pair<const char*, int> cases[] = {{"gray", 0},     {"ycbcr", 0},       {"rgb", 0},
                                                 {"rgb_icc3", 1}, {"rgb_icc_gap", 0}, {"cmyk_adobe", 0}};
    for (const auto& [name, tolerance] : cases) {
        Picture p;
        // Set beforehand so that the check below proves the read cleared the property.
        p.setAlphaChannel(true);
        ASSERT_TRUE(decode(readFixture(std::string(name) + ".jpg"), p)) << name;
        EXPECT_EQ(p.getWidth(), 9);
        EXPECT_EQ(p.getHeight(), 9);
        EXPECT_FALSE(p.hasAlphaChannel());
        const std::vector<uint32_t> expected = expectedPixels(std::string(name) + ".rgba");
        const std::vector<uint32_t> actual = picturePixels(p);
        ASSERT_EQ(actual.size(), expected.size());
        EXPECT_LE(largestChannelDifference(actual, expected), tolerance) << name;
        for (uint32_t px : actual)
            ASSERT_EQ(px >> 24, 0xFFu) << name;
    }
}

TEST(PictureReadJPG, ProfileChangesTheColours)
{
    // The linear-light profile must make a visible difference, or the test above proves little.
    Picture managed, plain;
    ASSERT_TRUE(decode(readFixture("rgb_icc3.jpg"), managed));
    ASSERT_TRUE(decode(readFixture("rgb.jpg"), plain));
    // 20 steps lie far above the tolerance of 1 that the reference comparison grants this file.
    EXPECT_GT(largestChannelDifference(picturePixels(managed), picturePixels(plain)), 20);
}

TEST(PictureReadJPG, MismatchingProfileFails)
{
    Picture p;
    EXPECT_FALSE(decode(readFixture("cmyk_rgb_icc.jpg"), p));
}

TEST(PictureReadJPG, TruncatedOrForeignDataFails)
{
    const std::vector<uint8_t> file = readFixture("ycbcr.jpg");
    // The longest cut drops just two bytes, the length of the JPEG end marker, so even a nearly
    // complete file must fail.
    for (size_t keep : {size_t(0), size_t(2), size_t(100), file.size() / 2, file.size() - 2}) {
        Picture p;
        EXPECT_FALSE(decode(std::vector<uint8_t>(file.begin(), file.begin() + long(keep)), p)) << keep;
    }
    Picture p;
    EXPECT_FALSE(decode(readFixture("rgba8.png"), p));
}

TEST(PictureReadJPG, DetectionOffLeavesTheAlphaProperty)
{
    Picture p;
    p.setAlphaChannel(true);
    BytesStream in(readFixture("gray.jpg"));
    // Without detection the property keeps what the caller set; readPNG differs here and sets it
    // to false.
    ASSERT_TRUE(p.readJPG(in.stream(), PictureProperties::eOrientationVertical, false));
    EXPECT_TRUE(p.hasAlphaChannel());
}
