/*
 * Checks the conversions between URI text and file names in both directions, and the percent
 * decoding beneath them. Text goes in through uriOf and comes out as a colon-separated name, while
 * the round trip starts from real files in a temporary folder. The trace test changes static
 * DebugTrace settings, so it must put them back before it ends.
 */
#include "zq/fnd/URI.h"
#include "support/TempFolder.h"
#include "zq/fnd/DebugTrace.h"

#include <gtest/gtest.h>

using ZQ::FND::FileName;
using ZQ::FND::URI;

namespace {

URI uriOf(const std::string& text)
{
    URI uri;
    uri.createCanonicalLocation(text);
    return uri;
}

} // namespace

TEST(URI, DecodesPercentEscapes)
{
    // A malformed escape empties the whole result instead of keeping the part already decoded:
    // "100%" gives "", not "100". "%e4" gives the lone byte E4, so decoding alone does not demand
    // valid UTF-8.
    const std::pair<const char*, std::string> cases[] = {
        {"a%20b+c", "a b c"}, {"100%", ""}, {"%4", ""},         {"%zz", ""},  {"%41%42", "AB"},
        {"%e4", "\xE4"},      {"", ""},     {"plain", "plain"}, {"%4g1", ""}, {"%2F%2f", "//"},
    };
    for (const auto& [text, decoded] : cases)
        EXPECT_EQ(ZQ::FND::util::decodeURI(text), decoded) << text;
}

TEST(URI, UndecodableTextIsTracedWhenTheGroupIsEnabled)
{
    using ZQ::FND::DebugTrace;
    testing::internal::CaptureStderr();
    ZQ::FND::util::decodeURI("100%");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the group filter is off";

    DebugTrace::s_theMode = 1;
    DebugTrace::s_setDebugTraceGroups = {"decodeURI"};
    testing::internal::CaptureStderr();
    ZQ::FND::util::decodeURI("%zz");
    ZQ::FND::util::decodeURI("%41");
    const std::string lines = testing::internal::GetCapturedStderr();
    // Restored before the check, because these settings are static and would otherwise carry over
    // into later tests.
    DebugTrace::s_theMode = 0;
    DebugTrace::clearGroupFilter();
    EXPECT_EQ(lines, "decodeURI: Warning: could not decode URI %zz\n");
}

TEST(URI, OnlyLocalFileUrlsGiveFileNames)
{
    // Asked of FileName, not written out, since the name of the root volume depends on the system.
    const std::string root = FileName(boost::filesystem::path("/")).getVolume();
    std::string out = "untouched";
    EXPECT_TRUE(uriOf("file:///tmp/a%20b").getFileNameString(out));
    EXPECT_EQ(out, root + ":tmp:a b");
    EXPECT_TRUE(uriOf("file://localhost/tmp/x").getFileNameString(out));
    EXPECT_EQ(out, root + ":tmp:x");

    for (const char* refused :
         {"http://example.com/a", "file://server/share/a", "ftp:///a", "file:///a%2Fb", "file:///a%2fb"}) {
        out = "untouched";
        EXPECT_FALSE(uriOf(refused).getFileNameString(out)) << refused;
        EXPECT_EQ(out, "untouched") << refused;
    }
    EXPECT_FALSE(uriOf("file:///a%00b").getFileNameString(out));
    // Set again so that the empty string expected below can only come from the call itself.
    out = "untouched";
    EXPECT_FALSE(uriOf("file:///a%FF").getFileNameString(out));
    EXPECT_EQ(out, "") << "text that is not UTF-8 empties the output";

    EXPECT_FALSE(uriOf("not a url").getFileNameString(out));
    FileName name("Disk:keep.txt");
    EXPECT_FALSE(URI().getFileName(name));
    EXPECT_EQ(name.getFull(), "Disk:keep.txt");
}

TEST(URI, FileNamesRoundTrip)
{
    ZQ::FND::Testing::TempFolder folder;
    // The second leaf spells its accents as a letter plus a combining mark (65 CC 81), so a
    // conversion that composed them to C3 A9 would fail the byte comparison.
    for (const std::string& leaf : {std::string("with space #1 100% a+b \xC3\xA9t\xC3\xA9.txt"),
                                    std::string("e\xCC\x81t\xCC\x81.txt"), std::string("report<1>.txt")}) {
        const std::string posix = folder.write(leaf, "x");
        const FileName name{boost::filesystem::path(posix)};
        const URI uri(name);
        ASSERT_FALSE(uri.isNull()) << leaf;
        EXPECT_EQ(uri.get().rfind("file:///", 0), 0u) << uri.get();

        FileName back;
        ASSERT_TRUE(uriOf(uri.get()).getFileName(back)) << uri.get();
        EXPECT_EQ(back.getFull(), name.getFull()) << "the bytes are kept";
        EXPECT_EQ(back.getSubpath(), "");
        EXPECT_EQ(back.getSystemPath(false, true), posix);
    }
    const URI dir{FileName(folder.path())};
    EXPECT_EQ(dir.get().back(), '/');
    EXPECT_TRUE(URI(FileName("Elsewhere:x")).isNull());
}

TEST(URI, NoBundleForATestProgram)
{
    EXPECT_TRUE(ZQ::FND::getCurrentBundlePath().empty());
}
