// The clipboard formats and the pasteboard logic above the platform, on a pasteboard of the
// process's own.

#include "Clipboard/Pasteboard.h"
#include "zq/apx/ExchangeData.h"
#include "zq/apx/FileListClipBoardFormat.h"
#include "zq/apx/InternalClipBoardFormat.h"
#include "zq/apx/TextClipBoardFormat.h"
#include "zq/fnd/FileTypeManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace ZQ::APX;
using ZQ::FND::FileName;
using ZQ::FND::FileTypeManager;

namespace {

// Copies the units in the machine's own byte order, with neither mark nor terminator, and lets
// extraBytes bytes of 0x41 follow. For u"xy" and 1 the block has 2 * 2 + 1 = 5 bytes.
ClipBoardDataBlock unitsBlock(const std::u16string& units, size_t extraBytes = 0)
{
    ClipBoardDataBlock block(units.size() * 2 + extraBytes, 0x41);
    std::memcpy(block.data(), units.data(), units.size() * 2);
    return block;
}

ClipBoardDataBlock textBlock(const std::string& text)
{
    return ClipBoardDataBlock(text.begin(), text.end());
}

// Asks the format for its type name instead of spelling it out, so that the tests store items
// under the same name the format looks up.
const std::string& utf16Type()
{
    return TextClipBoardFormat::FormatHandle().getType();
}

TEST(TextClipBoardFormatTest, ReadsUnitsUpToZeroWithPairedLineEndsJoinedAndTheMarkRemoved)
{
    // Only the order CR LF is joined, and in one pass: "a\r\n\nb\n\r" gives CR for the first pair,
    // keeps the LF after it and leaves the LF CR near the end alone. A mark is removed at the
    // start but kept after "a". The zero case passes its length, 5, because a string built from
    // the bare literal would already end at the zero.
    struct Case {
        std::u16string units;
        size_t extraBytes;
        std::string expected;
    } const cases[] = {
        {u"\uFEFFa\r\nb", 0, "a\rb"},
        {u"a\r\n\nb\n\r", 0, "a\r\nb\n\r"},
        {std::u16string(u"ab\0cd", 5), 0, "ab"},
        {u"xy", 1, "xy"}, // an odd byte at the end is no unit
        {u"a\uFEFF", 0, "a\uFEFF"},
        {u"Gr\u00FC\u00DFe \U0001F600", 0, "Gr\u00FC\u00DFe \U0001F600"},
    };
    // A new format for each case keeps a value read earlier from hiding a failed read.
    for (const auto& c : cases) {
        TextClipBoardFormat format;
        const ClipBoardDataBlock block = unitsBlock(c.units, c.extraBytes);
        EXPECT_TRUE(format.addRawData(block.data(), long(block.size())));
        EXPECT_EQ(format.getValue(), c.expected);
    }
}

TEST(TextClipBoardFormatTest, WritesOneUtf16ItemWithoutMarkOrTerminator)
{
    TextClipBoardFormat format;
    format.setValue("hello");
    ExchangeData written(format, false);
    ASSERT_TRUE(written.getPasteboard());
    std::vector<ClipBoardDataBlock> items;
    ASSERT_TRUE(written.getPasteboard()->copyItems(utf16Type(), items));
    // Comparing the whole vector checks several things at once: there is one item, and it holds
    // exactly the 10 bytes of five units, so a mark or a terminator would show up as two more.
    EXPECT_EQ(items, std::vector<ClipBoardDataBlock>{unitsBlock(u"hello")});
    TextClipBoardFormat read;
    EXPECT_TRUE(written.getFormat(read));
    EXPECT_EQ(read.getValue(), "hello");
}

TEST(TextClipBoardFormatTest, ReadingPrefersUtf8AndKeepsOnlyTheFirstItem)
{
    auto pasteboard = DETAIL::Pasteboard::createUnique();
    // UTF-16 goes in first, so the order of insertion cannot be what makes UTF-8 win. Both
    // flavours belong to item 1; item 2 has UTF-16 alone and must not be appended to the result.
    pasteboard->putItemFlavor(1, utf16Type(), unitsBlock(u"from UTF-16"));
    pasteboard->putItemFlavor(1, ClipBoardFormatHandle::utf8PlainText().getType(), textBlock("from UTF-8 \xFF!"));
    pasteboard->putItemFlavor(2, utf16Type(), unitsBlock(u"second item"));
    TextClipBoardFormat format;
    EXPECT_TRUE(ExchangeData(pasteboard).getFormat(format));
    EXPECT_EQ(format.getValue(), "from UTF-8 !"); // the undecodable byte is dropped
}

class FileListClipBoardFormatTest : public ::testing::Test {
protected:
    // The file type manager is set up for each test and taken down after it, because the tests
    // compare the types of file names with its standard types.
    void SetUp() override { FileTypeManager::init(); }
    void TearDown() override { FileTypeManager::deInit(); }
};

TEST_F(FileListClipBoardFormatTest, EveryFileItemIsReadWithItsTypeAndOtherLocationsAreSkipped)
{
    auto pasteboard = DETAIL::Pasteboard::createUnique();
    const std::string type = FileListClipBoardFormat::FormatHandle().getType();
    // The three file URLs must come out in their order, with %20 decoded to a space and the host
    // "localhost" taken as this machine. The web address and the plain text are passed over
    // without failing the whole read.
    const char* items[] = {"file:///tmp/a%20b.wav", "http://example.com/x.wav", "file:///tmp/c.png",
                           "not a url", "file://localhost/tmp/d.txt"};
    for (size_t i = 0; i < std::size(items); ++i)
        pasteboard->putItemFlavor(i + 1, type, textBlock(items[i]));
    FileListClipBoardFormat format;
    ASSERT_TRUE(ExchangeData(pasteboard).getFormat(format));
    // A fatal check, since the elements are indexed below.
    ASSERT_EQ(format.getFiles().size(), 3u);
    EXPECT_EQ(format.getFiles()[0].getFilesystemPath(), "/tmp/a b.wav");
    EXPECT_EQ(format.getFiles()[0].getType(), FileTypeManager::getStdType(FileTypeManager::eTypeWAV));
    EXPECT_EQ(format.getFiles()[1].getType(), FileTypeManager::getStdType(FileTypeManager::eTypePNG));
    EXPECT_EQ(format.getFiles()[2].getFilesystemPath(), "/tmp/d.txt");
}

TEST_F(FileListClipBoardFormatTest, WritesOneUrlPerFileAndNothingForNoFiles)
{
    FileListClipBoardFormat format;
    format.setFiles({FileName(boost::filesystem::path("/tmp/a b.wav")), FileName(boost::filesystem::path("/tmp/c"))});
    ExchangeData written(format, false);
    ASSERT_TRUE(written.getPasteboard());
    std::vector<ClipBoardDataBlock> items;
    written.getPasteboard()->copyItems(FileListClipBoardFormat::FormatHandle().getType(), items);
    // One block per file in the order of the list, with the space written as %20. The result of
    // copyItems is not looked at because a failed copy would leave a list that differs here.
    EXPECT_EQ(items, (std::vector<ClipBoardDataBlock>{textBlock("file:///tmp/a%20b.wav"), textBlock("file:///tmp/c")}));

    // An empty list yields no pasteboard at all instead of an empty one, so getPasteboard() has to
    // be checked before use.
    EXPECT_FALSE(ExchangeData(FileListClipBoardFormat(), false).getPasteboard());
}

TEST(InternalClipBoardFormatTest, CarriesTwoPointersUnderANameOfThisProcess)
{
    // std::regex is left out: GCC's sanitizer builds warn inside its headers.
    const std::string type = InternalClipBoardFormat::FormatHandle().getType();
    const std::string prefix = "trellan.application.internalclipboardformat.0x";
    // Without a character after the prefix the search for a non-hex digit below would find nothing
    // and pass, so the length is checked first.
    ASSERT_GT(type.size(), prefix.size()) << type;
    EXPECT_EQ(type.compare(0, prefix.size(), prefix), 0) << type;
    EXPECT_EQ(type.find_first_not_of("0123456789abcdef", prefix.size()), std::string::npos) << type;
    // The two integers merely lend distinct addresses. The test compares the pointers and does not
    // look at what they point to.
    int data = 0, window = 0;
    InternalClipBoardFormat written(reinterpret_cast<DragDropData*>(&data), reinterpret_cast<WindowBase*>(&window));
    ExchangeData exchange(written, false);
    InternalClipBoardFormat read;
    ASSERT_TRUE(exchange.getFormat(read));
    EXPECT_EQ(read.getData(), written.getData());
    EXPECT_EQ(read.getSourceWindow(), written.getSourceWindow());

    // The sizes lie around 16, the size of two eight-byte pointers: an empty block, one byte short
    // and one byte too many must all be refused.
    for (const size_t size : {0, 15, 17}) {
        const ClipBoardDataBlock block(size, 1);
        EXPECT_FALSE(read.addRawData(block.data(), long(block.size()))) << size << " bytes";
    }
}

} // namespace
