/*
 * Measures and draws text with a small test font whose glyph widths are known in font units, so
 * expected pixels can be worked out by hand as units times pixel size / 1000. Most tests build a
 * Font through makeFont, then either query widths and positions or render onto an opaque black
 * picture and look at single pixels. The rest cover fonts that fail to load, resource lookup,
 * ordering of creation data, bitmap conversion and the lifetime of the font engine.
 */
#include "zq/apx/Font.h"

#include "FreeTypeEngine.h"
#include "TestFixtures.h"
#include "TestStreams.h"
#include "zq/apx/FontEngine.h"
#include "zq/apx/Picture.h"
#include "zq/apx/ResourceFacade.h"
#include "zq/apx/StringCropper.h"
#include "zq/fnd/CompiledResources.h"

#include <gtest/gtest.h>

#include FT_BITMAP_H

using namespace ZQ::APX;
using namespace ZQ::APX::TEST;
using ZQ::FND::Rect;

namespace {

// test.ttf: 1000 units per EM; a 500, b 577, c 769, ? 400, space 300; X fills -200..800.
const std::vector<uint8_t>& testFontBytes()
{
    static const std::vector<uint8_t> bytes = readFixture("test.ttf");
    return bytes;
}

std::unique_ptr<Font> makeFont(int pixelSize, uint32_t style = 0,
                               std::vector<uint8_t> bytes = testFontBytes(),
                               const std::string& name = "test.ttf")
{
    // The stream ends with this function, so the font has to take all it needs from it while being
    // constructed, including what a later change of scale requires.
    BytesStream in(std::move(bytes));
    Font::CreateData data;
    data.name = name;
    data.pixelSize = pixelSize;
    data.styleFlags = style;
    return std::make_unique<Font>(in.stream(), data);
}

std::unique_ptr<Picture> blackPicture(int w, int h)
{
    auto p = std::make_unique<Picture>();
    p->setSize(w, h, true);
    // Opaque black, so untouched pixels compare equal to 0xFF000000 and any ink shows up as a
    // difference.
    p->clear(0xFF000000);
    return p;
}

} // namespace

TEST(Font, AdvancesRoundToNearestWithHalvesToEven)
{
    auto font = makeFont(13);
    ASSERT_TRUE(font->hasCaches());
    EXPECT_EQ(font->getStringWidth("a", -1), 6); // 416 / 64 = 6.5
    EXPECT_EQ(font->getStringWidth("b", -1), 8); // 480 / 64 = 7.5
    EXPECT_EQ(font->getStringWidth("ab", -1), 14);
    // A length of -1 measures to the end of the line, not of the string: the "cd" after the
    // newline adds nothing.
    EXPECT_EQ(font->getStringWidth("ab\ncd", -1), 14);
    EXPECT_EQ(font->getStringWidth("ab", 0), 0);
    EXPECT_EQ(font->getStringWidth("ab", 1), 6);
    // The widest line counts, here "bb" with 8 + 8; the empty line after the last newline has
    // width 0.
    EXPECT_EQ(font->getStringWidthMultiline("a\nbb\n"), 16);
    EXPECT_EQ(font->getStringWidthMultiline(""), 0);
    // Malformed UTF-8 is no character: C3 followed by "(" is dropped whole.
    EXPECT_EQ(font->getStringWidth("a\xC3(b", -1), 14);
    // A character the font lacks loads the font's own missing-glyph shape (500 units).
    EXPECT_EQ(font->getStringWidth("z", -1), 6);
}

TEST(Font, CharacterPositionsByRounding)
{
    auto font = makeFont(13); // a 6, b 8
    const char* text = "ab\ncd";
    // a spans 0 to 6 and b spans 6 to 14. Nearest switches only past the middle of a character, so
    // 3 still gives 0 and 4 gives 1, and likewise 10 gives 1 and 11 gives 2. Rounding up at 6
    // gives 2 because that pixel already belongs to b. Positions beyond the text stop at the
    // newline.
    const std::tuple<int, Font::eRounding, int> cases[] = {
        {0, Font::eRoundUp, 0},       {3, Font::eRoundNearest, 0},   {4, Font::eRoundNearest, 1},
        {2, Font::eRoundUp, 1},       {5, Font::eRoundDown, 0},      {6, Font::eRoundNearest, 1},
        {6, Font::eRoundDown, 1},     {6, Font::eRoundUp, 2},        {10, Font::eRoundNearest, 1},
        {11, Font::eRoundNearest, 2}, {100, Font::eRoundNearest, 2}, {100, Font::eRoundUp, 2}};
    for (const auto& [x, rounding, expected] : cases)
        EXPECT_EQ(font->getCharPos(text, x, rounding), expected) << "x " << x << " rounding " << rounding;
    EXPECT_EQ(font->getCharPos("ab", 100, Font::eRoundDown), 2);
    // Positions count bytes, so stepping over the first character lands on 2. The font lacks it,
    // and pixel 4 lies inside the 6 pixel missing-glyph shape.
    EXPECT_EQ(font->getCharPos("\xC3\xA9"
                               "a",
                               4, Font::eRoundUp),
              2); // e-acute is two bytes
}

TEST(Font, HorizontalAlignment)
{
    auto font = makeFont(14); // "a" is 7 pixels
    ASSERT_EQ(font->getStringWidth("a", -1), 7);
    EXPECT_EQ(font->getHorizontalAlignmentOffset("a", Font::eAlignRight, 10), 3);
    // Neither left nor right means centred: (10 - 7) / 2 = 1.5 becomes 2.
    EXPECT_EQ(font->getHorizontalAlignmentOffset("a", Font::eAlignment(0), 10), 2);
    EXPECT_EQ(font->getHorizontalAlignmentOffset("a", Font::eAlignLeft, 10), 0);
    // Text wider than the space, 14 against 10, starts at 0 instead of at a negative offset.
    EXPECT_EQ(font->getHorizontalAlignmentOffset("aa", Font::eAlignRight, 10), 0);
    // Only the first line is measured, so the longer second line does not matter.
    EXPECT_EQ(font->getHorizontalAlignmentOffset("a\naaa", Font::eAlignRight, 10), 3);
}

TEST(Font, MetricsFollowTheBoundingBoxAndScale)
{
    // FreeType puts the underline at the post table's position less half its thickness:
    // -125 units. At 12 pixels: box 12, ascent 10, underline -2; 10 + 2 reaches 12, so 13.
    auto font = makeFont(12);
    EXPECT_EQ(font->getCharHeight(), 13);
    // At 24 pixels: box 24, ascent 19, underline -3: no growth.
    font->setBackingScaleFactor(2.0f);
    EXPECT_EQ(font->getCharHeight(), 24);
    // Widths are in scaled pixels: 500 units at 24 pixels are 12, not the 6 of the unscaled font.
    EXPECT_EQ(font->getStringWidth("a", -1), 12);
    font->setBackingScaleFactor(1.0f);
    EXPECT_EQ(font->getCharHeight(), 13);
}

TEST(Font, LinesAreSpacedByLineHeightPlusSpacing)
{
    auto font = makeFont(13); // line height 13, ascent 10; "a" covers 6.5 pixels above the baseline
    auto p = blackPicture(20, 60);
    font->renderTextMultiline(*p, Rect{0, 0, 20, 60}, "a\na", 0xFFFFFFFF,
                              Font::eAlignment(Font::eAlignTop | Font::eAlignLeft), 2);
    std::vector<int> litRows;
    for (int y = 0; y < 60; ++y)
        if (p->getPixel(3, y) != 0xFF000000u)
            litRows.push_back(y);
    // The baseline is at row 10, so the first a lights rows 3 to 9, the top one only half covered.
    // The second line follows 13 + 2 = 15 rows lower, at 18 to 24.
    const std::vector<int> expected = {3, 4, 5, 6, 7, 8, 9, 18, 19, 20, 21, 22, 23, 24};
    EXPECT_EQ(litRows, expected);
    for (int y = 3; y < 10; ++y)
        EXPECT_EQ(p->getPixel(3, y), p->getPixel(3, y + 13 + 2));
    // The picture had no clip before the call and must have none after it.
    EXPECT_FALSE(p->isClipActive());
}

TEST(Font, FullCoverageOfOpaqueWhiteOverBlackGives254)
{
    auto font = makeFont(13);
    auto p = blackPicture(20, 20);
    font->renderTextMultiline(*p, Rect{0, 0, 20, 20}, "X", 0xFFFFFFFF,
                              Font::eAlignment(Font::eAlignTop | Font::eAlignLeft), 0);
    // The glyph covers this pixel completely, yet each colour channel ends at 0xFE, not 0xFF.
    // Alpha stays at 0xFF.
    EXPECT_EQ(p->getPixel(5, 5), 0xFFFEFEFEu);
}

TEST(Font, TextStaysInsideItsRectangleAndTheClip)
{
    auto font = makeFont(13);
    auto p = blackPicture(40, 20);
    // The clip cuts rows and the text rectangle cuts columns, so ink may appear only where both
    // allow it: x 10 to 23, y 0 to 7.
    p->setClipRect(Rect{0, 0, 40, 8});
    font->renderTextMultiline(*p, Rect{10, 0, 24, 20}, "XXXX", 0xFFFFFFFF,
                              Font::eAlignment(Font::eAlignTop | Font::eAlignLeft), 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            if (x < 10 || x >= 24 || y >= 8) {
                ASSERT_EQ(p->getPixel(x, y), 0xFF000000u) << x << "," << y;
            }
    // Without this check the loop above would also pass if nothing had been drawn.
    EXPECT_NE(p->getPixel(11, 4), 0xFF000000u);
    // Rendering has to put the caller's own clip back.
    EXPECT_TRUE(p->isClipActive());
    EXPECT_EQ(p->getClipRect().bottom, 8);
}

TEST(Font, UnderlineRunsBelowTheBaseline)
{
    auto font = makeFont(13, Font::eStyleUnderline); // position -2 (-125 units), thickness 1
    auto p = blackPicture(20, 20);
    // A space has no ink of its own, so whatever lights up is the underline. It is full white,
    // unlike the 0xFE of a covered glyph pixel.
    font->renderTextMultiline(*p, Rect{0, 0, 20, 20}, " ", 0xFFFFFFFF,
                              Font::eAlignment(Font::eAlignTop | Font::eAlignLeft), 0);
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(p->getPixel(x, 12), x < 4 ? 0xFFFFFFFFu : 0xFF000000u) << x; // baseline 10, space 3.9 -> 4
}

TEST(Font, SecondCreateKeepsTheFirstCaches)
{
    auto font = makeFont(13);
    BytesStream other(testFontBytes());
    Font::CreateData bigger;
    bigger.name = "test.ttf";
    bigger.pixelSize = 30;
    // A font that already has caches refuses another create and keeps its size.
    EXPECT_FALSE(font->create(other.stream(), bigger));
    EXPECT_EQ(font->getCharHeight(), 13);
}

TEST(Font, FontWithoutCacheMeasuresNothing)
{
    // These bytes are no font format. Construction still succeeds, and the font falls back to a
    // height of 10, zero widths, a character position at the end of the text and no drawing.
    std::vector<uint8_t> notAFont(100, 0x5A);
    auto font = makeFont(13, 0, notAFont, "garbage");
    EXPECT_FALSE(font->hasCaches());
    EXPECT_EQ(font->getCharHeight(), 10);
    EXPECT_EQ(font->getStringWidth("abc", -1), 0);
    EXPECT_EQ(font->getCharPos("abc", 5, Font::eRoundUp), 3);
    auto p = blackPicture(10, 10);
    font->renderTextMultiline(*p, Rect{0, 0, 10, 10}, "X", 0xFFFFFFFF, Font::eAlignTop, 0);
    EXPECT_EQ(p->getPixel(5, 5), 0xFF000000u);
}

TEST(Font, FaceWithoutUnitsPerEmCannotBeOpened)
{
    // A copy, because the shared bytes must stay intact for the other tests.
    std::vector<uint8_t> bytes = testFontBytes();
    // An sfnt file stores its table count big-endian at byte 4; the 16-byte table records start at
    // byte 12, each with its tag first and the table's offset at byte 8.
    const uint16_t tables = uint16_t(bytes[4] << 8 | bytes[5]);
    for (uint16_t i = 0; i < tables; ++i) {
        const uint8_t* record = bytes.data() + 12 + 16 * i;
        if (std::string(reinterpret_cast<const char*>(record), 4) == "head") {
            const uint32_t offset =
                uint32_t(record[8]) << 24 | record[9] << 16 | record[10] << 8 | record[11];
            // unitsPerEm is the 16-bit field at offset 18 of the head table. Scaling divides by
            // it, so a face with zero there has to be rejected.
            bytes[offset + 18] = 0;
            bytes[offset + 19] = 0;
        }
    }
    auto font = makeFont(13, 0, bytes, "no units per EM");
    EXPECT_FALSE(font->hasCaches());
    EXPECT_EQ(font->getCharHeight(), 10);
}

TEST(Font, CompiledInAndOverriddenResources)
{
    const std::vector<uint8_t>& bytes = testFontBytes();
    zq::compiled_resources::register_resource_data(
        zq::symbol(std::string("TTFd")), 128,
        zq::compiled_resources::resource_data(bytes.data(), bytes.size()));
    Font::CreateData data;
    data.pixelSize = 13;
    data.resourceId = 128;
    EXPECT_TRUE(Font(data).hasCaches());
    data.resourceId = 0;
    EXPECT_FALSE(Font(data).hasCaches());
    // Checked before the override is added, so the later success for the same id can only come
    // from the resource map.
    data.resourceId = 4711;
    EXPECT_FALSE(Font(data).hasCaches());

    ResourceFacade::g_theResourceMap.types[ResourceFacade::fourCharCode("TTFd")][4711] = {bytes.data(),
                                                                                          bytes.size()};
    Font overridden(data);
    EXPECT_TRUE(overridden.hasCaches());
    EXPECT_EQ(overridden.getStringWidth("a", -1), 6);
    // The map is global; left filled, it would still answer for this id in later tests.
    ResourceFacade::clearResourceMap();
    EXPECT_EQ(ResourceFacade::getResource(4711, "TTFd", ZQ::FND::Endian::eLittleEndian), nullptr);
}

TEST(Font, CreateDataOrdersByIdSizeStyleThenName)
{
    Font::CreateData a, b;
    a.resourceId = 1;
    b.resourceId = 2;
    a.pixelSize = 50;
    // The lower id decides, although a's size was raised to 50.
    EXPECT_TRUE(a < b);
    b.resourceId = 1;
    b.pixelSize = 50;
    a.name = "ab";
    b.name = "abc";
    // Id, size and style are equal now, so the names decide, and a prefix sorts before the longer
    // name.
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    a.styleFlags = 1;
    // The style outranks the name, which reverses the order.
    EXPECT_TRUE(b < a);
}

TEST(Font, MonochromeBitmapsBecomeFullCoverage)
{
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    unsigned char rows[2] = {0xA0, 0x40}; // 1 0 1 / 0 1 0
    FT_Bitmap mono;
    FT_Bitmap_Init(&mono);
    mono.width = 3;
    mono.rows = 2;
    mono.pitch = 1;
    // The bitmap only borrows this array, so it must not be passed to FT_Bitmap_Done, which would
    // try to free it.
    mono.buffer = rows;
    mono.pixel_mode = FT_PIXEL_MODE_MONO;
    mono.num_grays = 2;
    DETAIL::FTCharBitmap out;
    ASSERT_TRUE(DETAIL::convertToCoverage(library, mono, out));
    ASSERT_EQ(out.coverage.size(), size_t(out.rows * out.pitch));
    EXPECT_EQ(out.coverage[0], 255);
    EXPECT_EQ(out.coverage[1], 0);
    EXPECT_EQ(out.coverage[2], 255);
    // Rows of the result are pitch bytes apart, which may be more than the width, so the second
    // row is reached through out.pitch.
    EXPECT_EQ(out.coverage[size_t(out.pitch) + 1], 255);
    FT_Done_FreeType(library);
}

TEST(Font, CropperInItsDefaultStateKeepsTheText)
{
    auto font = makeFont(13);
    // The limit of 5 is narrower than a single a (6 pixels), yet nothing is cut.
    EXPECT_EQ(StringCropper().cropString("abcabc", *font, 5), "abcabc");
}

TEST(Font, FontOutlivesItsEngine)
{
    auto engine = std::make_unique<FontEngine>();
    BytesStream in(testFontBytes());
    Font::CreateData data;
    data.name = "engine test";
    data.pixelSize = 13;
    data.fontEngine = engine->handle();
    auto font = std::make_unique<Font>(in.stream(), data);
    ASSERT_TRUE(font->hasCaches());
    engine.reset(); // the font's faces keep the library until they are done
    EXPECT_EQ(font->getStringWidth("ab", -1), 14);
    // A new scale needs glyphs at 26 pixels, so this shows that the font can still work with its
    // faces after the engine is gone.
    font->setBackingScaleFactor(2.0f);
    EXPECT_EQ(font->getCharHeight(), 26);
    font.reset();
}
