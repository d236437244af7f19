// "Over" compositing of a 627 x 335 straight-alpha picture, and nine-slice tiling of a 30 x 30
// frame over the same area, with Picture and with pixman compositing the same pixels
// (premultiplied copies); prints how many times pixman's speed ours is (below 1: slower).
#include "zq/apx/Picture.h"
#include "zq/apx/PictureCombiner.h"

#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using ZQ::APX::Picture;
using ZQ::APX::PictureCombinerFunctors::CopySource;
using ZQ::FND::Rect;

namespace {

// Times two kinds of drawing, each done by Picture and by pixman on equal pixels, and prints the
// ratio. Each benchmark builds a synthetic source and an opaque canvas, makes premultiplied copies
// for pixman, times both sides with the same loop and passes the two results to the report. The
// pixman images refer to the vectors' memory, so the vectors have to live until the images are
// released.
constexpr int kWidth = 627;
constexpr int kHeight = 335;

// A skin-like picture: an opaque panel with rounded corners and a soft translucent shadow on
// a transparent field, or (worstCase) translucent everywhere.
std::unique_ptr<Picture> makeSource(int w, int h, bool worstCase)
{
    // The generator has a fixed seed, so each run measures the same picture.
    auto p = std::make_unique<Picture>();
    p->setSize(w, h, true);
    p->setAlphaChannel(true);
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t rgb =
                (uint32_t(x * 255 / w) << 16) | (uint32_t(y * 255 / h) << 8) | (rng() & 0xFF);
            uint32_t alpha;
            if (worstCase) {
                // Gives 1 to 254, so no pixel is fully transparent or fully opaque and none can be
                // skipped or simply copied.
                alpha = 1 + rng() % 254;
            } else {
                const int inset = std::min({x, y, w - 1 - x, h - 1 - y});
                // Alpha follows the distance to the nearest edge: 0 up to distance 2, then 25 more
                // per pixel, so distance 5 gives 75 and distance 11 gives 225; from 12 on it is
                // 255.
                alpha = inset >= 12 ? 255 : inset < 2 ? 0 : uint32_t(inset - 2) * 25;
            }
            p->getPixels()[y * w + x] = alpha << 24 | rgb;
        }
    return p;
}

std::unique_ptr<Picture> makeCanvas()
{
    auto p = std::make_unique<Picture>();
    p->setSize(kWidth, kHeight, true);
    // An opaque canvas has the same pixels in straight and premultiplied form, so both sides start
    // from equal data.
    p->clear(0xFF202830);
    return p;
}

std::vector<uint32_t> premultiplied(const Picture& p)
{
    std::vector<uint32_t> out(size_t(p.getWidth()) * p.getHeight());
    for (size_t i = 0; i < out.size(); ++i) {
        const uint32_t s = p.getPixels()[i], a = s >> 24;
        uint32_t v = a << 24;
        // Scales each colour byte by alpha, with 127 added to round to nearest: 255 at alpha 128
        // gives 32767 / 255 = 128. The division comes before the shift, and alpha itself stays
        // unscaled.
        for (int shift = 0; shift < 24; shift += 8)
            v |= (((s >> shift) & 0xFF) * a + 127) / 255 << shift;
        out[i] = v;
    }
    return out;
}

pixman_image_t* wrap(std::vector<uint32_t>& pixels, int w, int h, int stride)
{
    // pixman works directly on the vector's memory, so the vector must not be resized while the
    // image exists. The stride comes in pixels and is passed on in bytes.
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels.data(), stride * 4);
}

// Best of several rounds, in microseconds per call.
double timeIt(const std::function<void()>& work)
{
    // The clock is read once per round of 200 calls, which keeps its own cost out of the result;
    // the fastest of 7 rounds is least disturbed by other work.
    constexpr int kCalls = 200;
    double best = 1e30;
    for (int round = 0; round < 7; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i)
            work();
        const auto stop = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::micro>(stop - start).count() / kCalls);
    }
    return best;
}

void report(const char* what, double ours, double pixman)
{
    // Times are inverted into speed: 50 us for Picture against 100 us for pixman prints 2.00x.
    std::printf("%-28s Picture %8.1f us   pixman %8.1f us   Picture is %.2fx pixman's speed\n", what, ours,
                pixman, pixman / ours);
}

void benchOver(const char* what, bool worstCase)
{
    auto src = makeSource(kWidth, kHeight, worstCase);
    auto canvas = makeCanvas();
    std::vector<uint32_t> srcPremul = premultiplied(*src);
    std::vector<uint32_t> dstPremul = premultiplied(*canvas);
    pixman_image_t* ps = wrap(srcPremul, kWidth, kHeight, kWidth);
    pixman_image_t* pd = wrap(dstPremul, kWidth, kHeight, kWidth);

    // The canvas is not reset between calls; both sides keep blending onto their own earlier
    // result.
    const double ours = timeIt([&] { canvas->putPicture<CopySource>(0, 0, *src, 0, nullptr); });
    const double theirs = timeIt([&] {
        pixman_image_composite32(PIXMAN_OP_OVER, ps, nullptr, pd, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    });
    report(what, ours, theirs);
    pixman_image_unref(ps);
    pixman_image_unref(pd);
}

void benchNineSlice()
{
    constexpr int kSize = 30, kMargin = 10;
    auto src = makeSource(kSize, kSize, false);
    src->setVertResizable(true);
    src->setHorzResizable(true);
    src->setFixedTop(kMargin);
    src->setFixedBottom(kMargin);
    src->setFixedLeft(kMargin);
    src->setFixedRight(kMargin);
    auto canvas = makeCanvas();
    const Rect dst{0, 0, kWidth, kHeight};

    // pixman: one repeating image per cell, over the cell's destination area.
    std::vector<uint32_t> srcPremul = premultiplied(*src);
    std::vector<uint32_t> dstPremul = premultiplied(*canvas);
    pixman_image_t* pd = wrap(dstPremul, kWidth, kHeight, kWidth);
    struct Cell {
        pixman_image_t* image;
        int x, y, w, h;
    };
    std::vector<Cell> cells;
    // The cuts fall at 0, 10, 20, 30 in the source and at 0, 10, 617, 627 across the target, so
    // the middle column grows from 10 to 607 pixels.
    const int srcEdges[4] = {0, kMargin, kSize - kMargin, kSize};
    const int dstX[4] = {0, kMargin, kWidth - kMargin, kWidth};
    const int dstY[4] = {0, kMargin, kHeight - kMargin, kHeight};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Points at the cell's first pixel inside the shared sheet: row 1, column 2 starts at
            // 10 * 30 + 20 = 320. The stride stays that of the whole sheet.
            uint32_t* first = srcPremul.data() + srcEdges[row] * kSize + srcEdges[col];
            pixman_image_t* cell =
                pixman_image_create_bits(PIXMAN_a8r8g8b8, srcEdges[col + 1] - srcEdges[col],
                                         srcEdges[row + 1] - srcEdges[row], first, kSize * 4);
            // Lets the small cells tile their target areas; without repeating, pixman treats
            // pixels beyond the image as transparent.
            pixman_image_set_repeat(cell, PIXMAN_REPEAT_NORMAL);
            cells.push_back(
                {cell, dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]});
        }

    const double ours = timeIt([&] { canvas->putStretched<CopySource>(dst, *src, 0, nullptr); });
    const double theirs = timeIt([&] {
        // All nine cells together count as one call, to match the single putStretched.
        for (const Cell& c : cells)
            pixman_image_composite32(PIXMAN_OP_OVER, c.image, nullptr, pd, 0, 0, 0, 0, c.x, c.y, c.w, c.h);
    });
    report("nine-slice 30x30 -> 627x335", ours, theirs);
    for (const Cell& c : cells)
        pixman_image_unref(c.image);
    pixman_image_unref(pd);
}

} // namespace

int main()
{
    benchOver("over 627x335 (skin-like)", false);
    benchOver("over 627x335 (all translucent)", true);
    benchNineSlice();
    return 0;
}
