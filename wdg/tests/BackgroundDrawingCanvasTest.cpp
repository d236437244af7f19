/*
 * Checks that the canvas takes logical coordinates and draws into a pixel buffer whose size is the
 * logical size times the backing scale. The tests build a canvas with makeCanvas, draw on it and
 * read the buffer back through pixelAt, expectArea or inkedBox, so expected values are in pixels
 * while drawing arguments are mostly logical. They cover rounding, clip and origin, lines,
 * pictures and text, the last by comparison with a picture the font renders directly. A change of
 * size or scale clears the buffer, which several tests use to start afresh.
 */
#include "zq/wdg/BackgroundDrawingCanvas.h"

#include "zq/apx/Font.h"
#include "zq/fnd/MemoryStream.h"
#include "zq/wdg/LazyPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

using ZQ::APX::Font;
using ZQ::APX::Picture;
using ZQ::FND::Point;
using ZQ::FND::Rect;
using namespace ZQ::WDG;

namespace {

// Opaque, with three different colour channels, so that swapped channels would show.
constexpr uint32_t kInk = 0xFF112233;

// Sizes are logical: (10, 5) at scale 1.5 gives a buffer of 15 x 8 pixels. The canvas starts with
// pixels of 0, which expectArea takes as its default outside value.
std::unique_ptr<BackgroundDrawingCanvas> makeCanvas(Point logicalSize, float scale)
{
    auto canvas = std::make_unique<BackgroundDrawingCanvas>();
    canvas->setBackingScaleFactor(scale);
    canvas->onSize(logicalSize);
    return canvas;
}

uint32_t pixelAt(const BackgroundDrawingCanvas& canvas, int x, int y)
{
    return canvas.getPicture().getPixel(x, y);
}

// Every buffer pixel holds `inside` within the rectangle and `outside` elsewhere.
void expectArea(const BackgroundDrawingCanvas& canvas, const Rect& area, uint32_t inside,
                uint32_t outside = 0)
{
    const Picture& p = canvas.getPicture();
    int wrong = 0;
    for (int y = 0; y < p.getHeight(); ++y)
        for (int x = 0; x < p.getWidth(); ++x) {
            const uint32_t want = area.contains(Point(x, y)) ? inside : outside;
            // Only the first three wrong pixels are reported, to keep the output of a broken fill
            // readable; the total is checked after the loops.
            if (p.getPixel(x, y) != want && ++wrong <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << p.getPixel(x, y)
                              << ", not " << want;
        }
    EXPECT_EQ(wrong, 0);
}

// The bounding box of the pixels whose alpha is not 0 (empty when there are none).
Rect inkedBox(const Picture& p)
{
    // Starts inside out, so the first inked pixel sets all four edges. Right and bottom are
    // exclusive: a single pixel at (2, 3) gives (2, 3, 3, 4).
    Rect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int y = 0; y < p.getHeight(); ++y)
        for (int x = 0; x < p.getWidth(); ++x)
            if (p.getPixel(x, y) >> 24)
                box = Rect(std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1));
    return box.isEmpty() ? Rect() : box;
}

// Pixels are listed row by row and must number w * h, since nothing checks the copy against the
// buffer.
std::shared_ptr<Picture> makePicture(int w, int h, std::vector<uint32_t> pixels, bool alpha = false)
{
    auto p = std::make_shared<Picture>();
    p->setSize(w, h, true);
    std::copy(pixels.begin(), pixels.end(), p->getPixels());
    p->setAlphaChannel(alpha);
    return p;
}

std::unique_ptr<Font> makeFont(int pixelSize)
{
    std::ifstream file(ZQ_DEFAULT_FONT_FILE, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ZQ::FND::MemoryStream in;
    in.getMemoryStorage().init(ZQ::FND::IStorage::eAccessMode(1), bytes.data(), bytes.size());
    Font::CreateData data;
    data.name = "DejaVuSans.ttf";
    data.pixelSize = pixelSize;
    return std::make_unique<Font>(in, data);
}

} // namespace

// Both edges are rounded on their own rather than the length, so one logical unit can cover a
// different number of pixels: at 1.5, x from 3 to 4 is one pixel wide and y from 0 to 1 is two
// pixels high.
TEST(BackgroundDrawingCanvas, FillsConvertEachEdgeWithRoundingHalvesAway)
{
    struct Case {
        float scale;
        Rect logical;
        Rect pixels;
    };
    const Case cases[] = {
        {1.0f, Rect(1, 1, 3, 4), Rect(1, 1, 3, 4)},
        {2.0f, Rect(1, 1, 3, 4), Rect(2, 2, 6, 8)},
        {1.5f, Rect(3, 0, 4, 1), Rect(5, 0, 6, 2)},  // 4.5 -> 5, 1.5 -> 2
        {1.25f, Rect(1, 1, 2, 2), Rect(1, 1, 3, 3)}, // 1.25 -> 1, 2.5 -> 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        auto canvas = makeCanvas(Point(8, 8), c.scale);
        canvas->fillRect(c.logical, kInk);
        expectArea(*canvas, c.pixels, kInk);
    }
}

TEST(BackgroundDrawingCanvas, OriginIsKeptInPixelsAndReportedInPoints)
{
    auto canvas = makeCanvas(Point(10, 10), 2.0f);
    canvas->setOrigin(Point(3, 5));
    EXPECT_EQ(canvas->getOrigin(), Point(3, 5));
    EXPECT_EQ(canvas->getPicture().getOrigin(), Point(6, 10));
    canvas->fillRect(Rect(0, 0, 1, 1), kInk);
    expectArea(*canvas, Rect(6, 10, 8, 12), kInk);

    canvas->setBackingScaleFactor(1.5f);
    canvas->setOrigin(Point(3, 5)); // pixels (5, 8): 4.5 and 7.5 round away from zero
    EXPECT_EQ(canvas->getPicture().getOrigin(), Point(5, 8));
    // Converting back rounds again: 5 / 1.5 = 3.33 and 8 / 1.5 = 5.33 give (3, 5), so the caller
    // sees the origin it set.
    EXPECT_EQ(canvas->getOrigin(), Point(3, 5));
    canvas->resetOrigin();
    EXPECT_EQ(canvas->getOrigin(), Point(0, 0));
    EXPECT_EQ(canvas->getPicture().getOrigin(), Point(0, 0));
}

TEST(BackgroundDrawingCanvas, SizeAndScaleChangesResizeAndClearOnlyWhenTheyChange)
{
    auto canvas = makeCanvas(Point(10, 5), 1.5f);
    EXPECT_EQ(canvas->getPicture().getWidth(), 15);
    EXPECT_EQ(canvas->getPicture().getHeight(), 8); // 7.5 -> 8

    // Ink left in the buffer shows that setting the same size and scale again does not clear it.
    // An empty area makes expectArea want the outside colour everywhere.
    canvas->clear(kInk);
    canvas->onSize(Point(10, 5));
    canvas->setBackingScaleFactor(1.5f);
    expectArea(*canvas, Rect(), 0, kInk);

    canvas->onSize(Point(4, 3));
    EXPECT_EQ(canvas->getPicture().getWidth(), 6);
    EXPECT_EQ(canvas->getPicture().getHeight(), 5); // 4.5 -> 5
    expectArea(*canvas, Rect(), 0, 0);
    // The raw pointer has to follow the buffer, which may move when it is resized.
    EXPECT_EQ(canvas->getRawData(), canvas->getPicture().getPixels());

    canvas->clear(kInk);
    // The logical size (4, 3) is kept through a scale change, so 8 x 6 pixels follow without
    // another onSize.
    canvas->setBackingScaleFactor(2.0f);
    EXPECT_EQ(canvas->getPicture().getWidth(), 8);
    EXPECT_EQ(canvas->getPicture().getHeight(), 6);
    expectArea(*canvas, Rect(), 0, 0);
    EXPECT_FLOAT_EQ(canvas->getBackingScaleFactor(), 2.0f);
}

TEST(BackgroundDrawingCanvas, ClipLimitsDrawingButNotClearOrAreaSetting)
{
    auto canvas = makeCanvas(Point(6, 6), 2.0f);
    canvas->setClip(Rect(1, 1, 3, 2));
    canvas->fillRect(Rect(0, 0, 6, 6), kInk);
    expectArea(*canvas, Rect(2, 2, 6, 4), kInk);

    // Inverting flips the colour channels and keeps alpha: 0xFF112233 becomes 0xFFEEDDCC. Outside
    // the clip the pixels stay 0.
    canvas->invertArea(Rect(0, 0, 6, 6));
    expectArea(*canvas, Rect(2, 2, 6, 4), kInk ^ 0x00FFFFFFu);

    // Area setting stores the value as it is, outside the clip too, with no blending.
    canvas->setAreaColor(Rect(0, 0, 6, 6), 0x40FFFFFF);
    expectArea(*canvas, Rect(0, 0, 12, 12), 0x40FFFFFF);
    canvas->setAreaColor(Rect(1, 1, 3, 2), 0);
    expectArea(*canvas, Rect(2, 2, 6, 4), 0, 0x40FFFFFF);

    canvas->resetClip();
    canvas->clear(kInk);
    expectArea(*canvas, Rect(), 0, kInk);
}

TEST(BackgroundDrawingCanvas, ShapesPastTheBufferEdgesAreCutWithTheClipOff)
{
    auto scaled = makeCanvas(Point(4, 4), 2.0f);
    // Scales to (-10, 4) to (100, 100), of which the 8 x 8 buffer keeps (0, 4) to (8, 8).
    scaled->fillRect(Rect(-5, 2, 50, 50), kInk);
    expectArea(*scaled, Rect(0, 4, 8, 8), kInk);

    // With the clip off, nothing reaches past the buffer or to the left of and above the origin.
    auto canvas = makeCanvas(Point(8, 8), 1.0f);
    canvas->setOrigin(Point(4, 4));
    canvas->setAreaColor(Rect(-10, -10, 0, 0), 0x01020304); // buffer pixels (0, 0) to (4, 4)
    canvas->drawRect(Rect(1, 1, 10, 10), kInk);             // only the top and left edges fall inside
    // Starts at buffer pixel (6, 6); the picture drawn last covers what it inverts.
    canvas->invertArea(Rect(2, 2, 99, 99));
    canvas->drawLineH(Point(-3, 0), 100, kInk);
    // A negative length must leave no mark above the origin: column 7 stays untouched in rows 0 to
    // 3.
    canvas->drawLineV(Point(3, 2), -100, kInk);
    // Lands at buffer pixel (2, 6) but shows from column 4 on, because drawing is cut at the
    // origin. It also covers the lower part of the rectangle's left edge.
    canvas->drawPicture(Point(-2, 2), *makePicture(9, 9, std::vector<uint32_t>(81, 0xFF00FF00)), 0, nullptr,
                        eCopySource);
    const Picture& p = canvas->getPicture();
    // A: area setting, I: rectangle and lines, G: picture, .: untouched.
    const char* rows[] = {
        "AAAA....", "AAAA....", "AAAA....", "AAAA....", //
        "....IIII", ".....III", "....GGGG", "....GGGG",
    };
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const char c = rows[y][x];
            const uint32_t want = c == 'A' ? 0x01020304u : c == 'I' ? kInk : c == 'G' ? 0xFF00FF00u : 0u;
            EXPECT_EQ(p.getPixel(x, y), want) << x << "," << y;
        }
}

TEST(BackgroundDrawingCanvas, SetPixelTakesABufferPositionAndHonoursTheClip)
{
    auto canvas = makeCanvas(Point(5, 5), 2.0f);
    // The position is scaled but a single pixel is set, not a 2 x 2 block.
    canvas->setPixel(Point(1, 1), kInk);
    expectArea(*canvas, Rect(2, 2, 3, 3), kInk);

    canvas->setOrigin(Point(1, 1));
    // (2, 1) scales to (4, 2); adding the origin would give (6, 4).
    canvas->setPixel(Point(2, 1), kInk); // the origin is not added
    EXPECT_EQ(pixelAt(*canvas, 4, 2), kInk);
    EXPECT_EQ(pixelAt(*canvas, 6, 4), 0u);

    canvas->setClip(Rect(1, 1, 2, 2)); // buffer pixels (4, 4) to (6, 6)
    // Pixel (6, 2), outside the clip. The last of the three calls lies far outside the buffer as
    // well and must be ignored.
    canvas->setPixel(Point(3, 1), kInk);
    canvas->setPixel(Point(2, 2), kInk);
    canvas->setPixel(Point(-9, 40), kInk);
    EXPECT_EQ(pixelAt(*canvas, 6, 2), 0u);
    EXPECT_EQ(pixelAt(*canvas, 4, 4), kInk);
}

TEST(BackgroundDrawingCanvas, LinesAtScaleOneArePixelExact)
{
    auto canvas = makeCanvas(Point(8, 8), 1.0f);
    canvas->drawLine(Point(1, 1), Point(4, 1), kInk, true);
    expectArea(*canvas, Rect(1, 1, 4, 2), kInk); // the end point is not drawn
    canvas->clear(0);
    canvas->drawLineV(Point(2, 1), 5, kInk);
    expectArea(*canvas, Rect(2, 1, 3, 6), kInk);
    canvas->clear(0);
    canvas->setClip(Rect(0, 0, 4, 8));
    canvas->drawLineH(Point(1, 3), 6, kInk);
    expectArea(*canvas, Rect(1, 3, 4, 4), kInk);
}

TEST(BackgroundDrawingCanvas, LinesAwayFromScaleOneAreStrokedScalePixelsWide)
{
    // Scale 2: from (2, 2) to (8, 2), two pixels wide, centred on the pixel edge y = 2.
    auto canvas = makeCanvas(Point(6, 6), 2.0f);
    canvas->drawLineH(Point(1, 1), 3, kInk);
    expectArea(*canvas, Rect(2, 1, 8, 3), kInk);

    canvas->clear(0);
    canvas->drawLine(Point(1, 1), Point(1, 4), kInk, false);
    expectArea(*canvas, Rect(1, 2, 3, 8), kInk);

    // The end points are truncated after scaling, not rounded: 1.8 -> 1, 7.8 -> 7.
    canvas->clear(0);
    canvas->drawLineAA(0.9f, 1.0f, 3.9f, 1.0f, kInk);
    expectArea(*canvas, Rect(1, 1, 7, 3), kInk);

    // The clip does not limit these lines; the origin moves them.
    canvas->clear(0);
    // A clip of 2 x 2 pixels, which would cut the line if it applied. The origin moves the line to
    // x = 2, so columns 1 and 2 are inked.
    canvas->setClip(Rect(0, 0, 1, 1));
    canvas->setOrigin(Point(1, 0));
    canvas->drawLineV(Point(0, 1), 2, kInk);
    expectArea(*canvas, Rect(1, 2, 3, 6), kInk);
}

TEST(BackgroundDrawingCanvas, StrokedLineLengthUsesTheTruncatedScale)
{
    // Scale 1.5: the start (2, 2) becomes (3, 3); the line runs 10 x 1 pixels down.
    auto canvas = makeCanvas(Point(10, 20), 1.5f);
    // The length is 10 times 1, the scale without its fraction, so the line ends at 13 and not at
    // 18.
    canvas->drawLineV(Point(2, 2), 10, kInk);
    const Rect box = inkedBox(canvas->getPicture());
    EXPECT_EQ(box.top, 3);
    EXPECT_EQ(box.bottom, 13);
    EXPECT_EQ(box.left, 2); // 1.5 pixels wide around x = 3 covers parts of columns 2 and 3
    EXPECT_EQ(box.right, 4);
    // The stroke spans 2.25 to 3.75, so column 2 is covered by 0.75, and 0.75 x 255 is about 0xBF.
    EXPECT_NEAR(int(pixelAt(*canvas, 2, 5) >> 24), 0xBF, 2); // three quarters covered
}

TEST(BackgroundDrawingCanvas, StrokedTranslucentLinesStayStraightAlpha)
{
    // Over transparent pixels a translucent colour keeps its channels: nothing is premultiplied.
    auto canvas = makeCanvas(Point(4, 4), 2.0f);
    // Premultiplied, the red would be about 0x80 and the green about 0x20.
    canvas->drawLineH(Point(0, 1), 4, 0x80FF4000);
    const uint32_t p = pixelAt(*canvas, 3, 2);
    EXPECT_EQ(p >> 24, 0x80u);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 0xFF, 1);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 0x40, 1);
    EXPECT_EQ(p & 0xFF, 0u);

    // Colour 0 draws nothing; a scale that is no number draws nothing either.
    canvas->clear(0);
    canvas->drawLine(Point(0, 0), Point(3, 3), 0, false);
    expectArea(*canvas, Rect(), 0, 0);
    // A NaN scale makes scaled coordinates NaN, so the line calls have to give up before turning
    // one into a pixel position.
    canvas->setBackingScaleFactor(std::numeric_limits<float>::quiet_NaN());
    canvas->drawLine(Point(0, 0), Point(3, 3), kInk, false);
    canvas->drawLineV(Point(0, 0), 3, kInk);
    canvas->drawLineAA(0, 0, 3, 3, kInk);
    EXPECT_EQ(inkedBox(canvas->getPicture()), Rect());
}

TEST(BackgroundDrawingCanvas, LazyPicturesResolveAtTheCanvasScale)
{
    const uint32_t a = 0xFF0000AA, b = 0xFF0000BB, c = 0xFF0000CC, d = 0xFF0000DD;
    LazyPicture scaledUp(makePicture(2, 2, {a, b, c, d}));
    auto canvas = makeCanvas(Point(4, 4), 2.0f);
    canvas->drawPicture(Point(1, 1), scaledUp, 0, nullptr, eCopySource);
    // Nearest neighbour: every source pixel becomes a 2 x 2 block at pixel (2, 2).
    const Rect blocks[] = {Rect(2, 2, 4, 4), Rect(4, 2, 6, 4), Rect(2, 4, 4, 6), Rect(4, 4, 6, 6)};
    const uint32_t colours[] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        for (int y = blocks[i].top; y < blocks[i].bottom; ++y)
            for (int x = blocks[i].left; x < blocks[i].right; ++x)
                EXPECT_EQ(pixelAt(*canvas, x, y), colours[i]) << x << "," << y;

    // A file made for the scale wins; its source rectangle is in its own pixels.
    auto own = makePicture(4, 1, {a, b, c, d});
    // The loader has a picture for scale 2 and returns null for others. It holds own by reference,
    // so own is declared first.
    LazyPicture withFile([&](float scale) { return scale == 2.0f ? own : nullptr; });
    canvas->clear(0);
    // Selects b and c as they stand; doubling the rectangle would start at c.
    const Rect source(1, 0, 3, 1);
    canvas->drawPicture(Point(0, 0), withFile, 0, &source, eCopySource);
    EXPECT_EQ(pixelAt(*canvas, 0, 0), b);
    EXPECT_EQ(pixelAt(*canvas, 1, 0), c);
    EXPECT_EQ(pixelAt(*canvas, 2, 0), 0u);

    // At scale 1 the 1.0 picture is drawn 1:1.
    canvas->setBackingScaleFactor(1.0f);
    // The scale change has cleared the buffer, so the checks see this drawing alone.
    canvas->drawPicture(Point(1, 1), scaledUp, 0, nullptr, eCopySource);
    EXPECT_EQ(pixelAt(*canvas, 1, 1), a);
    EXPECT_EQ(pixelAt(*canvas, 2, 2), d);
    EXPECT_EQ(pixelAt(*canvas, 3, 3), 0u);

    // Nothing to resolve: the three calls must return without drawing, and (0, 0) stays 0 as the
    // last scale change left it.
    LazyPicture nothing(std::shared_ptr<const Picture>{});
    canvas->drawPicture(Point(0, 0), nothing, 0, nullptr, eCopySource);
    canvas->drawPictureStretched(Rect(0, 0, 4, 4), nothing, 0, nullptr, eCopySource);
    canvas->dyeUsingStretchedAlphaMask(Rect(0, 0, 4, 4), kInk, nothing, 0, nullptr);
    EXPECT_EQ(pixelAt(*canvas, 0, 0), 0u);
}

TEST(BackgroundDrawingCanvas, PictureSourceRectanglesConvertAndModesCombine)
{
    std::vector<uint32_t> pixels(16);
    // The low byte is the pixel's index, so a result names its source: row 2, column 2 is 2 * 4 +
    // 2 = 0x0A and row 3, column 3 is 0x0F.
    for (int i = 0; i < 16; ++i)
        pixels[size_t(i)] = 0xFF000000u | uint32_t(i);
    auto picture = makePicture(4, 4, pixels);
    auto canvas = makeCanvas(Point(4, 4), 2.0f);
    const Rect source(1, 1, 2, 2); // pixels (2, 2) to (4, 4) of the picture
    canvas->drawPicture(Point(1, 0), *picture, 0, &source, eCopySource);
    EXPECT_EQ(pixelAt(*canvas, 2, 0), 0xFF00000Au);
    EXPECT_EQ(pixelAt(*canvas, 3, 1), 0xFF00000Fu);
    EXPECT_EQ(inkedBox(canvas->getPicture()), Rect(2, 0, 4, 2));

    // Blending tints only what is there: transparent pixels stay transparent.
    auto tint = makePicture(1, 1, {0xFFFFFFFF}, true);
    canvas->drawPicture(Point(1, 0), *tint, 0, nullptr, eBlendUsingAlpha);
    canvas->drawPicture(Point(0, 0), *tint, 0, nullptr, eBlendUsingAlpha);
    EXPECT_EQ(pixelAt(*canvas, 2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(pixelAt(*canvas, 0, 0), 0u);
}

TEST(BackgroundDrawingCanvas, StretchedPicturesAndDyeingUseTheirClips)
{
    // A 3 x 3 nine-slice picture with one-pixel margins: corners 1:1, the centre tiled.
    const uint32_t k = 0xFF000001, e = 0xFF000002, m = 0xFF000003;
    auto frame = makePicture(3, 3, {k, e, k, e, m, e, k, e, k});
    frame->setHorzResizable(true);
    frame->setVertResizable(true);
    for (auto set :
         {&Picture::setFixedLeft, &Picture::setFixedRight, &Picture::setFixedTop, &Picture::setFixedBottom})
        ((*frame).*set)(1);

    auto canvas = makeCanvas(Point(5, 5), 1.0f);
    canvas->drawPictureStretched(Rect(0, 0, 5, 5), *frame, 0, nullptr, eCopySource);
    EXPECT_EQ(pixelAt(*canvas, 0, 0), k);
    EXPECT_EQ(pixelAt(*canvas, 4, 4), k);
    EXPECT_EQ(pixelAt(*canvas, 2, 0), e);
    EXPECT_EQ(pixelAt(*canvas, 2, 2), m);
    // With the fixed pixels in row and column 4, (3, 3) still belongs to the tiled centre.
    EXPECT_EQ(pixelAt(*canvas, 3, 3), m);

    // At scale 2 the destination and the clip are converted: clip (0, 0, 2, 1) is 4 x 2 pixels.
    canvas->setBackingScaleFactor(2.0f);
    const Rect clip(0, 0, 2, 1);
    canvas->drawPictureStretched(Rect(0, 0, 5, 5), *frame, 0, &clip, eCopySource);
    EXPECT_EQ(inkedBox(canvas->getPicture()), Rect(0, 0, 4, 2));
    EXPECT_EQ(pixelAt(*canvas, 0, 0), k);
    // The margins stay one pixel wide at scale 2; doubled ones would put an edge colour here.
    EXPECT_EQ(pixelAt(*canvas, 3, 1), m);

    // Dyeing: the mask's alpha paints the colour over the whole rectangle; the clip is in pixels.
    auto mask = makePicture(3, 3, std::vector<uint32_t>(9, 0xFF000000), true);
    // No fixed sides are set and alpha is full, so the mask is even however it is stretched.
    mask->setHorzResizable(true);
    mask->setVertResizable(true);
    canvas->clear(0xFFFFFFFF);
    // Were this clip scaled like the one above, 6 x 2 pixels would be dyed.
    const Rect pixelClip(0, 0, 3, 1);
    canvas->dyeUsingStretchedAlphaMask(Rect(0, 0, 5, 5), 0xFF000000, *mask, 0, &pixelClip);
    expectArea(*canvas, pixelClip, 0xFF000000, 0xFFFFFFFF);
    canvas->clear(0xFFFFFFFF);
    canvas->dyeUsingStretchedAlphaMask(Rect(0, 0, 1, 1), 0xFF000000, *mask, 0,
                                       nullptr); // pixels (0, 0, 2, 2)
    expectArea(*canvas, Rect(0, 0, 2, 2), 0xFF000000, 0xFFFFFFFF);
}

TEST(BackgroundDrawingCanvas, TextRendersAtTheCanvasScale)
{
    auto font = makeFont(12);
    // An assertion rather than an expectation: the rest of the test depends on a usable font.
    ASSERT_TRUE(font->hasCaches());
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        auto canvas = makeCanvas(Point(60, 20), scale);
        canvas->drawText("Ag", Rect(2, 2, 58, 18), *font, kInk, eTextAlignLeft, eTextRotationNone);

        Picture expected;
        expected.setSize(canvas->getPicture().getWidth(), canvas->getPicture().getHeight(), true);
        expected.clear(0);
        // The reference is drawn straight in pixels, so the font needs the canvas scale and the
        // rectangle is scaled and rounded by hand.
        font->setBackingScaleFactor(scale);
        const Rect pixels(int(lroundf(2 * scale)), int(lroundf(2 * scale)), int(lroundf(58 * scale)),
                          int(lroundf(18 * scale)));
        font->renderTextMultiline(expected, pixels, "Ag", kInk, Font::eAlignLeft, 0);
        const Rect ink = inkedBox(expected);
        // Guards against two blank pictures passing as equal.
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.getHeight(), int(8 * scale)); // glyphs grow with the scale
        EXPECT_EQ(inkedBox(canvas->getPicture()), ink);
        const size_t count = size_t(expected.getWidth()) * size_t(expected.getHeight());
        // Compares the buffers pixel by pixel, as equal boxes do not prove equal glyphs.
        EXPECT_TRUE(
            std::equal(expected.getPixels(), expected.getPixels() + count, canvas->getPicture().getPixels()));
    }
}

TEST(BackgroundDrawingCanvas, RotatedTextReadsUpwardsInATallRectangle)
{
    auto font = makeFont(12);
    const uint32_t background = 0x80336699; // translucent: pixels without ink must keep it exactly
    struct Case {
        uint32_t alignment;
        uint32_t rotated;
    };
    // Text runs from the bottom up, so the rectangle's bottom is the start of the line and its
    // left side is the line's top: bottom left turns into left top.
    const Case cases[] = {
        {eTextAlignBottom | eTextAlignLeft, eTextAlignLeft | eTextAlignTop},
        {eTextAlignTop | eTextAlignRight, eTextAlignRight | eTextAlignBottom},
        {eTextAlignCentre, eTextAlignCentre},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        auto canvas = makeCanvas(Point(40, 120), 1.0f);
        canvas->clear(background);
        const Rect rect(10, 10, 30, 110); // 20 wide, 100 high
        canvas->drawText("Hello", rect, *font, kInk, eTextAlignment(c.alignment), eTextRotation90);

        // The same text laid out on a 100 x 20 line with the turned alignment.
        Picture line;
        line.setSize(100, 20, true);
        line.clear(background);
        font->setBackingScaleFactor(1.0f);
        font->renderTextMultiline(line, Rect(0, 0, 100, 20), "Hello", kInk, Font::eAlignment(c.rotated), 0);

        const Picture& p = canvas->getPicture();
        int mismatches = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool inside = rect.contains(Point(x, y));
                // Turns the position back into the line: (10, 109), the bottom left pixel, reads
                // line pixel (0, 0), and (10, 10) reads (99, 0).
                const uint32_t want = inside ? line.getPixel(109 - y, x - 10) : background;
                mismatches += p.getPixel(x, y) != want;
            }
        EXPECT_EQ(mismatches, 0);
    }

    // The clip limits what is copied back.
    auto canvas = makeCanvas(Point(40, 120), 1.0f);
    // The text is centred on y = 60, so without a clip ink would reach below it.
    canvas->setClip(Rect(0, 0, 40, 60));
    canvas->drawText("Hello, world!", Rect(10, 10, 30, 110), *font, kInk, eTextAlignCentre, eTextRotation90);
    const Rect ink = inkedBox(canvas->getPicture());
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.bottom, 60);
}
