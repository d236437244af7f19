/*
 * Builds TGA files byte by byte from a small description, decodes them with readTGA and compares
 * the pixels as 0xAARRGGBB values. The cases cover raw and run-length packets, three pixel depths,
 * row order, skipped fields and data that is short or far too small for its header. The last two
 * tests go further: readDetect picks a reader from the content, and resolveHiDPIUrl derives file
 * names for scaled displays.
 */
#include "zq/apx/Picture.h"

#include "TestFixtures.h"
#include "TestStreams.h"

#include <gtest/gtest.h>

using namespace ZQ::APX;
using namespace ZQ::APX::TEST;

namespace {

// Describes one TGA file. The defaults give an uncompressed 2 x 2 picture of 32 bits, top row
// first, without pixel data. Some tests initialise it by position, so the order of the members
// matters.
struct TGA {
    uint8_t imageType = 2;
    uint16_t width = 2, height = 2;
    uint8_t depth = 32;
    uint8_t descriptor = 0x20;
    std::vector<uint8_t> id;
    std::vector<uint8_t> colourMap; // entries of 3 bytes
    std::vector<uint8_t> data;

    // Lays out the 18-byte header, words low byte first, then ID, colour map and pixel data. The
    // data is not checked against the header, which lets tests build files that contradict
    // themselves.
    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> b = {uint8_t(id.size()), uint8_t(colourMap.empty() ? 0 : 1), imageType};
        const uint16_t mapLength = uint16_t(colourMap.size() / 3);
        const uint16_t words[] = {0, mapLength};
        for (uint16_t w : words) {
            b.push_back(uint8_t(w));
            b.push_back(uint8_t(w >> 8));
        }
        b.push_back(colourMap.empty() ? 0 : 24);
        const uint16_t more[] = {0, 0, width, height};
        for (uint16_t w : more) {
            b.push_back(uint8_t(w));
            b.push_back(uint8_t(w >> 8));
        }
        b.push_back(depth);
        b.push_back(descriptor);
        b.insert(b.end(), id.begin(), id.end());
        b.insert(b.end(), colourMap.begin(), colourMap.end());
        b.insert(b.end(), data.begin(), data.end());
        return b;
    }
};

bool decode(const TGA& tga, Picture& p, bool detectAlpha = true)
{
    BytesStream in(tga.bytes());
    return p.readTGA(in.stream(), PictureProperties::eOrientationVertical, detectAlpha);
}

// Low byte first, so 0xFF112233 becomes 33 22 11 FF: blue, green, red, alpha.
std::vector<uint8_t> pixel32(uint32_t v)
{
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

} // namespace

TEST(PictureReadTGA, RunLengthPacketRepeatsOnePixel)
{
    TGA tga;
    tga.imageType = 10;
    // The top bit marks a run and the low seven bits hold the count less one: 0x83 repeats the
    // next pixel 3 + 1 = 4 times, which fills the picture.
    tga.data = {0x83};
    const std::vector<uint8_t> px = pixel32(0xFF112233);
    tga.data.insert(tga.data.end(), px.begin(), px.end());
    Picture p;
    ASSERT_TRUE(decode(tga, p));
    EXPECT_EQ(picturePixels(p), std::vector<uint32_t>(4, 0xFF112233u));
    EXPECT_FALSE(p.hasAlphaChannel());
}

TEST(PictureReadTGA, RunLengthAtEveryDepthMixesRawAndRunPackets)
{
    struct Depth {
        uint8_t depth;
        std::vector<uint8_t> a, b; // two file pixels
        uint32_t pa, pb;
    };
    // In the 16-bit row 0x7FFF holds 31 in each five-bit channel, and 31 << 3 is 0xF8; the value 0
    // becomes fully transparent.
    const Depth depths[] = {{32, {1, 2, 3, 0x80}, {4, 5, 6, 0xFF}, 0x80030201, 0xFF060504},
                            {24, {1, 2, 3}, {4, 5, 6}, 0xFF030201, 0xFF060504},
                            {16, {0xFF, 0x7F}, {0, 0}, 0xFFF8F8F8, 0}};
    for (const Depth& d : depths) {
        TGA tga;
        tga.imageType = 10;
        tga.width = 3;
        tga.depth = d.depth;
        tga.data = {0x01}; // raw: a, b
        tga.data.insert(tga.data.end(), d.a.begin(), d.a.end());
        tga.data.insert(tga.data.end(), d.b.begin(), d.b.end());
        // With three pixels per row this run starts on the last pixel of the first row and fills
        // the second, so packets must carry across row ends.
        tga.data.push_back(0x83); // run of 4 b
        tga.data.insert(tga.data.end(), d.b.begin(), d.b.end());
        Picture p;
        ASSERT_TRUE(decode(tga, p)) << int(d.depth);
        EXPECT_EQ(picturePixels(p), (std::vector<uint32_t>{d.pa, d.pb, d.pb, d.pb, d.pb, d.pb}))
            << int(d.depth);
        EXPECT_EQ(p.hasAlphaChannel(), d.depth != 24) << int(d.depth) << ": 32-bit alpha 0x80, or a 16-bit 0";
    }
}

TEST(PictureReadTGA, SixteenBitValues)
{
    TGA tga;
    tga.depth = 16;
    tga.width = 3;
    tga.height = 1;
    tga.data = {0xFF, 0x7F, 0x00, 0x00, 0x1F, 0x80}; // 0x7FFF, 0, 0x801F (top bit unused)
    Picture p;
    ASSERT_TRUE(decode(tga, p));
    EXPECT_EQ(picturePixels(p), (std::vector<uint32_t>{0xFFF8F8F8u, 0u, 0xFF0000F8u}));
    EXPECT_TRUE(p.hasAlphaChannel());
    // Decoding again into the same picture shows that detection also takes the property back once
    // no pixel is transparent.
    tga.data = {0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F};
    ASSERT_TRUE(decode(tga, p));
    EXPECT_FALSE(p.hasAlphaChannel());
}

TEST(PictureReadTGA, DescriptorBitFiveKeepsTheRowOrder)
{
    TGA tga;
    tga.depth = 24;
    tga.width = 1;
    tga.height = 3;
    tga.data = {1, 0, 0, 2, 0, 0, 3, 0, 0};
    Picture top, bottom;
    ASSERT_TRUE(decode(tga, top));
    // With bit five clear the first row in the file is the bottom one, so the reader must turn the
    // order round.
    tga.descriptor = 0;
    ASSERT_TRUE(decode(tga, bottom));
    EXPECT_EQ(picturePixels(top), (std::vector<uint32_t>{0xFF000001u, 0xFF000002u, 0xFF000003u}));
    EXPECT_EQ(picturePixels(bottom), (std::vector<uint32_t>{0xFF000003u, 0xFF000002u, 0xFF000001u}));
}

TEST(PictureReadTGA, SkipsTheIdFieldAndTheColourMap)
{
    TGA tga;
    tga.width = 1;
    tga.height = 1;
    tga.id = {'s', 'k', 'i', 'n'};
    // Two entries of three bytes. If these 6 bytes or the 4 of the ID were not skipped, they would
    // be taken for the pixel.
    tga.colourMap = {9, 9, 9, 8, 8, 8};
    tga.data = pixel32(0xFFABCDEF);
    Picture p;
    ASSERT_TRUE(decode(tga, p));
    EXPECT_EQ(p.getPixel(0, 0), 0xFFABCDEFu);
}

TEST(PictureReadTGA, PacketsPastTheLastPixelAreCut)
{
    TGA tga;
    tga.imageType = 10;
    tga.data = {0xFF}; // a run of 128 for four pixels
    const std::vector<uint8_t> px = pixel32(0xFF445566);
    tga.data.insert(tga.data.end(), px.begin(), px.end());
    Picture p;
    ASSERT_TRUE(decode(tga, p));
    EXPECT_EQ(picturePixels(p), std::vector<uint32_t>(4, 0xFF445566u));

    tga.data = {0x7F}; // a raw packet of 128 that the stream cannot hold
    // These 16 bytes would fill all four pixels, yet the packet promises 128 * 4 = 512, so the
    // read must fail.
    tga.data.insert(tga.data.end(), 4 * 4, 0x11);
    EXPECT_FALSE(decode(tga, p));
}

TEST(PictureReadTGA, ShortOrMissingDataFails)
{
    TGA tga;
    tga.data = std::vector<uint8_t>(15, 0x22); // 16 needed
    Picture p;
    EXPECT_FALSE(decode(tga, p));
    tga.imageType = 10;
    tga.data = {0x00, 1, 2, 3, 4}; // one raw pixel, then nothing
    EXPECT_FALSE(decode(tga, p));
    EXPECT_FALSE(decode(TGA{2, 2, 2, 32, 0x20, {}, {}, {}}, p));
    // 10 of the 18 header bytes.
    BytesStream header(std::vector<uint8_t>(10, 0));
    EXPECT_FALSE(p.readTGA(header.stream(), PictureProperties::eOrientationVertical, true));
}

TEST(PictureReadTGA, RefusesBadHeadersBeforeAllocating)
{
    // The first three carry the 16 bytes a valid 2 x 2 picture needs, so the data length is not
    // what rules them out. The last unpacks to 64,000,000 bytes, but its 64 bytes hold at most 12
    // complete runs of 5 bytes, or 1536 of 16,000,000 pixels.
    const TGA bad[] = {{3, 2, 2, 32, 0x20, {}, {}, std::vector<uint8_t>(16)},
                       {2, 2, 2, 8, 0x20, {}, {}, std::vector<uint8_t>(16)},
                       {2, 0, 2, 32, 0x20, {}, {}, std::vector<uint8_t>(16)},
                       {2, 65535, 65535, 32, 0x20, {}, {}, std::vector<uint8_t>(16)},
                       {10, 16000, 16000, 32, 0x20, {}, {}, std::vector<uint8_t>(64)},
                       {10, 4000, 4000, 32, 0x20, {}, {}, std::vector<uint8_t>(64)}};
    for (const TGA& tga : bad) {
        Picture p;
        EXPECT_FALSE(decode(tga, p)) << tga.width;
        EXPECT_EQ(p.getCapacity(), 0u) << tga.width;
    }
}

TEST(PictureReadDetect, TriesPNGThenJPEGThenTGA)
{
    // Width 0 marks the entry whose bytes the loop replaces with a TGA that has pixel data.
    const std::pair<std::vector<uint8_t>, int> files[] = {
        {readFixture("rgba8.png"), 9}, {readFixture("ycbcr.jpg"), 9}, {TGA{}.bytes(), 0}};
    TGA tga;
    tga.data = std::vector<uint8_t>(16, 0xFF);
    for (const auto& [bytes, width] : files) {
        BytesStream in(width ? bytes : tga.bytes());
        Picture p;
        // TGA has no signature at its start, so it comes last, and the readers that refuse before
        // it must not leave the stream moved on.
        ASSERT_TRUE(p.readDetect(in.stream(), PictureProperties::eOrientationVertical, true));
        EXPECT_EQ(p.getWidth(), width ? width : 2);
    }
    // Each reader starts where the stream stood, not at its beginning.
    std::vector<uint8_t> prefixed = {'j', 'u', 'n', 'k'};
    const std::vector<uint8_t> jpeg = readFixture("ycbcr.jpg");
    prefixed.insert(prefixed.end(), jpeg.begin(), jpeg.end());
    BytesStream shifted(prefixed);
    shifted.stream().getStorage()->seek64(4, ZQ::FND::IStorage::eSeekSet);
    Picture fromMiddle;
    ASSERT_TRUE(fromMiddle.readDetect(shifted.stream(), PictureProperties::eOrientationVertical, true));
    EXPECT_EQ(fromMiddle.getWidth(), 9);

    // Read as TGA, the third byte 'F' would be image type 70, so the last reader refuses this too.
    const std::vector<uint8_t> gif = {'G',  'I', 'F', '8', '9', 'a', 1, 0, 1, 0,
                                      0x80, 0,   0,   0,   0,   0,   0, 0, 0, 0};
    BytesStream in(gif);
    Picture p;
    EXPECT_FALSE(p.readDetect(in.stream(), PictureProperties::eOrientationVertical, true));
}

TEST(Picture, HiDPINames)
{
    // Each scale above 1 in this table yields @2x, 1.5 and 3 included. The mark goes before the
    // last dot, or at the end when there is none.
    const std::tuple<const char*, float, const char*> names[] = {
        {"pictures/button.png", 1.0f, "pictures/button.png"},
        {"", 1.0f, ""},
        {"x.png", 2.0f, "x@2x.png"},
        {"pictures/button.png", 2.0f, "pictures/button@2x.png"},
        {"pictures/sub/a.b.png", 1.5f, "pictures/sub/a.b@2x.png"},
        {"noext", 3.0f, "noext@2x"},
    };
    for (const auto& [url, scale, expected] : names)
        EXPECT_EQ(Picture::resolveHiDPIUrl(url, scale), expected) << url << " at " << scale;
}
