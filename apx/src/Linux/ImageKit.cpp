/*
 * Composites and resizes 32-bit pixel images in memory. The compositing functions for images,
 * tiles and single colours cut their work into rows and hand them to overRow, which uses a block
 * kernel chosen once for the processor. The two resizers do without the kernel: they first work
 * out the source positions for each column and row, then fill the destination from these tables.
 * Strides count pixels, not bytes, and the resizers expect rows without gaps.
 */
#include "Linux/ImageKit.h"

#include "Linux/ImageKitOverKernel.h"
#include "PixelBlend.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ZQ::APX::DETAIL::ImageKit {

namespace {

using BlockFunction = int (*)(const uint32_t*, uint32_t*, int);

int overRowBlocksPlain(const uint32_t* s, uint32_t* d, int w)
{
    return overRowBlocks<4>(s, d, w);
}

BlockFunction chooseBlocks()
{
#if defined(ZQ_HAVE_AVX2_KERNEL)
    // The AVX2 kernel is taken only when the processor has both AVX2 and FMA; otherwise the plain
    // one serves.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return overRowBlocksAVX2;
#endif
    return overRowBlocksPlain;
}

BlockFunction blockKernel()
{
    // The processor is queried on the first call only, and the initialization of a local static is
    // thread-safe.
    static const BlockFunction blocks = chooseBlocks();
    return blocks;
}

// The last few pixels of a row go through the block kernel too, padded to a whole block: the
// lanes do not depend on each other, and the padding (alpha 0 over opaque black) is dropped.
void overRow(BlockFunction blocks, const uint32_t* s, uint32_t* d, int w)
{
    // The kernel returns how many pixels it has done. At most 4 may remain, since the scratch
    // blocks hold no more; with w = 10 and 8 done, the last 2 take this way.
    const int done = blocks(s, d, w);
    const int rest = w - done;
    if (rest == 0)
        return;
    uint32_t sourceBlock[4] = {0, 0, 0, 0};
    uint32_t destBlock[4] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
    for (int i = 0; i < rest; ++i) {
        sourceBlock[i] = s[done + i];
        destBlock[i] = d[done + i];
    }
    blocks(sourceBlock, destBlock, 4);
    for (int i = 0; i < rest; ++i)
        d[done + i] = destBlock[i];
}

std::vector<int> nearestIndices(int sourceSize, int destSize)
{
    std::vector<int> index(static_cast<size_t>(destSize));
    for (int d = 0; d < destSize; ++d) {
        // Takes the source pixel under the centre of the destination pixel: from 4 to 2 pixels
        // gives 1 and 3, from 2 to 4 gives 0, 0, 1, 1. The product is formed in 64 bits so that
        // large sizes do not overflow.
        const int64_t s = (int64_t(2 * d + 1) * sourceSize) / (2 * int64_t(destSize));
        index[size_t(d)] = int(std::min<int64_t>(s, sourceSize - 1));
    }
    return index;
}

// The two source pixels blended for one destination coordinate; i0 has the remaining weight, 256 -
// w1.
struct Tap {
    int i0, i1;
    uint32_t w1; // weight of i1 out of 256
};

std::vector<Tap> bilinearTaps(int sourceSize, int destSize)
{
    std::vector<Tap> taps(static_cast<size_t>(destSize));
    const double ratio = double(sourceSize) / destSize;
    for (int d = 0; d < destSize; ++d) {
        // Pixel centres are mapped onto each other and positions beyond the edge are clamped,
        // which needs a sourceSize of at least 1. From 2 to 4 pixels the positions are 0, 0.25,
        // 0.75 and 1, with weights 0, 64, 192 and 0; the last tap has i0 = i1 = 1.
        double pos = (d + 0.5) * ratio - 0.5;
        pos = std::clamp(pos, 0.0, double(sourceSize - 1));
        const int i0 = int(pos);
        const int i1 = std::min(i0 + 1, sourceSize - 1);
        taps[size_t(d)] = {i0, i1, uint32_t((pos - i0) * 256.0 + 0.5)};
    }
    return taps;
}

uint32_t lerpPixel(uint32_t a, uint32_t b, uint32_t w)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t ca = (a >> shift) & 0xFF;
        const uint32_t cb = (b >> shift) & 0xFF;
        // The weights add up to 256, so a channel cannot exceed 255, and 128 rounds to nearest: 10
        // and 20 with w = 64 give 3328 >> 8 = 13.
        out |= (((ca * (256 - w) + cb * w + 128) >> 8) & 0xFF) << shift;
    }
    return out;
}

} // namespace

void alphaCompOver(const uint32_t* src, int srcStride, uint32_t* dst, int dstStride, int w, int h)
{
    const BlockFunction blocks = blockKernel();
    for (int y = 0; y < h; ++y)
        overRow(blocks, src + size_t(y) * srcStride, dst + size_t(y) * dstStride, w);
}

// The phases are the tile position of the destination's top left pixel. phaseX has to lie within 0
// to tileWidth - 1, and phaseY must not be negative.
void alphaCompOverTiled(const uint32_t* tile, int tileStride, int tileWidth, int tileHeight, int phaseX,
                        int phaseY, uint32_t* dst, int dstStride, int w, int h)
{
    const BlockFunction blocks = blockKernel();
    constexpr int kRow = 512;
    // Each source row is prepared once and composited onto every destination row it repeats on.
    for (int first = 0; first < std::min(h, tileHeight); ++first) {
        // With tileHeight 3 and phaseY 2, destination rows 0, 3, 6 and so on show tile row 2, and
        // rows 1, 4, 7 show tile row 0.
        const uint32_t* source = tile + size_t((phaseY + first) % tileHeight) * tileStride;
        const auto eachRow = [&](auto&& composite) {
            for (int y = first; y < h; y += tileHeight)
                composite(dst + size_t(y) * dstStride);
        };
        if (tileWidth > kRow / 2) {
            // Wide tiles are composited straight from the source, one repeat at a time.
            eachRow([&](uint32_t* out) {
                // Only the first run starts inside the tile. A width of 700 with tileWidth 300 and
                // phaseX 100 gives runs of 200, 300 and 200.
                for (int done = 0, phase = phaseX; done < w; phase = 0) {
                    const int run = std::min(w - done, tileWidth - phase);
                    overRow(blocks, source + phase, out + done, run);
                    done += run;
                }
            });
            continue;
        }
        // Narrow tiles are laid out in a row of whole repeats (doubling what is there), which
        // serves every piece of the destination row, so they are composited in long blocks.
        uint32_t row[kRow];
        // Unless the destination is narrower, the length is a multiple of tileWidth, so the row
        // can be repeated without a jump in the pattern. A tileWidth of 100 gives 500, and a width
        // of 1200 is done as 500, 500 and 200.
        const int rowLength = std::min(w, kRow / tileWidth * tileWidth);
        int filled = std::min(rowLength, tileWidth - phaseX);
        std::memcpy(row, source + phaseX, size_t(filled) * 4);
        if (filled < rowLength) {
            // Adds the tile's left part to complete one period: tileWidth 5 with phaseX 2 gives
            // the pixels 2, 3, 4, then 0, 1.
            const int wrapped = std::min(rowLength - filled, phaseX);
            std::memcpy(row + filled, source, size_t(wrapped) * 4);
            filled += wrapped;
        }
        // What is filled is a whole number of periods before each copy, so copying from the start
        // continues the pattern. No copy is longer than the filled part, so the memcpy ranges do
        // not overlap.
        for (; filled < rowLength; filled += std::min(filled, rowLength - filled))
            std::memcpy(row + filled, row, size_t(std::min(filled, rowLength - filled)) * 4);
        eachRow([&](uint32_t* out) {
            for (int done = 0; done < w; done += rowLength)
                overRow(blocks, row, out + done, std::min(rowLength, w - done));
        });
    }
}

void alphaCompOverColour(uint32_t colour, uint32_t* dst, int count, int step)
{
    // The kernels need adjacent pixels; with another step, such as the stride for a vertical line,
    // each pixel is blended singly.
    if (step != 1) {
        for (int i = 0; i < count; ++i, dst += step)
            *dst = blendOver(colour, *dst);
        return;
    }
    // A row of colour copies composited in pieces, like any source row.
    constexpr int kCopies = 16;
    uint32_t copies[kCopies];
    std::fill(copies, copies + kCopies, colour);
    const BlockFunction blocks = blockKernel();
    // A count of 40 is done in pieces of 16, 16 and 8.
    for (int i = 0; i < count; i += kCopies)
        overRow(blocks, copies, dst + i, std::min(kCopies, count - i));
}

// Source and destination must not overlap, as source rows are still read after destination rows
// have been written.
void resizeNearest(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh)
{
    const std::vector<int> xs = nearestIndices(sw, dw);
    const std::vector<int> ys = nearestIndices(sh, dh);
    for (int y = 0; y < dh; ++y) {
        const uint32_t* row = src + size_t(ys[size_t(y)]) * sw;
        uint32_t* out = dst + size_t(y) * dw;
        for (int x = 0; x < dw; ++x)
            out[x] = row[xs[size_t(x)]];
    }
}

void scaleBilinear(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh)
{
    const std::vector<Tap> xs = bilinearTaps(sw, dw);
    const std::vector<Tap> ys = bilinearTaps(sh, dh);
    for (int y = 0; y < dh; ++y) {
        // Blends along x in two source rows, then between the results along y. At the bottom edge
        // both taps name the same row, so nothing is read past the image.
        const Tap& ty = ys[size_t(y)];
        const uint32_t* r0 = src + size_t(ty.i0) * sw;
        const uint32_t* r1 = src + size_t(ty.i1) * sw;
        uint32_t* out = dst + size_t(y) * dw;
        for (int x = 0; x < dw; ++x) {
            const Tap& tx = xs[size_t(x)];
            const uint32_t top = lerpPixel(r0[tx.i0], r0[tx.i1], tx.w1);
            const uint32_t bottom = lerpPixel(r1[tx.i0], r1[tx.i1], tx.w1);
            out[x] = lerpPixel(top, bottom, ty.w1);
        }
    }
}

} // namespace ZQ::APX::DETAIL::ImageKit
