/*
 * Runs tables of inputs through the UTF-8 and UTF-16 conversions, the ASCII helpers, the number
 * parser and the nullable string. One UTF-8 table serves several routes: an input is filtered by
 * two functions, widened to two 16-bit types, and the expected UTF-16 is narrowed again, so the
 * routes have to agree on which bytes are dropped. A second table starts from UTF-16 to cover
 * broken surrogates. The later tests pin what the callers get for null, empty, non-ASCII and
 * out-of-range arguments.
 */
#include "zq/fnd/PlatformString.h"
#include "zq/fnd/StringUtil.h"

#include <gtest/gtest.h>

using namespace ZQ::FND;

namespace {

struct Utf8Case {
    const char* name;
    // A std::string built with a length keeps a NUL inside the text, where a const char* would end
    // at it.
    std::string input;
    std::string filtered; // UTF-8 after dropping what does not decode
    std::u16string utf16; // the same text as UTF-16
};

// Literals are split before a 'b' because a hex escape swallows the hex digits after it: "\x80b"
// would be one number, not a byte and a letter. A broken sequence costs its lead byte and the byte
// that broke it, so 41 C3 28 42 loses C3 and '(' and leaves "AB".
const Utf8Case kUtf8Cases[] = {
    {"ascii", "abc", "abc", u"abc"},
    {"empty", "", "", u""},
    {"two-byte", "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9", u"\u00e9t\u00e9"},
    {"four-byte", "\xf0\x9f\x98\x80!", "\xf0\x9f\x98\x80!", u"\U0001F600!"},
    {"embedded NUL kept", std::string("a\0b", 3), std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    {"lead then non-continuation drops both", "\x41\xc3\x28\x42", "AB", u"AB"},
    {"lone continuation",
     "a\x80"
     "b",
     "ab", u"ab"},
    {"truncated two-byte at end", "ab\xc3", "ab", u"ab"},
    {"truncated three-byte at end", "ab\xe2\x82", "ab", u"ab"},
    {"truncated four-byte at end", "ab\xf0\x9f\x98", "ab", u"ab"},
    {"encoded high surrogate",
     "a\xed\xa0\x80"
     "b",
     "ab", u"ab"},
    {"encoded low surrogate",
     "a\xed\xbf\xbf"
     "b",
     "ab", u"ab"},
    {"overlong slash",
     "a\xc0\xaf"
     "b",
     "ab", u"ab"},
    {"overlong three-byte",
     "a\xe0\x80\xaf"
     "b",
     "ab", u"ab"},
    {"beyond U+10FFFF",
     "a\xf4\x90\x80\x80"
     "b",
     "ab", u"ab"},
    {"invalid bytes FE FF",
     "a\xfe\xff"
     "b",
     "ab", u"ab"},
};

} // namespace

TEST(StringConversionTest, Utf8CasesFilterAndConvert)
{
    for (const auto& c : kUtf8Cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StringUtil::fromUTF_filter<char>(c.input), c.filtered);
        EXPECT_EQ(StringUtil::filterUTF8(CharSequence<char>(c.input)), c.filtered);

        const auto units = utf_to_utf_chseqref<char16_t, char>(c.input);
        EXPECT_EQ(std::u16string(units.data(), units.length()), c.utf16);
        // unsigned short is a type of its own, distinct from char16_t, so this covers another
        // instantiation. Its units are compared one by one because they do not form a
        // std::u16string.
        const auto shorts = utf_to_utf_chseqref<unsigned short, char>(c.input);
        // Has to be fatal: with a longer result the loop below would index past the end of the
        // expected text.
        ASSERT_EQ(shorts.length(), c.utf16.size());
        for (std::size_t i = 0; i < shorts.length(); ++i)
            EXPECT_EQ(shorts.data()[i], c.utf16[i]);

        // Back from UTF-16 gives the filtered UTF-8.
        EXPECT_EQ(StringUtil::fromUTF_filter<char16_t>(c.utf16), c.filtered);
    }
}

TEST(StringConversionTest, Utf16CasesDropUnpairedSurrogates)
{
    // The unit after an unpaired high surrogate goes with it, so D800 0062 yields nothing. The
    // valid pair decodes as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes four UTF-8
    // bytes.
    const struct {
        const char* name;
        std::u16string input;
        std::string utf8;
    } cases[] = {
        {"lone low surrogate", {0x61, 0xDC00, 0x62}, "ab"},
        {"high surrogate then non-low drops both", {0x61, 0xD800, 0x62}, "a"},
        {"high surrogate at end", {0x61, 0xD800}, "a"},
        {"pair", {0xD83D, 0xDE00}, "\xf0\x9f\x98\x80"},
        {"BMP", {0x20AC}, "\xe2\x82\xac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StringUtil::fromUTF<char16_t>(c.input.data(), c.input.size()), c.utf8);
        EXPECT_EQ(StringUtil::fromUTF_filter<char16_t>(c.input), c.utf8);
    }
    // A null pointer is acceptable when the length is zero.
    EXPECT_EQ(StringUtil::fromUTF<char16_t>(nullptr, 0), "");
}

TEST(StringConversionTest, AsciiHelpers)
{
    // toAscii is all or nothing: one NUL or one byte above 0x7F empties the result.
    // appendCharASCII instead skips just the unsuitable character and leaves the string as it was.
    EXPECT_EQ(StringUtil::toAscii("abc"), "abc");
    EXPECT_EQ(StringUtil::toAscii("ab\xc3\xa7"), "");
    EXPECT_EQ(StringUtil::toAscii(std::string("a\0b", 3)), "");

    std::string s = "x";
    StringUtil::appendCharASCII(s, static_cast<char>(0xE9));
    StringUtil::appendCharASCII(s, '\0');
    StringUtil::appendCharASCII(s, 'y');
    EXPECT_EQ(s, "xy");

    // A count beyond the length clears the text: 99 acts like 5 on "hello".
    for (const auto& [n, expected] :
         {std::pair<unsigned long, const char*>{0, "hello"}, {2, "llo"}, {5, ""}, {99, ""}}) {
        std::string text = "hello";
        StringUtil::removeFirst(text, n);
        EXPECT_EQ(text, expected) << n;
    }
}

TEST(StringConversionTest, LexicalCastHelper)
{
    const unsigned long npos = StringUtil::npos;
    // On success the end is the index just past the last digit, counted from the start of the text
    // and not from the start offset: "id=17;" read from 3 ends at 5. Leading blanks are skipped
    // and trailing text is allowed. On failure it is npos, also when the start lies beyond the
    // text. In hex, "1A" is 1 * 16 + 10 = 26.
    const struct {
        const char* text;
        unsigned long start;
        bool hex;
        unsigned int value;
        bool ok;
        unsigned long end;
    } cases[] = {
        {"1A", 0, true, 26, true, 2},
        {"x", 0, false, 0, false, npos},
        {"42", 0, false, 42, true, 2},
        {"  42 rest", 0, false, 42, true, 4},
        {"id=17;", 3, false, 17, true, 5},
        {"ff", 0, false, 0, false, npos},
        {"12", 5, false, 0, false, npos},
        {"", 0, false, 0, false, npos},
        {"4\xc3\xa9", 0, false, 0, false, npos}, // any non-ASCII byte empties the input
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        unsigned int value = 99;
        // Starting from the opposite of the expected result shows that the helper really writes
        // the flag; 12345 does the same for the end.
        bool ok = !c.ok;
        unsigned long end = 12345;
        DETAIL::LexicalCastHelper<unsigned int>(c.text, value, &ok, end, c.start, c.hex);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(end, c.end);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
    unsigned int value = 1;
    unsigned long end = 0;
    // The success flag is optional, so null has to be accepted.
    DETAIL::LexicalCastHelper<unsigned int>("7", value, nullptr, end, 0, false);
    EXPECT_EQ(value, 7u);
}

TEST(StringConversionTest, PlatformStringKeepsNilApartFromEmpty)
{
    PlatformString s;
    EXPECT_TRUE(s.isNil());
    EXPECT_EQ(s.c_str(), nullptr);

    // Null and "" both become nil unless emptyIfNone asks for an empty string. Text with content
    // is held whatever the flag says, after the UTF-8 filter: "a\xc3(b" becomes "ab".
    const struct {
        const char* text;
        bool emptyIfNone;
        bool nil;
        const char* held;
    } cases[] = {
        {nullptr, false, true, ""}, {nullptr, true, false, ""},   {"", false, true, ""},
        {"", true, false, ""},      {"Yes", false, false, "Yes"}, {"a\xc3(b", true, false, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        // Starts each case from a held value, so a createWith that left the old content in place
        // would show up.
        s.createWith("previous", true);
        s.createWith(c.text, c.emptyIfNone);
        EXPECT_EQ(s.isNil(), c.nil);
        EXPECT_EQ(s.str(), c.held);
        if (c.nil)
            EXPECT_EQ(s.c_str(), nullptr);
        else
            EXPECT_STREQ(s.c_str(), c.held);
        // A std::string cannot be built from a null pointer, so the null rows skip this overload.
        if (c.text) {
            s.createWith(std::string(c.text), c.emptyIfNone);
            EXPECT_EQ(s.isNil(), c.nil);
            EXPECT_EQ(s.str(), c.held);
        }
    }

    // The array has no terminating NUL, so the views must be read by length, while c_str() still
    // has to return terminated text.
    const char bytes[] = {'O', 'K', '\xff', '!'};
    const PlatformString fromView(CharSequence<char>(bytes, 2));
    EXPECT_FALSE(fromView.isNil());
    EXPECT_STREQ(fromView.c_str(), "OK");
    EXPECT_EQ(PlatformString(CharSequence<char>(bytes, 4)).str(), "OK!");
    // An empty view gives an empty string and not nil, unlike createWith("", false).
    EXPECT_FALSE(PlatformString(CharSequence<char>()).isNil());
    s.reset();
    EXPECT_TRUE(s.isNil());
}
