/*
 * Pins down how UTF-8 strings are compared, searched and matched, with and without regard to case.
 * Characters are compared as whole code points, but positions and lengths go in and come out as
 * bytes. Malformed input must throw instead of giving a result, unless it has been filtered first.
 */
#include "zq/fnd/StringUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ZQ::FND;
using StringUtil::npos;

TEST(StringCompareTest, Wstrcmpc)
{
    const struct {
        const char* a;
        const char* b;
        bool caseSensitive;
        // Exactly -1, 0 or 1, not just a sign. With case, "abc" follows "ABC" because a is 97 and
        // A is 65; a string that is the start of another comes before it.
        int expected;
    } cases[] = {
        {"abc", "ABC", false, 0},
        {"abc", "ABC", true, 1},
        {"ABC", "abc", true, -1},
        {"ab", "abc", true, -1},
        {"abc", "ab", false, 1},
        {"", "", true, 0},
        {"abd", "abc", false, 1},
        {"\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89", false, 0}, // été / ÉTÉ without an en_US locale
        {"\xc3\xa9", "\xc3\x89", true, 1},
        {"\xd0\xb6", "\xd0\x96", false, 0}, // Cyrillic zhe
        {"z", "\xc3\xa9", true, -1},        // code points, not signed bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::wstrcmpc<char>(c.a, c.b, c.caseSensitive), c.expected) << c.a << " / " << c.b;
}

TEST(StringCompareTest, UpperCaseMappingWorksWithoutEnUsLocale)
{
    EXPECT_EQ(DETAIL::toUpperCodePoint(U'a'), U'A');
    EXPECT_EQ(DETAIL::toUpperCodePoint(U'\u00e9'), U'\u00c9');
    EXPECT_EQ(DETAIL::toUpperCodePoint(U'\u03c9'), U'\u03a9');
    EXPECT_EQ(DETAIL::toUpperCodePoint(U'1'), U'1');
    // Characters without an upper case come back unchanged, including this one, which does not fit
    // in 16 bits.
    EXPECT_EQ(DETAIL::toUpperCodePoint(U'\U0001F600'), U'\U0001F600');
}

TEST(StringCompareTest, FindPosOfSubStringNoCase)
{
    const struct {
        const char* text;
        const char* sub;
        unsigned long start;
        // A byte offset into the text: é takes two bytes, so the x after two of them is at 4. An
        // empty search text is found at the start position, but not at the end of the text, where
        // 11 gives npos.
        unsigned long expected;
    } cases[] = {
        {"Hello World", "WORLD", 0, 6},
        {"Hello World", "WORLD", 7, npos},
        {"Hello World", "", 3, 3},
        {"Hello World", "", 11, npos},
        {"Hello World", "o", 11, npos},
        {"Hello World", "o", 99, npos},
        {"Hello World", "O", 5, 7},
        {"Hello World", "worlds", 0, npos},
        {"caf\xc3\xa9 CAF\xc3\x89", "caf\xc3\xa9", 1, 6},
        {"\xc3\xa9\xc3\xa9x", "X", 0, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::findPosOfSubStringNoCase(c.text, c.sub, c.start), c.expected)
            << c.text << " / " << c.sub << " from " << c.start;
}

TEST(StringCompareTest, CountMatchingCharacters)
{
    const struct {
        const char* a;
        const char* b;
        unsigned long start;
        bool caseSensitive;
        // Bytes shared by a from start onwards and b from its beginning. With case, "/Volumes/"
        // and "/volumes/" part after the slash, giving 1; without it all 9 match.
        unsigned long expected;
    } cases[] = {
        {"/Volumes/Disk", "/volumes/", 0, false, 9},
        {"/Volumes/Disk", "/volumes/", 0, true, 1},
        {"/Volumes/Disk", "", 0, true, 0},
        {"/Volumes/Disk", "Disk", 9, true, 4},
        {"/Volumes/Disk", "Disk", 13, true, 0},
        {"abc", "abcdef", 0, true, 3},
        {"\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\xa0", 0, false, 3}, // whole code points, in bytes
        {"\xc3\xa9", "\xc3\xa8", 0, true, 0},                    // same lead byte is no match
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::countMatchingCharacters(c.a, c.b, c.start, c.caseSensitive), c.expected)
            << c.a << " / " << c.b;
}

TEST(StringCompareTest, WalksThrowOnMalformedUtf8)
{
    // Each string starts with a valid a, so the fault is met in the middle of a walk.
    const char* const malformed[] = {
        "a\xc3(",            // lead byte then no continuation
        "a\x80",             // lone continuation
        "a\xe2\x82",         // truncated at the end
        "a\xed\xa0\x80",     // encoded surrogate
        "a\xc0\xaf",         // overlong
        "a\xf4\x90\x80\x80", // beyond U+10FFFF
    };
    for (const char* bad : malformed) {
        SCOPED_TRACE(bad);
        const std::string text(bad);
        // The other string goes on after its a, so the comparison cannot end before it decodes the
        // bad bytes.
        EXPECT_THROW(StringUtil::wstrcmpc<char>(bad, "a\xc3\xa9", true), std::out_of_range);
        EXPECT_THROW(StringUtil::wstrcmpc<char>("a\xc3\xa9", bad, false), std::out_of_range);
        EXPECT_THROW(StringUtil::findPosOfSubStringNoCase(text, "zz", 0), std::out_of_range);
        // Comparing a text with itself must throw too: equal bytes are no reason to skip decoding.
        EXPECT_THROW(StringUtil::countMatchingCharacters(text, text, 0, true), std::out_of_range);
        // Filtered first, the same names walk without trouble.
        const std::string clean = StringUtil::fromUTF_filter<char>(text);
        // Just the a is expected to remain, even from the first string, whose bad lead byte is
        // followed by an ordinary bracket.
        EXPECT_EQ(StringUtil::wstrcmpc<char>(clean.c_str(), "A", false), 0);
        EXPECT_EQ(StringUtil::countMatchingCharacters(clean, clean, 0, true), clean.size());
    }
    try {
        // The byte 0xFF occurs nowhere in valid UTF-8. The exception is caught by hand because its
        // exact text is compared, which EXPECT_THROW does not do.
        StringUtil::wstrcmpc<char>("\xff", "a", true);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Invalid UTF-8 sequence encountered while trying to encode UTF-32 character");
    }
}
