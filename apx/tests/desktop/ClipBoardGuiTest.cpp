// The clipboard through the real X selection, with xclip as the other process.

#include "ClipboardPeer.h"
#include "zq/apx/ClipBoard.h"
#include "zq/apx/FileListClipBoardFormat.h"
#include "zq/apx/InternalClipBoardFormat.h"
#include "zq/apx/TextClipBoardFormat.h"
#include "zq/fnd/FileTypeManager.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace ZQ::APX;
using ZQ::APX::TEST::OtherOwner;
using ZQ::APX::TEST::readFromOtherProcess;
using ZQ::FND::FileName;
using ZQ::FND::FileTypeManager;

namespace {

// Splits what xclip prints for the TARGETS target, one target name per line, into a vector. The
// read expects xclip to end with status 0, so a clipboard with no owner fails the test instead of
// giving a quiet empty list.
std::vector<std::string> targetsSeenByOtherProcess()
{
    const std::string listing = readFromOtherProcess("TARGETS");
    std::vector<std::string> targets;
    std::string line;
    // The added newline closes the last line, which would be lost if the listing did not end with
    // one; when it does, the extra empty line is skipped.
    for (const char c : listing + "\n") {
        if (c != '\n')
            line += c;
        else if (!line.empty())
            targets.push_back(std::exchange(line, {}));
    }
    return targets;
}

// GTK is initialised once for the suite, because the clipboard needs an open display; the file
// types are set up and torn down around each test.
class ClipBoardGuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)); }
    void SetUp() override { FileTypeManager::init(); }
    void TearDown() override { FileTypeManager::deInit(); }
};

TEST_F(ClipBoardGuiTest, TextReachesOtherProcessesAndComesBackFromThem)
{
    TextClipBoardFormat written;
    written.setValue("Grüße, 日本 \U0001F600\nzwei");
    ClipBoard::setFormat(written);
    EXPECT_EQ(readFromOtherProcess("UTF8_STRING"), "Grüße, 日本 \U0001F600\nzwei");
    TextClipBoardFormat readBack;
    EXPECT_TRUE(ClipBoard::getFormat(readBack));
    EXPECT_EQ(readBack.getValue(), written.getValue());

    // The literal is split before "en" because a hex escape takes every hex digit after it, and
    // 'e' is one. The data starts with a UTF-8 byte order mark and contains a byte that is invalid
    // in UTF-8.
    OtherOwner other("UTF8_STRING", "\xEF\xBB\xBFvon drau\xC3\x9F" "en\r\n\xFF!");
    TextClipBoardFormat pasted;
    EXPECT_TRUE(ClipBoard::getFormat(pasted));
    // The byte order mark and the invalid byte are gone, and "\r\n" has become a single "\r".
    EXPECT_EQ(pasted.getValue(), "von draußen\r!");
}

TEST_F(ClipBoardGuiTest, FileListsTravelAsUriListsOneLinePerFile)
{
    FileListClipBoardFormat written;
    written.setFiles({FileName(boost::filesystem::path("/tmp/a b.wav")), FileName(boost::filesystem::path("/tmp/c.png"))});
    ClipBoard::setFormat(written);
    EXPECT_EQ(readFromOtherProcess("text/uri-list"), "file:///tmp/a%20b.wav\r\nfile:///tmp/c.png\r\n");

    // Of the six lines only the two file URIs may come back: the comment, the blank line and the
    // https address are dropped. One line ends in a bare "\n", which must work as well as "\r\n".
    OtherOwner other("text/uri-list", "# from a file manager\r\nfile:///home/me/x.aif\r\n\r\nfile:///y.txt\n"
                                      "https://example.com/z\r\n");
    FileListClipBoardFormat pasted;
    ASSERT_TRUE(ClipBoard::getFormat(pasted));
    // Fatal, because the lines below index the list.
    ASSERT_EQ(pasted.getFiles().size(), 2u);
    EXPECT_EQ(pasted.getFiles()[0].getFilesystemPath(), "/home/me/x.aif");
    EXPECT_EQ(pasted.getFiles()[0].getType(), FileTypeManager::getStdType(FileTypeManager::eTypeAIFF));
    EXPECT_EQ(pasted.getFiles()[1].getFilesystemPath(), "/y.txt");
}

TEST_F(ClipBoardGuiTest, AnEmptyFileListLeavesTheClipboardCleared)
{
    TextClipBoardFormat text;
    // Puts something on the clipboard first; without it the checks below would pass even if the
    // empty list cleared nothing.
    text.setValue("before");
    ClipBoard::setFormat(text);
    ClipBoard::setFormat(FileListClipBoardFormat());
    // Status 1 is the point here: xclip must report that the target is not offered, not merely
    // print an empty text.
    EXPECT_EQ(readFromOtherProcess("UTF8_STRING", 1), "");
    TextClipBoardFormat readBack;
    EXPECT_FALSE(ClipBoard::getFormat(readBack));
}

// Its bytes are pointers into the writing process: kept from other processes and taken only
// from this one.
TEST_F(ClipBoardGuiTest, TheInternalFormatStaysInsideItsProcess)
{
    const std::string type = InternalClipBoardFormat::FormatHandle().getType();
    // The two ints only lend their addresses, which the test compares and does not dereference.
    int data = 0, window = 0;
    ClipBoard::setFormat(InternalClipBoardFormat(reinterpret_cast<DragDropData*>(&data),
                                                 reinterpret_cast<WindowBase*>(&window)));
    InternalClipBoardFormat readBack;
    ASSERT_TRUE(ClipBoard::getFormat(readBack));
    EXPECT_EQ(readBack.getData(), reinterpret_cast<DragDropData*>(&data));
    // The listing is there (an empty one would hide the internal type as well).
    const auto targets = targetsSeenByOtherProcess();
    EXPECT_NE(std::find(targets.begin(), targets.end(), "TARGETS"), targets.end()) << ::testing::PrintToString(targets);
    EXPECT_EQ(std::find(targets.begin(), targets.end(), type), targets.end());

    // The other process offers the same type name with bytes of its own. Taking them would turn
    // foreign bytes into pointers, so the read must fail and leave the data pointer null.
    OtherOwner other(type, std::string(16, '\x41'));
    InternalClipBoardFormat foreign;
    EXPECT_FALSE(ClipBoard::getFormat(foreign));
    EXPECT_EQ(foreign.getData(), nullptr);
}

} // namespace
