#include "Linux/ImageKit.h"
#include "Linux/ImageKitOverKernel.h"
#include "PixelBlend.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace ZQ::APX::DETAIL;

// The area compositing works on several pixels at once; it must give exactly the single-pixel
// rule for every pair of alphas and a spread of channel values.
TEST(ImageKit, AreaOverEqualsTheSinglePixelRuleEverywhere)
{
    const uint32_t channels[] = {0, 1, 2, 63, 127, 128, 200, 254, 255};
    std::vector<uint32_t> src, dst;
    for (uint32_t sa = 0; sa < 256; ++sa)
        for (uint32_t da = 0; da < 256; ++da)
            for (uint32_t sc : channels)
                for (uint32_t dc : channels) {
                    src.push_back(sa << 24 | sc << 16 | (255 - sc) << 8 | (sc ^ 0x55));
                    dst.push_back(da << 24 | dc << 16 | (dc / 2) << 8 | (255 - dc));
                }
    std::vector<uint32_t> expected(dst.size());
    for (size_t i = 0; i < dst.size(); ++i)
        expected[i] = blendOver(src[i], dst[i]);
    // The four-lane kernel too (the processor here may take the eight-lane one below).
    std::vector<uint32_t> fourLanes = dst;
    ASSERT_EQ(ImageKit::overRowBlocks<4>(src.data(), fourLanes.data(), int(dst.size())), int(dst.size()));
    ASSERT_EQ(fourLanes, expected);
    // Rows of an odd width exercise the tail of each row too.
    const int width = 81 * 9 + 8; // not a multiple of four
    const int rows = int(dst.size() / width);
    ImageKit::alphaCompOver(src.data(), width, dst.data(), width, width, rows);
    for (size_t i = 0; i < size_t(rows) * width; ++i)
        ASSERT_EQ(dst[i], expected[i]) << std::hex << "source " << src[i] << " pixel " << i;
}

TEST(ImageKit, RandomPixelsOverRandomPixels)
{
    std::mt19937 rng(12345);
    std::vector<uint32_t> src(1u << 20), dst(1u << 20);
    for (size_t i = 0; i < src.size(); ++i) {
        src[i] = uint32_t(rng());
        dst[i] = uint32_t(rng());
    }
    std::vector<uint32_t> expected(dst.size());
    for (size_t i = 0; i < dst.size(); ++i)
        expected[i] = blendOver(src[i], dst[i]);
    std::vector<uint32_t> fourLanes = dst;
    ImageKit::overRowBlocks<4>(src.data(), fourLanes.data(), int(dst.size()));
    ImageKit::alphaCompOver(src.data(), 1024, dst.data(), 1024, 1024, 1024);
    for (size_t i = 0; i < dst.size(); ++i) {
        ASSERT_EQ(dst[i], expected[i]) << std::hex << "source " << src[i] << " pixel " << i;
        ASSERT_EQ(fourLanes[i], expected[i]) << std::hex << "source " << src[i] << " pixel " << i;
    }
}

TEST(ImageKit, ExactDivisionByMultiplication)
{
    for (uint32_t d = 1; d < 256; ++d)
        for (uint32_t n = 0; n < (1u << 17); n += 1 + n % 7)
            ASSERT_EQ(divideBy(n, d), n / d) << n << " / " << d;
}

TEST(ImageKit, FourLaneKernelAgreesToo)
{
    // The processor here may take the eight-lane build; the four-lane one must agree as well.
    std::vector<uint32_t> src, dst;
    for (uint32_t sa = 0; sa < 256; sa += 3)
        for (uint32_t da = 0; da < 256; ++da) {
            src.push_back(sa << 24 | (sa * 7 & 0xFF) << 16 | (255 - da) << 8 | (sa ^ da));
            dst.push_back(da << 24 | (da * 3 & 0xFF) << 16 | sa << 8 | (255 - sa));
        }
    std::vector<uint32_t> expected(dst.size());
    for (size_t i = 0; i < dst.size(); ++i)
        expected[i] = blendOver(src[i], dst[i]);
    const int done = ImageKit::overRowBlocks<4>(src.data(), dst.data(), int(dst.size()) - 3);
    ASSERT_EQ(done, int(dst.size() - 4));
    for (int i = 0; i < done; ++i)
        ASSERT_EQ(dst[size_t(i)], expected[size_t(i)]) << i;
}

TEST(ImageKit, EveryColourPairOverOpaquePixels)
{
    // Opaque destinations take their own short cut: every source alpha against every pair of
    // channel values, in each channel position, for the chosen kernel and the four-lane one.
    std::vector<uint32_t> src(1u << 16), base(1u << 16);
    for (uint32_t sa = 0; sa < 256; ++sa) {
        for (uint32_t sc = 0; sc < 256; ++sc)
            for (uint32_t dc = 0; dc < 256; ++dc) {
                src[sc << 8 | dc] = sa << 24 | sc << 16 | (255 - sc) << 8 | (sc ^ 0x5A);
                base[sc << 8 | dc] = 0xFF000000u | dc << 16 | (dc ^ 0xA5) << 8 | (255 - dc);
            }
        std::vector<uint32_t> chosen = base, fourLanes = base;
        ImageKit::alphaCompOver(src.data(), 256, chosen.data(), 256, 256, 256);
        ImageKit::overRowBlocks<4>(src.data(), fourLanes.data(), int(src.size()));
        for (size_t i = 0; i < src.size(); ++i) {
            const uint32_t expected = blendOver(src[i], base[i]);
            ASSERT_EQ(chosen[i], expected) << std::hex << src[i] << " over " << base[i];
            ASSERT_EQ(fourLanes[i], expected) << std::hex << src[i] << " over " << base[i];
        }
    }
}

TEST(ImageKit, TilingRepeatsTheTileFromItsPhase)
{
    struct Case {
        int tileWidth, tileHeight, phaseX, phaseY, width, height;
    };
    // Narrow tiles laid out in a row buffer (one piece or many), and wide ones used in place;
    // areas lower and higher than the tile.
    const Case cases[] = {{1, 1, 0, 0, 3, 2},       {7, 3, 3, 2, 2, 9},       {10, 10, 9, 3, 627, 25},
                          {13, 2, 0, 1, 1000, 1},   {256, 4, 255, 0, 700, 3}, {257, 1, 5, 0, 600, 2},
                          {300, 5, 299, 4, 301, 4}, {600, 2, 1, 1, 40, 5}};
    for (const Case& c : cases) {
        const int tileStride = c.tileWidth + 3, dstStride = c.width + 5;
        std::vector<uint32_t> tile(size_t(tileStride) * c.tileHeight), dst(size_t(dstStride) * c.height);
        for (size_t i = 0; i < tile.size(); ++i)
            tile[i] = uint32_t(i * 37 % 256) << 24 | uint32_t(i) * 2654435761u >> 8;
        for (size_t i = 0; i < dst.size(); ++i) // opaque stretches and translucent pixels
            dst[i] =
                (i / 9 % 2 ? 0xFF000000u : uint32_t(i * 11 % 256) << 24) | (uint32_t(i) * 40503u & 0xFFFFFF);
        std::vector<uint32_t> expected = dst;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint32_t s = tile[size_t((c.phaseY + y) % c.tileHeight) * tileStride +
                                        size_t((c.phaseX + x) % c.tileWidth)];
                uint32_t& d = expected[size_t(y) * dstStride + size_t(x)];
                d = blendOver(s, d);
            }
        ImageKit::alphaCompOverTiled(tile.data(), tileStride, c.tileWidth, c.tileHeight, c.phaseX, c.phaseY,
                                     dst.data(), dstStride, c.width, c.height);
        ASSERT_EQ(dst, expected) << "tile " << c.tileWidth << " x " << c.tileHeight << " onto " << c.width
                                 << " x " << c.height;
    }
}
