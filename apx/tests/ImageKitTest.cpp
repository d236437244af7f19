#include "Linux/ImageKit.h"
#include "Linux/ImageKitOverKernel.h"
#include "PixelBlend.h"

#include <gtest/gtest.h>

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
    // Rows of an odd width exercise the tail of each row too.
    const int width = 81 * 9 + 8; // not a multiple of four
    const int rows = int(dst.size() / width);
    ImageKit::alphaCompOver(src.data(), width, dst.data(), width, width, rows);
    for (size_t i = 0; i < size_t(rows) * width; ++i)
        ASSERT_EQ(dst[i], expected[i]) << std::hex << "source " << src[i] << " pixel " << i;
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
