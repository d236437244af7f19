#include "zq/apx/Picture.h"

#include "TestFixtures.h"
#include "TestStreams.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

using namespace ZQ::APX;
using namespace ZQ::APX::TEST;

namespace {

// One row of the matrix. The name is both the fixture's stem and the generated test's name, so it
// must be unique and hold only letters, digits and underscores.
struct PNGCase {
    const char* name;
    bool alphaProperty; // with alpha detection on
};

// Gray and RGB files get the alpha property false even when tRNS makes pixels transparent.
const PNGCase kPNGCases[] = {
    {"gray1", false},        {"gray2", false},        {"gray4", false},        {"gray8", false},
    {"gray16", false},       {"gray8_trns", false},   {"gray16_trns", false},  {"grayalpha8", true},
    {"grayalpha16", true},   {"rgb8", false},         {"rgb16", false},        {"rgb8_trns", false},
    {"rgb16_trns", false},   {"rgba8", true},         {"rgba16", true},        {"palette1", false},
    {"palette2", false},     {"palette4", false},     {"palette8", false},     {"palette1_trns", true},
    {"palette2_trns", true}, {"palette4_trns", true}, {"palette8_trns", true}, {"rgba8_opaque", false},
    {"rgba8_one254", true},
};

class PNGMatrix : public ::testing::TestWithParam<PNGCase> {};

} // namespace

TEST_P(PNGMatrix, DecodesLikeAnIndependentDecoder)
{
    const PNGCase& c = GetParam();
    for (const std::string suffix : {"", "_adam7"}) {
        const std::string name = c.name + suffix;
        const std::vector<uint8_t> file = readFixture(name + ".png");
        // An empty result counts as a missing file, which is allowed for the interlaced variant
        // alone.
        if (file.empty() && !suffix.empty())
            continue; // no interlaced variant of this one
        ASSERT_FALSE(file.empty()) << name;
        BytesStream in(file);
        Picture p;
        ASSERT_TRUE(p.readPNG(in.stream(), PictureProperties::eOrientationVertical, true)) << name;
        EXPECT_EQ(p.getWidth(), 9);
        EXPECT_EQ(p.getHeight(), 9);
        EXPECT_EQ(picturePixels(p), expectedPixels(name + ".rgba")) << name;
        EXPECT_EQ(p.hasAlphaChannel(), c.alphaProperty) << name;

        BytesStream again(file);
        Picture q;
        // Starting from true shows that a read without detection resets the property, even for
        // files with real alpha.
        q.setAlphaChannel(true);
        ASSERT_TRUE(q.readPNG(again.stream(), PictureProperties::eOrientationVertical, false));
        EXPECT_FALSE(q.hasAlphaChannel()) << "detection off: " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Picture, PNGMatrix, ::testing::ValuesIn(kPNGCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureReadPNG, TruncatedOrCorruptFilesFail)
{
    const std::vector<uint8_t> file = readFixture("rgba8.png");
    // 8 keeps only the PNG signature, 30 ends inside the header chunk's checksum, and size - 13
    // removes the 12-byte end chunk and one byte before it.
    for (size_t keep : {size_t(0), size_t(8), size_t(30), file.size() / 2, file.size() - 13}) {
        BytesStream in(std::vector<uint8_t>(file.begin(), file.begin() + long(keep)));
        Picture p;
        EXPECT_FALSE(p.readPNG(in.stream(), PictureProperties::eOrientationVertical, true)) << keep;
    }
    std::vector<uint8_t> corrupt = file;
    corrupt[40] ^= 0xFF; // inside IDAT: the checksum no longer matches
    BytesStream in(corrupt);
    Picture p;
    EXPECT_FALSE(p.readPNG(in.stream(), PictureProperties::eOrientationVertical, true));
}

TEST(PictureReadPNG, OversizedHeaderFailsBeforeAllocating)
{
    // 20000 per side passes libpng's side limit; 16000 x 16000 passes it but not the byte cap.
    for (uint32_t side : {20000u, 16000u}) {
        std::vector<uint8_t> file = readFixture("rgba8.png");
        // Width sits at byte 16 and height at byte 20, high byte first: 20000 is stored as 00 00
        // 4E 20.
        for (int at : {16, 20})
            for (int i = 0; i < 4; ++i)
                file[size_t(at + i)] = uint8_t(side >> (24 - 8 * i));
        // Without a fresh checksum the file could be refused as damaged and the size limits would
        // go untested. The 17 bytes are 4 of type and 13 of data.
        const uint32_t crc = uint32_t(crc32(0, file.data() + 12, 17)); // IHDR type and data
        for (int i = 0; i < 4; ++i)
            file[size_t(29 + i)] = uint8_t(crc >> (24 - 8 * i));
        BytesStream in(file);
        Picture p;
        EXPECT_FALSE(p.readPNG(in.stream(), PictureProperties::eOrientationVertical, true)) << side;
        EXPECT_EQ(p.getCapacity(), 0u);
    }
}

namespace {

// The process's peak resident size so far, in bytes.
size_t peakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return size_t(std::stoull(line.substr(6))) * 1024;
    return 0;
}

// The fixture with one chunk inserted after IHDR: its length field, type and data as given, and
// the checksum it should have.
std::vector<uint8_t> withChunkAfterHeader(uint32_t length, const char* type, const std::string& data)
{
    std::vector<uint8_t> chunk;
    for (int i = 0; i < 4; ++i)
        chunk.push_back(uint8_t(length >> (24 - 8 * i)));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    const uint32_t crc = uint32_t(crc32(0, chunk.data() + 4, uInt(chunk.size() - 4)));
    for (int i = 0; i < 4; ++i)
        chunk.push_back(uint8_t(crc >> (24 - 8 * i)));
    std::vector<uint8_t> file = readFixture("rgba8.png");
    file.insert(file.begin() + 33, chunk.begin(), chunk.end()); // signature 8 + IHDR 25
    return file;
}

} // namespace

// No chunk but the pixels' own is read: one that claims 1.8 GB costs no memory and fails the file
// where it ends early, and a real one is passed over.
TEST(PictureReadPNG, OtherChunksAreNotReadWhateverLengthTheyClaim)
{
    for (const char* type : {"sPLT", "iCCP", "zTXt", "iTXt", "tEXt", "eXIf", "quUx"}) {
        BytesStream in(withChunkAfterHeader(0x70000000u, type, "sss"));
        const size_t before = peakResidentBytes();
        Picture p;
        EXPECT_FALSE(p.readPNG(in.stream(), PictureProperties::eOrientationVertical, true)) << type;
        EXPECT_LT(peakResidentBytes() - before, size_t(64) << 20) << type;
    }
    BytesStream in(withChunkAfterHeader(11, "tEXt", std::string("Comment\0hi", 10) + "!"));
    Picture p;
    ASSERT_TRUE(p.readPNG(in.stream(), PictureProperties::eOrientationVertical, true));
    EXPECT_EQ(picturePixels(p), expectedPixels("rgba8.rgba"));
}
