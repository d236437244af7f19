// Reading stylesheet files: byte-order marks, imports and constants across them, and where the
// messages of an imported file are filed.

#include "StyleParseHelpers.h"

#include "zq/fnd/FileName.h"
#include "zq/fnd/IStorage.h"
#include "zq/fnd/Stream.h"
#include "zq/testing/ContainerBuilder.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace ZQ::WDG {
namespace {

namespace fs = boost::filesystem;
using testing::findProperty;
using testing::LogCapture;
using testing::Messages;

// Feeds stylesheet bytes to StyleParser2 and checks the resulting rules, encoding, imported names
// and messages. A file test writes its texts into a temporary directory, runs processFile on the
// main one, then reads the rules in their order and the errors, which are grouped by full file
// name and keyed by line. The directory has a random name and is removed after the test, so equal
// file names in different tests do not meet. The last test needs no directory and reads from a
// storage that misstates its size.
class StyleFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / fs::unique_path("zq-styles-%%%%-%%%%");
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Binary mode keeps line ends and zero bytes as given. The stream is a temporary that closes
    // at the end of its statement, so the file is complete before its name is returned.
    FND::FileName write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
        return FND::FileName(m_dir / name);
    }

    fs::path m_dir;
};

TEST_F(StyleFiles, ByteOrderMarks)
{
    struct Case {
        std::string bytes;
        StyleParser2::eEncoding encoding;
        // Whether processFile accepts the text. It is false only for the encodings that cannot be
        // read; a syntax message alone leaves it true.
        bool result;
        size_t rules;
        const char* message; // nullptr: none
    };
    const std::string rule = "Bar { a: 1; }";
    // Marks with zero bytes are built with an explicit length, or the string would end at the
    // first zero. FF FE 00 00 also begins with the two-byte mark FF FE, so the four-byte mark has
    // to be recognised first. A lone UTF-8 mark with nothing after it is reported as no mark and
    // gives a syntax message.
    const Case cases[] = {
        {"\xEF\xBB\xBF" + rule, StyleParser2::eUTF8, true, 1, nullptr},
        {"\xEF\xBB\xBF", StyleParser2::eNoBOM, true, 0,
         "PARSER ERROR at line 1: Expecting statement, whitespace or eoi"},
        {std::string("\xFF\xFE\x41\x00", 4), StyleParser2::eUTF16LE, false, 0, "Unsupported buffer encoding"},
        {std::string("\xFE\xFF\x00\x41", 4), StyleParser2::eUTF16BE, false, 0, "Unsupported buffer encoding"},
        {std::string("\x00\x00\xFE\xFF", 4), StyleParser2::eUTF32BE, false, 0, "Unsupported buffer encoding"},
        {std::string("\xFF\xFE\x00\x00", 4), StyleParser2::eUTF32LE, false, 0, "Unsupported buffer encoding"},
        {"", StyleParser2::eNoBOM, true, 0, nullptr},
        {rule, StyleParser2::eNoBOM, true, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        const FND::FileName file = write("s.txt", c.bytes);
        StyleParser2 parser(nullptr);
        EXPECT_EQ(parser.processFile(file), c.result);
        EXPECT_EQ(parser.getEncoding(), c.encoding);
        EXPECT_EQ(parser.getRules().size(), c.rules);
        const Messages expected = c.message ? Messages{{c.encoding >= 2 ? 0u : 1u, c.message}} : Messages{};
        EXPECT_EQ(testing::messagesOf(parser), expected);
        if (c.message) {
            EXPECT_EQ(parser.getErrors().begin()->first, file.getFull());
        }
    }
}

TEST_F(StyleFiles, AMissingFileIsNotRead)
{
    StyleParser2 parser(nullptr);
    EXPECT_FALSE(parser.processFile(FND::FileName(m_dir / "missing.txt")));
    // A main file that cannot be opened is told only by the return value, while a missing import
    // leaves a message.
    EXPECT_TRUE(parser.getErrors().empty());
}

TEST_F(StyleFiles, AnImportCycleReadsEachImportOnce)
{
    // The file opened directly is not recorded as an import. So a.txt may import main.txt once,
    // and only the import of a.txt inside that second reading is refused.
    const FND::FileName main = write("main.txt", "@import url('a.txt');\nMain { m: 1; }");
    write("a.txt", "@import url('main.txt');\nA { a: 1; }");
    LogCapture log;
    StyleParser2 parser(nullptr);
    ASSERT_TRUE(parser.processFile(main));
    // main.txt is read a second time from a.txt; its import of a.txt is then refused.
    ASSERT_EQ(parser.getRules().size(), 3u);
    // An import's rules are placed where the import stands: first the Main rule from the inner
    // reading, then the A rule, then the Main rule of the outer file.
    EXPECT_NE(findProperty(parser.getRules()[0], "m"), nullptr);
    EXPECT_NE(findProperty(parser.getRules()[1], "a"), nullptr);
    EXPECT_NE(findProperty(parser.getRules()[2], "m"), nullptr);
    const std::string mainFull = (FND::FileName(m_dir / "main.txt")).getFull();
    EXPECT_EQ(testing::messagesOf(parser),
              (Messages{{1, "PARSER ERROR at line 1: recursive import of stylesheet a.txt"}}));
    // The refusal belongs to the file that holds the offending line, which is main.txt, even
    // though that reading was started from a.txt.
    EXPECT_EQ(parser.getErrors().begin()->first, mainFull);
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"Stylesheet error: " + mainFull +
                                       ":1 - PARSER ERROR at line 1: recursive import of stylesheet a.txt"});
    // Names are kept as written in the url, without the folder. "main.txt" is there because a.txt
    // imported it.
    EXPECT_EQ(parser.getImported(), (std::set<std::string>{"a.txt", "main.txt"}));
}

TEST_F(StyleFiles, AMissingImportIsReportedEachTimeAndReadingGoesOn)
{
    const FND::FileName main =
        write("main.txt", "\n@import url('nope.txt');\nMain { m: 1; }\n@import url('nope.txt');");
    StyleParser2 parser(nullptr);
    ASSERT_TRUE(parser.processFile(main));
    EXPECT_EQ(parser.getRules().size(), 1u);
    const std::string failed = "Failed to import stylesheet " + FND::FileName(m_dir / "nope.txt").getFull();
    EXPECT_EQ(testing::messagesOf(parser),
              (Messages{{2, "PARSER ERROR at line 2: " + failed}, {4, "PARSER ERROR at line 4: " + failed}}));
    // A failed import is not recorded, so the second attempt fails in the same way again and is
    // not called recursive.
    EXPECT_TRUE(parser.getImported().empty());
}

TEST_F(StyleFiles, ConstantsAreSeenAcrossImportsFromTheirDefinitionOn)
{
    const FND::FileName main =
        write("main.txt", "@define $c 5;\n@import url('b.txt');\nMain { m: $d; n: $c; }\n"
                          "@define $c 6;");
    // $c is already defined when b.txt is read, so b is 5. $d is defined only after its use in x,
    // but from then on it is known, also back in main.txt.
    write("b.txt", "B { b: $c; x: $d; }\n@define $d #102030;");
    StyleParser2 parser(nullptr);
    ASSERT_TRUE(parser.processFile(main));
    ASSERT_EQ(parser.getRules().size(), 2u);
    EXPECT_EQ(*findProperty(parser.getRules()[0], "b")->get<int32_t>(), 5);
    // An undefined constant does not drop the declaration: x stays in the rule with the integer 0,
    // next to the message.
    EXPECT_EQ(*findProperty(parser.getRules()[0], "x")->get<int32_t>(), 0);
    // The constant carries its kind along with its value, so m is a colour and not an integer.
    EXPECT_EQ(*findProperty(parser.getRules()[1], "m")->get<uint32_t>(), 0xFF102030u);
    EXPECT_EQ(findProperty(parser.getRules()[1], "m")->getUnit(), Property::eColor);
    EXPECT_EQ(*findProperty(parser.getRules()[1], "n")->get<int32_t>(), 5);
    const auto& errors = parser.getErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(
        errors.at(FND::FileName(m_dir / "b.txt").getFull()),
        (std::multimap<uint32_t, std::string>{{1, "PARSER ERROR at line 1: use of undefined constant d"}}));
    EXPECT_EQ(errors.at(main.getFull()), (std::multimap<uint32_t, std::string>{
                                             {4, "PARSER ERROR at line 4: constant already defined"}}));
}

TEST_F(StyleFiles, AnErrorInAnImportedFileIsFiledUnderThatFileAndItsLine)
{
    const FND::FileName main = write("main.txt", "@import url(\"sub.txt\");\nMain { m: 1; }");
    const FND::FileName sub = write("sub.txt", "Sub { a: 1; }\r\n\r\nSub { b: ; }");
    LogCapture log;
    StyleParser2 parser(nullptr);
    ASSERT_TRUE(parser.processFile(main));
    // Two Sub rules and Main: the rule with the faulty declaration still counts, and reading goes
    // on in the importing file.
    EXPECT_EQ(parser.getRules().size(), 3u);
    ASSERT_EQ(parser.getErrors().size(), 1u);
    EXPECT_EQ(parser.getErrors().begin()->first, sub.getFull());
    EXPECT_EQ(log.lines, std::vector<std::string>{"Stylesheet error: " + sub.getFull() +
                                                  ":3 - PARSER ERROR at line 3: Expecting sequence"});
}

TEST_F(StyleFiles, ItemsOfOneContainerAreTwoImports)
{
    Testing::ContainerTable table;
    // Both sheets lie in one file on disk. The url names the item after a "<", and the whole
    // string, item included, is what tells imports apart.
    table.items = {{"A", 1, 1, "A { a: 1; }"}, {"B", 2, 1, "B { b: 2; }"}};
    const std::string bytes = Testing::ContainerBuilder().table(table).bytes();
    const std::string container = write("styles.zqc", bytes).getFull();
    const FND::FileName main =
        write("main.txt", "@import url('" + container + "<A');\n@import url('" + container +
                              "<B');\n@import url('" + container + "<A');");
    StyleParser2 parser(nullptr);
    ASSERT_TRUE(parser.processFile(main));
    // The third import repeats the first and adds no rule. It is called recursive although nothing
    // is nested, since the check only asks whether the name was imported before.
    ASSERT_EQ(parser.getRules().size(), 2u);
    EXPECT_NE(findProperty(parser.getRules()[1], "b"), nullptr);
    EXPECT_EQ(parser.getImported(), (std::set<std::string>{container + "<A", container + "<B"}));
    EXPECT_EQ(testing::messagesOf(parser),
              (Messages{{3, "PARSER ERROR at line 3: recursive import of stylesheet " + container + "<A"}}));
}

// Claims a size of its own and delivers only its bytes.
class ClaimingStorage : public FND::IStorage {
public:
    // The claimed size is independent of the bytes and may be larger, or -1 for an unknown size.
    // The inherited access mode and state are set here because this class has no open step.
    ClaimingStorage(std::string bytes, int64_t claimed) : m_bytes(std::move(bytes)), m_claimed(claimed)
    {
        m_accessMode = eRead;
        m_state = 1;
    }
    // Hands out no more than what is left, so a reader that asks for the claimed size gets a short
    // count, and then 0 once the bytes are used up.
    size_t read(void* buffer, size_t length) override
    {
        length = std::min(length, m_bytes.size() - m_pos);
        std::copy_n(m_bytes.data() + m_pos, length, static_cast<char*>(buffer));
        m_pos += length;
        return length;
    }
    size_t write(const void*, size_t) override { return 0; }
    // After a seek to the end this is the claimed size, which is what a caller sees when it
    // measures a stream by seeking to its end.
    int64_t getPos64() const override { return m_atEnd ? m_claimed : static_cast<int64_t>(m_pos); }
    // A seek to the end only raises the flag and leaves the read position alone. The next seek in
    // another mode lowers it and takes its offset as counted from the start.
    void seek64(int64_t offset, eSeekMode mode) override
    {
        m_atEnd = mode == eSeekEnd;
        if (!m_atEnd)
            m_pos = static_cast<size_t>(offset);
    }

private:
    std::string m_bytes;
    int64_t m_claimed;
    size_t m_pos = 0;
    bool m_atEnd = false;
};

TEST(StyleParserStream, AStreamIsReadAsFarAsItsBytesGoAndAnUnknownSizeIsRefused)
{
    // The text has 13 bytes while 4096 are claimed. One rule and no messages show that the
    // undelivered rest is not parsed as text.
    ClaimingStorage longer("Bar { a: 1; }", 4096);
    FND::Stream stream(&longer);
    StyleParser2 parser(nullptr);
    EXPECT_TRUE(parser.processStream(stream, "s.txt"));
    EXPECT_EQ(parser.getRules().size(), 1u);
    EXPECT_TRUE(parser.getErrors().empty());

    ClaimingStorage unknown("Bar { a: 1; }", -1);
    FND::Stream unknownStream(&unknown);
    StyleParser2 refused(nullptr);
    // With a size of -1 the parser gives up before reading any rule, although the storage could
    // deliver valid text.
    EXPECT_FALSE(refused.processStream(unknownStream, "s.txt"));
    EXPECT_TRUE(refused.getRules().empty());
}

} // namespace
} // namespace ZQ::WDG
