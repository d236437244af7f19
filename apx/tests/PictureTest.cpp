/*
 * Checks drawing, blending, clipping, memory and scaling on pictures whose pixels can be worked
 * out by hand. makePicture supplies a filled buffer, a drawing call changes it, and getPixel reads
 * pixels back in buffer coordinates, which the origin does not shift. The blending rule is pinned
 * down first on a 1 x 1 picture, and the test of runs and fills then uses that result as its
 * reference.
 */
#include "zq/apx/Picture.h"

#include <gtest/gtest.h>

#include <cmath>

using ZQ::APX::Picture;
using ZQ::FND::Point;
using ZQ::FND::Rect;

namespace {

// Stores fill in every pixel as it is, without blending. The size check is an EXPECT because
// gtest's fatal ASSERT works only in functions that return void.
std::unique_ptr<Picture> makePicture(int w, int h, uint32_t fill)
{
    auto p = std::make_unique<Picture>();
    EXPECT_TRUE(p->setSize(w, h, false));
    p->clear(fill);
    return p;
}

uint32_t pixelAfterSet(uint32_t before, uint32_t colour)
{
    auto p = makePicture(1, 1, before);
    p->setPixelUC(0, 0, colour);
    return p->getPixel(0, 0);
}

bool samePixels(const Picture& a, const Picture& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y))
                return false;
    return true;
}

} // namespace

TEST(Picture, SinglePixelRuleGivesTheDocumentedNumbers)
{
    // The destination's weight is 127 * 255 = 32385, so alpha is 128 + 127 = 255. Red is (255 *
    // 128 + 127) / 255 = 128 and blue (32385 + 127) / 255 = 127.
    EXPECT_EQ(pixelAfterSet(0xFF0000FF, 0x80FF0000), 0xFF80007Fu);
    // The destination adds (191 * 128 + 127) / 255 = 96 to the source's 64, so alpha is 160
    // (0xA0), and each channel is (255 * 64 + 80) / 160 = 102 (0x66).
    EXPECT_EQ(pixelAfterSet(0x80000000, 0x40FFFFFF), 0xA0666666u);
    EXPECT_EQ(pixelAfterSet(0x00000000, 0x7F123456), 0x7F123456u);
    EXPECT_EQ(pixelAfterSet(0x00000000, 0x00123456), 0x00000000u);
    EXPECT_EQ(pixelAfterSet(0x80102030, 0x00FFFFFF), 0x80102030u);
    EXPECT_EQ(pixelAfterSet(0x80102030, 0xFFABCDEF), 0xFFABCDEFu);
}

TEST(Picture, GeneralRuleMatchesTheFormulaForEveryAlphaPair)
{
    // Source alphas 0 and 255 are left to the test above. With sa at least 1, oa is never 0 and
    // the division below is defined.
    for (uint32_t sa = 1; sa < 255; sa += 7) {
        for (uint32_t da = 0; da < 256; da += 5) {
            const uint32_t s = sa << 24 | 0xC86410, d = da << 24 | 0x3296FA;
            const uint32_t f = (255 - sa) * da;
            const uint32_t oa = sa + (f + 127) / 255;
            uint32_t expected = oa << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                expected |= std::min<uint32_t>((sc * sa + (f * dc + 127) / 255 + oa / 2) / oa, 255) << shift;
            }
            ASSERT_EQ(pixelAfterSet(d, s), expected) << sa << " over " << da;
        }
    }
}

TEST(Picture, ColourWithAlphaZeroDrawsNothingButStoresWhereValuesAreStored)
{
    auto p = makePicture(8, 8, 0x80102030);
    p->drawLineH(0, 0, 8, 0x00FFFFFF);
    p->drawLineV(0, 0, 8, 0x00FFFFFF);
    p->fillArea(0, 0, 8, 8, 0x00FFFFFF);
    p->drawRectangle(0, 0, 8, 8, 0x00FFFFFF);
    p->drawLine(0, 0, 7, 7, 0x00FFFFFF);
    p->drawLineAA(0, 0, 7, 7, 0x00FFFFFF);
    auto untouched = makePicture(8, 8, 0x80102030);
    EXPECT_TRUE(samePixels(*p, *untouched));
    // Right and bottom are exclusive, so this covers x 1 and 2 on row 1 alone. setAreaColor stores
    // the value instead of blending it.
    p->setAreaColor(Rect{1, 1, 3, 2}, 0x00ABCDEF);
    EXPECT_EQ(p->getPixel(1, 1), 0x00ABCDEFu);
    EXPECT_EQ(p->getPixel(2, 1), 0x00ABCDEFu);
    EXPECT_EQ(p->getPixel(3, 1), 0x80102030u);
    p->clear(0);
    EXPECT_EQ(p->getPixel(7, 7), 0u);
}

TEST(Picture, TranslucentRunsAndFillsUseTheSinglePixelRule)
{
    const uint32_t colour = 0x80FF0000;
    const uint32_t expected = pixelAfterSet(0xFF0000FF, colour);
    auto p = makePicture(20, 6, 0xFF0000FF);
    p->fillArea(2, 1, 17, 3, colour); // narrower than the picture: row by row
    p->drawLineH(0, 5, 20, colour);
    // Rows 0 to 4 only: the horizontal run already covers row 5, and a second blend would change
    // (0, 5) again.
    p->drawLineV(0, 0, 5, colour);
    for (int y = 1; y < 4; ++y)
        for (int x = 2; x < 19; ++x)
            EXPECT_EQ(p->getPixel(x, y), expected);
    EXPECT_EQ(p->getPixel(0, 1), expected); // the vertical run
    EXPECT_EQ(p->getPixel(19, 5), expected);
    EXPECT_EQ(p->getPixel(19, 1), 0xFF0000FFu);
}

TEST(Picture, LegacyCompositingClearsAlphaOnFillsAndKeepsSourceAlphaOnCopies)
{
    auto p = makePicture(4, 4, 0xFF0000FF);
    p->setUseLegacyAlphaCompositing(true);
    p->fillArea(0, 0, 2, 2, 0x80FF0000);
    EXPECT_EQ(p->getPixel(0, 0), 0x007F007Fu); // weights out of 256: (255 * 128) >> 8 = 127
    auto src = makePicture(1, 1, 0x80FF0000);
    // Without this flag the copy would move the bytes over unblended.
    src->setAlphaChannel(true);
    p->copyAreaUC(3, 3, 1, 1, *src, 0, 0);
    EXPECT_EQ(p->getPixel(3, 3), 0x807F007Eu); // weights out of 255: (255 * 127) >> 8 = 126
}

TEST(Picture, BresenhamLinesLeaveOutTheEndPoint)
{
    auto p = makePicture(6, 6, 0);
    p->drawLine(0, 0, 3, 0, 0xFFFFFFFF);
    EXPECT_EQ(p->getPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(p->getPixel(2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(p->getPixel(3, 0), 0u);
    p->drawLine(5, 5, 5, 5, 0xFFFFFFFF);
    EXPECT_EQ(p->getPixel(5, 5), 0u);
    // The error runs 0, -4, 0: a step in y lowers it by 2*4 - 2*2 = 4, and a column without one
    // raises it by 2*2 = 4. That gives rows 1, 2, 2, 3.
    p->drawLine(0, 1, 4, 3, 0xFF00FF00); // error term 2*2-4 = 0 steps y at once
    EXPECT_EQ(p->getPixel(0, 1), 0xFF00FF00u);
    EXPECT_EQ(p->getPixel(1, 2), 0xFF00FF00u);
    EXPECT_EQ(p->getPixel(2, 2), 0xFF00FF00u);
    EXPECT_EQ(p->getPixel(3, 3), 0xFF00FF00u);
}

TEST(Picture, AntiAliasedHorizontalLineHasHalfCoverageEnds)
{
    auto p = makePicture(12, 5, 0);
    p->drawLineAA(0, 2, 10, 2, 0xFFFFFFFF);
    // Whole coordinates name pixel centres, so the line covers half of the pixels at x 0 and 10:
    // 255 / 2 = 127. Unlike drawLine, it does touch the end pixel.
    EXPECT_EQ(p->getPixel(0, 2) >> 24, 127u);
    EXPECT_EQ(p->getPixel(10, 2) >> 24, 127u);
    for (int x = 1; x < 10; ++x)
        EXPECT_EQ(p->getPixel(x, 2), 0xFFFFFFFFu) << x;
    EXPECT_EQ(p->getPixel(11, 2), 0u);
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(p->getPixel(x, 1), 0u);
        EXPECT_EQ(p->getPixel(x, 3), 0u);
    }
}

TEST(Picture, LongAntiAliasedLinesStayOnTheirPath)
{
    // Long lines scale their differences by the alpha: 32-bit intermediates would overflow.
    auto p = makePicture(16384, 3, 0);
    p->drawLineAA(0, 1, 16000, 1, 0xFFFFFFFF);
    EXPECT_EQ(p->getPixel(8000, 1), 0xFFFFFFFFu);
    EXPECT_EQ(p->getPixel(15999, 1), 0xFFFFFFFFu);
    EXPECT_EQ(p->getPixel(8000, 0), 0u);
    EXPECT_EQ(p->getPixel(8000, 2), 0u);
    // Clipped to a few pixels, a line of a million pixels costs no more than those.
    p->setClipRect(Rect{100, 0, 104, 3});
    // The line moves one row per million columns, so within the clip it lies at about y = 1.0001.
    p->drawLineAA(-1.0e6f, 0, 1.0e6f, 2, 0xFF00FF00);
    EXPECT_EQ(p->getPixel(102, 1) & 0xFF00, 0xFF00u);
    p->drawLineAA(std::nanf(""), 0, 5, 5, 0xFFFFFFFF); // no pixels, and no undefined conversions
}

// Clipping may skip pixels but must not restart the line at the clip edge, since a new start could
// shift its steps or coverage. Each line is therefore drawn with and without the clip and compared
// pixel by pixel.
TEST(Picture, ClippedLinesEqualUnclippedLinesMaskedByTheClip)
{
    const Rect clip{7, 5, 23, 19};
    struct Line {
        float x0, y0, x1, y1;
    };
    // Shallow, steep, vertical and horizontal lines, some running left or upwards. The integer
    // call truncates the fractions: 27.75 becomes 27.
    const Line lines[] = {{0, 0, 29, 23},  {29, 1, 2, 22}, {15, 0, 15, 23},
                          {0, 12, 29, 12}, {3, 20, 26, 4}, {1.5f, 2.25f, 27.75f, 18.5f},
                          {12, 2, 18, 22}};
    for (const Line& l : lines) {
        for (bool aa : {false, true}) {
            auto full = makePicture(30, 24, 0xFF000000);
            auto clipped = makePicture(30, 24, 0xFF000000);
            clipped->setClipRect(clip);
            for (Picture* p : {full.get(), clipped.get()}) {
                if (aa)
                    p->drawLineAA(l.x0, l.y0, l.x1, l.y1, 0xC0FFFFFF);
                else
                    p->drawLine(int(l.x0), int(l.y0), int(l.x1), int(l.y1), 0xFFFFFFFF);
            }
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 30; ++x) {
                    const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                    ASSERT_EQ(clipped->getPixel(x, y), inside ? full->getPixel(x, y) : 0xFF000000u)
                        << x << "," << y << (aa ? " aa" : "");
                }
        }
    }
}

TEST(Picture, RectangleOutlinesOfSmallHeights)
{
    auto p = makePicture(6, 6, 0);
    p->drawRectangle(0, 0, 4, 1, 0xFFFFFFFF);
    EXPECT_EQ(p->getPixel(3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(p->getPixel(0, 1), 0u);
    // With a height of 2 the outline is just its top and bottom rows, with no inner rows for the
    // sides.
    p->drawRectangle(0, 2, 4, 2, 0xFF00FF00);
    EXPECT_EQ(p->getPixel(1, 2), 0xFF00FF00u);
    EXPECT_EQ(p->getPixel(1, 3), 0xFF00FF00u);
    p->clear(0);
    p->drawRectangle(1, 1, 4, 4, 0xFFFFFFFF);
    EXPECT_EQ(p->getPixel(1, 2), 0xFFFFFFFFu);
    EXPECT_EQ(p->getPixel(4, 3), 0xFFFFFFFFu);
    EXPECT_EQ(p->getPixel(2, 2), 0u);
}

TEST(Picture, OriginAndClipAddressTheSameBufferPixels)
{
    auto p = makePicture(30, 30, 0);
    p->setOrigin(Point{10, 10});
    p->setClipRect(Rect{0, 0, 5, 5});
    p->fillArea(-10, -10, 100, 100, 0xFFFFFFFF);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 10 && x < 15 && y >= 10 && y < 15;
            ASSERT_EQ(p->getPixel(x, y), inside ? 0xFFFFFFFFu : 0u) << x << "," << y;
        }
    // Moving the origin keeps the clip on the same pixels.
    p->setOrigin(Point{12, 12});
    EXPECT_EQ(p->getClipRect().left, 0); // the part at negative drawing coordinates is cut
    // clear has to ignore the clip: (11, 12) is still white here, lies outside the clip and is
    // expected to be 0 below.
    p->clear(0);
    p->fillArea(-100, -100, 300, 300, 0xFF00FF00);
    EXPECT_EQ(p->getPixel(12, 12), 0xFF00FF00u);
    EXPECT_EQ(p->getPixel(14, 14), 0xFF00FF00u);
    EXPECT_EQ(p->getPixel(11, 12), 0u);
    EXPECT_EQ(p->getPixel(15, 14), 0u);
}

TEST(Picture, ClipOutsideThePictureDrawsNothingUntilReset)
{
    auto p = makePicture(10, 10, 0);
    p->setClipRect(Rect{20, 20, 30, 30});
    // A clip that leaves no pixels still counts as active, which keeps it apart from having no
    // clip at all.
    EXPECT_TRUE(p->isClipActive());
    p->fillArea(0, 0, 10, 10, 0xFFFFFFFF);
    p->drawLine(0, 0, 9, 9, 0xFFFFFFFF);
    p->invertArea(0, 0, 10, 10);
    EXPECT_EQ(p->getPixel(5, 5), 0u);
    p->resetClipRect();
    p->invertArea(0, 0, 10, 10);
    // Inversion flips the colour channels and leaves alpha alone, so 0 becomes 0x00FFFFFF.
    EXPECT_EQ(p->getPixel(5, 5), 0x00FFFFFFu);
}

TEST(Picture, SetSizeResetsClipAndOrigin)
{
    auto p = makePicture(10, 10, 0);
    p->setOrigin(Point{3, 3});
    p->setClipRect(Rect{0, 0, 2, 2});
    ASSERT_TRUE(p->setSize(8, 8, false));
    EXPECT_FALSE(p->isClipActive());
    EXPECT_EQ(p->getOrigin().x, 0);
    EXPECT_EQ(p->getClipRect().right, 8);
}

TEST(Picture, ReallocationShrinksOnlyWhenForced)
{
    Picture p;
    // An empty size fails here without force; the forced call at the end succeeds and leaves a
    // 16-byte buffer.
    EXPECT_FALSE(p.setSize(0, 0, false));
    ASSERT_TRUE(p.setSize(10, 10, false));
    EXPECT_EQ(p.getCapacity(), 400u);
    // 5 * 5 * 4 = 100 bytes fit in the 400 already held, so the buffer is kept.
    ASSERT_TRUE(p.setSize(5, 5, false));
    EXPECT_EQ(p.getCapacity(), 400u);
    ASSERT_TRUE(p.setSize(5, 5, true));
    EXPECT_EQ(p.getCapacity(), 100u);
    ASSERT_TRUE(p.setSize(0, 0, true));
    EXPECT_EQ(p.getCapacity(), 16u);
}

TEST(Picture, HugeOrNegativeSizesFailAndChangeNothing)
{
    auto p = makePicture(4, 4, 0x11223344);
    // 65536 * 65536 * 4 is 2^34, which 32-bit arithmetic would wrap to 0 and could let through.
    EXPECT_FALSE(p->setSize(65536, 65536, false)); // 16 GiB: past the 32-bit capacity
    EXPECT_FALSE(p->setSize(-1, 4, false));
    EXPECT_FALSE(p->reallocData(40000, 40000, true));
    EXPECT_EQ(p->getWidth(), 4);
    EXPECT_EQ(p->getCapacity(), 64u);
    EXPECT_EQ(p->getPixel(3, 3), 0x11223344u);
    EXPECT_FALSE(Picture::isAcceptableImageSize(0, 10));
    EXPECT_FALSE(Picture::isAcceptableImageSize(16385, 1));
    EXPECT_FALSE(Picture::isAcceptableImageSize(16384, 16384)); // 1 GiB
    EXPECT_TRUE(Picture::isAcceptableImageSize(8192, 8192));
}

TEST(Picture, AnimationFrameSizes)
{
    auto p = makePicture(10, 30, 0);
    // No count has been set yet, and the whole height counts as one frame.
    EXPECT_EQ(p->getAnimationHeight(), 30);
    p->setNumAnimations(3);
    EXPECT_EQ(p->getAnimationHeight(), 10);
    EXPECT_EQ(p->getAnimationWidth(), 10);
    p->setHorizontalAnimation(true);
    // 10 / 3 is cut to 3. Only the width is divided now, so the height is full again.
    EXPECT_EQ(p->getAnimationWidth(), 3);
    EXPECT_EQ(p->getAnimationHeight(), 30);
}

TEST(Picture, CopyWithoutAlphaIsAByteCopy)
{
    auto src = makePicture(3, 3, 0x40102030);
    auto dst = makePicture(5, 5, 0xFF000000);
    dst->copyAreaUC(1, 1, 3, 3, *src, 0, 0);
    EXPECT_EQ(dst->getPixel(2, 2), 0x40102030u);
    // The source's flag switches the same call to blending, which gives the single-pixel result.
    src->setAlphaChannel(true);
    dst->clear(0xFF0000FF);
    src->clear(0x80FF0000);
    dst->copyAreaUC(0, 0, 3, 3, *src, 0, 0);
    EXPECT_EQ(dst->getPixel(1, 1), 0xFF80007Fu);
}

TEST(Picture, CloneAndScaleScalesSizeAndMargins)
{
    auto p = makePicture(3, 5, 0);
    // Each pixel gets a value of its own, so a sample taken from the wrong place shows.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            p->getPixels()[y * 3 + x] = 0xFF000000u | uint32_t(y * 16 + x);
    p->setVertResizable(true);
    p->setFixedTop(2);
    p->setFixedBottom(2);
    p->setFixedLeft(1);
    p->setFixedRight(1);
    p->setAlphaChannel(true);
    auto big = p->cloneAndScale(2.0f, Picture::eSamplingNearest);
    ASSERT_EQ(big->getWidth(), 6);
    ASSERT_EQ(big->getHeight(), 10);
    EXPECT_EQ(big->getFixedTop(), 4);
    EXPECT_EQ(big->getFixedLeft(), 2);
    EXPECT_EQ(big->getFixedRight(), 2);
    EXPECT_EQ(big->getFixedBottom(), 4);
    EXPECT_TRUE(big->hasAlphaChannel());
    EXPECT_EQ(big->getResizeFlags(), 1u);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(big->getPixel(x, y), p->getPixel(x / 2, y / 2));
    // 3 * 0.1 is less than one pixel, so the copy is empty and has no buffer; callers must expect
    // a null getPixels.
    auto tiny = p->cloneAndScale(0.1f, Picture::eSamplingNearest);
    EXPECT_EQ(tiny->getWidth(), 0);
    EXPECT_EQ(tiny->getPixels(), nullptr);
    auto third = makePicture(3, 3, 0)->cloneAndScale(0.1f, Picture::eSamplingSmooth);
    EXPECT_EQ(third->getWidth(), 0);
}

TEST(Picture, NearestNeighbourSamplesPixelCentres)
{
    auto p = makePicture(4, 1, 0);
    for (int x = 0; x < 4; ++x)
        p->getPixels()[x] = uint32_t(x);
    // Pixels 1 and 4 land exactly on 1.0 and 3.0, so a step rounded slightly low would pick 0 and
    // 2 instead.
    auto scaled = p->cloneAndScale(1.5f, Picture::eSamplingNearest); // 6 wide: floor((d + 0.5) * 4 / 6)
    ASSERT_EQ(scaled->getWidth(), 6);
    const uint32_t expected[] = {0, 1, 1, 2, 3, 3};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(scaled->getPixel(x, 0), expected[x]) << x;
}

TEST(Picture, SmoothScalingKeepsUniformAreasAndBlendsEdges)
{
    auto p = makePicture(4, 4, 0xFF204060);
    auto scaled = p->cloneAndScale(2.5f, Picture::eSamplingSmooth);
    ASSERT_EQ(scaled->getWidth(), 10);
    // The sampling weights must add up to exactly one, or a uniform area would drift in value.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(scaled->getPixels()[i], 0xFF204060u);
    auto edge = makePicture(2, 1, 0xFF000000);
    edge->getPixels()[1] = 0xFFFFFFFF;
    auto wide = edge->cloneAndScale(4.0f, Picture::eSamplingSmooth);
    EXPECT_EQ(wide->getPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(wide->getPixel(7, 0), 0xFFFFFFFFu);
    // Pixel 4 has its centre at 4.5 / 4 = 1.125 source pixels, just past the border between black
    // and white, so both contribute.
    const uint32_t mid = wide->getPixel(4, 0) & 0xFF;
    EXPECT_GT(mid, 0u);
    EXPECT_LT(mid, 255u);
}
