/*
 * Draws small pictures and compares the result pixel by pixel with values worked out separately in
 * the tests. Most sources encode their coordinates as colour, so a pixel fetched from the wrong
 * place shows up as a wrong value. Single frames go through putPicture, resizable ones through
 * putStretched, and PictureCombiner is also driven directly with a functor that decides how two
 * pixels combine. Size, margins, frame layout and pixels must be set before initEmptyAreaFlags,
 * which derives its flags from them.
 */
#include "zq/apx/PictureCombiner.h"

#include <gtest/gtest.h>

using namespace ZQ::APX;
using namespace ZQ::APX::PictureCombinerFunctors;
using ZQ::FND::Rect;

namespace {

// Equals sourceColour(238, 0), a position outside the sources used here, so background cannot pass
// for a copied pixel.
constexpr uint32_t kBackground = 0xFF0000EE;

// Every source pixel is unique: (x, y, frame) can be read back from the colour.
uint32_t sourceColour(int x, int y)
{
    // Both coordinates must stay below 256 to keep to their own byte: (22, 15) gives 0xFF000F16.
    return 0xFF000000u | uint32_t(y) << 8 | uint32_t(x);
}

std::unique_ptr<Picture> makeSource(int w, int h)
{
    auto p = std::make_unique<Picture>();
    p->setSize(w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p->getPixels()[y * w + x] = sourceColour(x, y);
    return p;
}

std::unique_ptr<Picture> makeNineSlice(int size, int margin)
{
    auto p = makeSource(size, size);
    p->setVertResizable(true);
    p->setHorzResizable(true);
    p->setFixedTop(margin);
    p->setFixedBottom(margin);
    p->setFixedLeft(margin);
    p->setFixedRight(margin);
    return p;
}

std::unique_ptr<Picture> makeDestination(int w, int h, uint32_t fill = kBackground)
{
    auto p = std::make_unique<Picture>();
    p->setSize(w, h, true);
    p->clear(fill);
    return p;
}

// Where a nine-slice destination position takes its source from: corners 1:1 at their ends,
// the middle repeating the source's middle strip from the start of the middle.
int nineSliceSource(int pos, int destSize, int frameSize, int margin)
{
    // Must be above zero for the remainder below. With frame 30 and margin 10 the middle is 10
    // wide, so in a destination of 50 position 25 reads 10 + 15 % 10 = 15.
    const int middle = frameSize - 2 * margin;
    // Tested before the start margin, so the end corner wins where the two overlap: at size 15
    // with margin 10, position 5 reads 30 - (15 - 5) = 20, and only 0 to 4 come from the start.
    if (pos >= destSize - margin)
        return frameSize - (destSize - pos);
    if (pos < margin)
        return pos;
    return margin + (pos - margin) % middle;
}

} // namespace

TEST(PictureCombiner, BlendTintsOnlyWhatIsThere)
{
    auto src = makeDestination(1, 1, 0xFF336699);
    auto dst = makeDestination(2, 1, 0x00ABCDEF);
    dst->getPixels()[1] = 0xFF000000;
    dst->putPicture<BlendUsingAlpha>(0, 0, *src, 0, nullptr);
    dst->putPicture<BlendUsingAlpha>(1, 0, *src, 0, nullptr);
    // The weight is the product of both alphas, so a destination alpha of 0 leaves the pixel as it
    // was.
    EXPECT_EQ(dst->getPixel(0, 0), 0x00ABCDEFu);
    EXPECT_EQ(dst->getPixel(1, 0), 0xFF336699u);
}

TEST(PictureCombiner, DyeThroughAHalfMaskHalvesWhite)
{
    auto mask = makeDestination(1, 1, 0x80FFFFFF);
    auto dst = makeDestination(1, 1, 0xFFFFFFFF);
    DyeUsingAlphaMask dye(0xFF000000);
    PictureCombiner<DyeUsingAlphaMask>(*dst, dye).combine(0, 0, 1, 1, *mask, 0, 0);
    // The weight is 128 * 255 / 255 = 128, so a white channel becomes 255 * (255 - 128) / 255 =
    // 127, or 0x7F. The destination keeps its own alpha.
    EXPECT_EQ(dst->getPixel(0, 0), 0xFF7F7F7Fu);
}

TEST(PictureCombiner, NineSliceTilesEdgesAndCentreAtAnyOffset)
{
    auto src = makeNineSlice(30, 10);
    // The sizes cover a frame-high strip with and without an offset, an exact 1:1 fit, 67 x 57
    // with tiles cut short at the end, and 15 x 15, where opposite corners overlap.
    const Rect cases[] = {{0, 0, 50, 30}, {5, 7, 55, 37}, {0, 0, 30, 30}, {3, 2, 70, 59}, {0, 0, 15, 15}};
    for (const Rect& d : cases) {
        auto dst = makeDestination(80, 60);
        dst->putStretched<CopySource>(d, *src, 0, nullptr);
        const int dw = d.right - d.left, dh = d.bottom - d.top;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                const bool inside = x >= d.left && x < d.right && y >= d.top && y < d.bottom;
                const uint32_t expected = inside ? sourceColour(nineSliceSource(x - d.left, dw, 30, 10),
                                                                nineSliceSource(y - d.top, dh, 30, 10))
                                                 : kBackground;
                ASSERT_EQ(dst->getPixel(x, y), expected) << x << "," << y << " in " << dw << "x" << dh;
            }
        EXPECT_FALSE(dst->isClipActive());
    }
}

TEST(PictureCombiner, ClipCutsTheTilingWithoutMovingIt)
{
    auto src = makeNineSlice(30, 10);
    auto dst = makeDestination(50, 30);
    dst->setOrigin(ZQ::FND::Point{0, 0});
    dst->setClipRect(Rect{0, 0, 50, 28});
    // This clip applies together with the picture's own: one cuts at left 13 and top 2, the other
    // at bottom 28.
    const Rect clip{13, 2, 50, 30};
    dst->putStretched<CopySource>(Rect{0, 0, 50, 30}, *src, 0, &clip);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) {
            const bool inside = x >= 13 && y >= 2 && y < 28;
            const uint32_t expected =
                inside ? sourceColour(nineSliceSource(x, 50, 30, 10), nineSliceSource(y, 30, 30, 10))
                       : kBackground;
            ASSERT_EQ(dst->getPixel(x, y), expected) << x << "," << y;
        }
    // The clip in force before is back.
    EXPECT_TRUE(dst->isClipActive());
    EXPECT_EQ(dst->getClipRect().bottom, 28);
    EXPECT_EQ(dst->getClipRect().left, 0);

    // A 13-pixel cut of a 10-pixel tile starts at tile column 3.
    auto tiled = makeDestination(40, 1);
    tiled->setClipRect(Rect{13, 0, 40, 1});
    PictureCombiner<CopySource>(*tiled).combineAndRepeatSource(0, 0, 40, 1, *src, 10, 0, 10, 1);
    EXPECT_EQ(tiled->getPixel(12, 0), kBackground);
    EXPECT_EQ(tiled->getPixel(13, 0), sourceColour(13, 0));
    // Column 20 is 20 % 10 = 0 within the tile, so it reads source column 10 again.
    EXPECT_EQ(tiled->getPixel(20, 0), sourceColour(10, 0));
}

TEST(PictureCombiner, NegativeMarginsCountAsZero)
{
    auto src = makeNineSlice(30, -5);
    auto dst = makeDestination(40, 40);
    dst->putStretched<CopySource>(Rect{0, 0, 40, 40}, *src, 0, nullptr);
    // With margins of zero the whole 30-pixel frame is the middle and repeats from the corner.
    // nineSliceSource is not used because -5 would give it a middle of 40.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(dst->getPixel(x, y), sourceColour(x % 30, y % 30));
}

TEST(PictureCombiner, FramePastTheLastDrawsTheLast)
{
    auto strip = makeSource(2, 8); // four 2 x 2 frames stacked
    strip->setNumAnimations(4);
    auto dst = makeDestination(2, 2);
    dst->putPicture<CopySource>(0, 0, *strip, 7, nullptr);
    // Frame 7 is clamped to 3, whose rows start at 3 * 2 = 6.
    EXPECT_EQ(dst->getPixel(0, 0), sourceColour(0, 6));
    EXPECT_EQ(dst->getPixel(1, 1), sourceColour(1, 7));
    dst->clear(kBackground);
    dst->putStretched<CopySource>(Rect{0, 0, 2, 2}, *strip, 2, nullptr);
    EXPECT_EQ(dst->getPixel(0, 0), sourceColour(0, 4));

    auto sideBySide = makeSource(8, 2);
    sideBySide->setNumAnimations(4);
    sideBySide->setHorizontalAnimation(true);
    const Rect part{1, 0, 2, 1};
    dst->clear(kBackground);
    dst->putPicture<CopySource>(0, 0, *sideBySide, 9, &part);
    // The part is measured within the frame and drawn at the given position: frame 9 becomes 3,
    // starting at column 6, and part column 1 makes it 7.
    EXPECT_EQ(dst->getPixel(0, 0), sourceColour(7, 0));
    EXPECT_EQ(dst->getPixel(1, 0), kBackground);
}

TEST(PictureCombiner, EmptyCentreIsFlaggedAndSkipped)
{
    auto src = makeNineSlice(30, 10);
    src->setAlphaChannel(true);
    src->setNumAnimations(2);
    src->setHorizontalAnimation(true); // two 15 x 30 frames
    // A margin of 10 on both sides would exceed the 15-pixel frame; 5 leaves a middle of 5
    // columns.
    src->setFixedLeft(5);
    src->setFixedRight(5);
    for (int y = 10; y < 20; ++y)
        for (int x = 5; x < 10; ++x)
            src->getPixels()[y * 30 + x] = 0x00FFFFFF; // centre of frame 0 only
    src->initEmptyAreaFlags();
    ASSERT_EQ(src->getEmptyAreaFlags().size(), 2u);
    // One bit per cell of the 3 x 3 grid, counted from 0, so the centre is bit 4.
    EXPECT_EQ(src->getEmptyAreaFlags()[0], 1u << 4);
    EXPECT_EQ(src->getEmptyAreaFlags()[1], 0u);

    // "Over" with alpha 0 would zero a transparent destination pixel; a skipped cell leaves it.
    auto dst = makeDestination(15, 30, 0x00123456);
    dst->putStretched<CopySource>(Rect{0, 0, 15, 30}, *src, 0, nullptr);
    EXPECT_EQ(dst->getPixel(7, 15), 0x00123456u);
    EXPECT_EQ(dst->getPixel(0, 0), sourceColour(0, 0));
    dst->putStretched<CopySource>(Rect{0, 0, 15, 30}, *src, 1, nullptr);
    // Frame 1 starts at column 15, so 7 becomes 22; its centre is filled and gets drawn.
    EXPECT_EQ(dst->getPixel(7, 15), sourceColour(22, 15));

    auto opaque = makeNineSlice(30, 10);
    opaque->initEmptyAreaFlags(); // no alpha: nothing to skip
    EXPECT_TRUE(opaque->getEmptyAreaFlags().empty());
}

TEST(PictureCombiner, BlendAndDyeAreasFollowTheFormulasForEveryAlphaPair)
{
    // 256 x 256 pixels: source alpha by column, destination alpha by row.
    auto src = makeDestination(256, 256);
    auto dst = makeDestination(256, 256);
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 256; ++x) {
            src->getPixels()[y * 256 + x] = x << 24 | (x * 7 & 0xFF) << 16 | (y * 3 & 0xFF) << 8 | (x ^ y);
            dst->getPixels()[y * 256 + x] = y << 24 | (y * 5 & 0xFF) << 16 | (x * 11 & 0xFF) << 8 | (255 - x);
        }
    // Adding the value's own high byte and 1 before the shift divides by 255 exactly, rounding
    // down, for products up to 255 * 255. Alphas 128 and 200 give 25600, then 25701 >> 8 = 100.
    const auto mix = [](uint32_t k, uint32_t d, uint32_t sa, uint32_t wa) {
        uint32_t w = sa * wa;
        w = (w + (w >> 8) + 1) >> 8;
        uint32_t out = d & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t c = ((d >> shift) & 0xFF) * (255 - w) + ((k >> shift) & 0xFF) * w;
            out |= (((c + (c >> 8) + 1) >> 8) & 0xFF) << shift;
        }
        return out;
    };
    // Both operations work on copies, so dst still holds the untouched input for the expected
    // values.
    auto blended = makeDestination(256, 256);
    auto dyed = makeDestination(256, 256);
    std::copy(dst->getPixels(), dst->getPixels() + 65536, blended->getPixels());
    std::copy(dst->getPixels(), dst->getPixels() + 65536, dyed->getPixels());
    blended->putPicture<BlendUsingAlpha>(0, 0, *src, 0, nullptr);
    const uint32_t dye = 0xC8336699;
    PictureCombiner<DyeUsingAlphaMask>(*dyed, DyeUsingAlphaMask(dye)).combine(0, 0, 255, 256, *src, 0, 0);
    for (int i = 0; i < 65536; ++i) {
        const uint32_t s = src->getPixels()[i], d = dst->getPixels()[i];
        // Blending weighs by source and destination alpha; dyeing below weighs by mask alpha and
        // the dye's own alpha, 0xC8.
        ASSERT_EQ(blended->getPixels()[i], mix(s, d, s >> 24, d >> 24)) << i;
        if (i % 256 < 255) // the dyed area is 255 wide: a partial block ends each row
            ASSERT_EQ(dyed->getPixels()[i], mix(dye, d, s >> 24, dye >> 24)) << i;
        else
            ASSERT_EQ(dyed->getPixels()[i], d) << i;
    }
}

TEST(PictureCombiner, TranslucentNineSliceComposesEachSourcePixelOnce)
{
    auto src = makeNineSlice(30, 10);
    src->setAlphaChannel(true);
    for (int i = 0; i < 900; ++i)
        src->getPixels()[i] = (src->getPixels()[i] & 0x00FFFFFF) | uint32_t(i * 37 % 256) << 24;
    auto dst = makeDestination(70, 40, 0x80405060);
    dst->setClipRect(Rect{13, 3, 70, 40}); // cuts the tiling: phases 3 and 3
    dst->putStretched<CopySource>(Rect{0, 0, 67, 37}, *src, 0, nullptr);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 70; ++x) {
            uint32_t expected = 0x80405060;
            if (x >= 13 && y >= 3 && x < 67 && y < 37) {
                const int sx = nineSliceSource(x, 67, 30, 10), sy = nineSliceSource(y, 37, 30, 10);
                // A fresh 1 x 1 destination receives the source pixel exactly once. As the fill is
                // translucent, a tile edge composed twice would generally give another value and
                // fail the comparison.
                auto one = makeDestination(1, 1, 0x80405060);
                auto pixel = makeDestination(1, 1, src->getPixel(sx, sy));
                pixel->setAlphaChannel(true);
                one->copyAreaUC(0, 0, 1, 1, *pixel, 0, 0);
                expected = one->getPixel(0, 0);
            }
            ASSERT_EQ(dst->getPixel(x, y), expected) << x << "," << y;
        }
}
