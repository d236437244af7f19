/*
 * Crops texts to pixel widths in each mode and compares the results with tables. The cropper takes
 * its text metrics from two callbacks, and here measure and fit count 10 px per code point, so an
 * expected result can be checked by counting characters. expectTable sets up a cropper for each
 * row and runs it; tests that need the static alias map, a length-limited view or an exception
 * call the cropper directly. In the tables, a width of 80 means eight characters, whatever their
 * byte count.
 */
#include "zq/fnd/StringCropper.h"
#include "zq/fnd/FileName.h"

#include "support/FixtureTree.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ZQ::FND;

namespace {

bool isContinuation(char c)
{
    // Continuation bytes have the form 10xxxxxx, so the top two bits decide: 0xBC & 0xC0 is 0x80,
    // while the lead byte 0xC3 gives 0xC0.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// 10 px per code point.
int measure(const char* text)
{
    // Adds width at the first byte of a character only: "Grüße" has seven bytes but measures 50.
    int width = 0;
    for (const char* p = text; *p; ++p)
        width += isContinuation(*p) ? 0 : 10;
    return width;
}

// The byte offset after the whole characters that fit in the width.
int fit(const char* text, int width)
{
    // Rounds down, so 55 px hold five characters, and a negative width holds none.
    int characters = width < 0 ? 0 : width / 10;
    const char* p = text;
    while (*p && characters > 0) {
        ++p;
        // Steps over the rest of the character, so the offset does not land inside a multi-byte
        // sequence and a cut there stays valid UTF-8.
        while (*p && isContinuation(*p))
            ++p;
        --characters;
    }
    return static_cast<int>(p - text);
}

struct Case {
    const char* text;
    int width;
    const char* crop;
    const char* expected;
};

// Uses a fresh cropper per row, so settings do not carry over. The failure message names mode,
// text and width because the rows have no names.
void expectTable(uint32_t mode, std::initializer_list<Case> cases,
                 const StringCropper::Abbreviations& abbreviations = {})
{
    for (const Case& c : cases) {
        StringCropper cropper;
        cropper.setCropping(mode, c.crop, abbreviations);
        EXPECT_EQ(cropper.cropString(c.text, c.width, measure, fit), c.expected)
            << "mode " << mode << ": '" << c.text << "' in " << c.width;
    }
}

} // namespace

TEST(StringCropper, UnchangedModes)
{
    // Without setCropping the text comes back whole although it measures 110 and only 10 are
    // allowed; mode 12 behaves the same way.
    StringCropper cropper;
    EXPECT_EQ(cropper.cropString("Hello World", 10, measure, fit), "Hello World");
    expectTable(12, {{"Hello World", 10, "...", "Hello World"}});
}

TEST(StringCropper, Append)
{
    // The crop text is paid for first: at 80 the "..." takes 30 and leaves 50, which is "Hello".
    // At 30 nothing is left for the text, so only the dots remain. At 90 "Grüße ..." keeps six
    // characters, counted by code point.
    expectTable(StringCropper::eAppend, {
                                            {"Hello World", 200, "...", "Hello World"},
                                            {"Hello World", 80, "...", "Hello..."},
                                            {"Hello World", 55, "", "Hello"}, // no crop text: a plain cut
                                            {"Hello World", 50, "......", "Hello"}, // crop text wider than w
                                            {"Hello World", 30, "...", "..."},
                                            {"Grüße aus Köln", 90, "...", "Grüße ..."},
                                        });
}

TEST(StringCropper, Prepend)
{
    // Mirrors the append case from the other end: at 70 the "…" takes 10 and the last six
    // characters, "s Köln", fill the rest.
    expectTable(StringCropper::ePrepend,
                {
                    {"Hello World", 110, "...", "Hello World"},
                    {"Hello World", 80, "...", "...World"},
                    {"Hello World", 50, "......", "World"}, // the end that fits, no crop
                    {"Grüße aus Köln", 70, "…", "…s Köln"},
                });
}

TEST(StringCropper, FileName)
{
    // The first and last components stay, and others are added whole while they fit. At 200
    // "Root:…:report.txt" measures 170, and adding "Documents:" would make 270, so that component
    // first appears at 280. For "A:b:c:d:e:f" the steps are 50, 70 and 90; one more would need
    // 110, which is over both 100 and 105.
    expectTable(StringCropper::eFileName,
                {
                    {"Root:Users:me:Documents:report.txt", 350, "…", "Root:Users:me:Documents:report.txt"},
                    {"Root:Users:me:Documents:report.txt", 200, "…", "Root:…:report.txt"},
                    {"Root:Users:me:Documents:report.txt", 280, "…", "Root:…:Documents:report.txt"},
                    {"A:b:c:d:e:f", 100, "…", "A:b:…:e:f"},     // one from the end, then one from the start
                    {"A:b:c:d:e:f", 105, "…", "A:b:…:e:f"},     // the next addition would be too wide
                    {"Root:Users:me:", 100, "…", "Root:…:me:"}, // a folder keeps its final ':'
                    {"Disk:file.txt", 80, "...", "...e.txt"},   // one ':' only: as prepend
                    {"Disk:", 30, "…", "…k:"},                  // ending in its only ':': as prepend
                    {"Root:a:b", 50, "......", "t:a:b"},        // crop text wider than w: prepend without it
                });
    expectTable(StringCropper::eFileNameNoTrailingColon, {
                                                             {"Root:Users:me:", 100, "…", "Root:…:me"},
                                                             {":", 100, "…", ""},
                                                         });
}

TEST(StringCropper, FolderAliasesMatchWholeComponentsOnly)
{
    // "meadow" begins with "me", which gives a path that shares the alias key as a prefix without
    // being inside that folder.
    TEST::FixtureTree tree;
    tree.makeFolder("me");
    tree.makeFolder("meadow");
    const FileName folder(boost::filesystem::path(tree.path("me")));
    ASSERT_EQ(folder.getMode(), FileName::eDirectory);
    // The alias map is static and shared by the croppers, so it is set up before addAlias puts an
    // entry into it.
    StringCropper::initFileNameAliasMap();
    StringCropper::addAlias(folder);
    std::string key = folder.getVolume() + folder.getPath();
    // The folder's path ends in ':' but the map key does not, so the last character goes before
    // the lookup.
    key.pop_back();
    ASSERT_EQ(StringCropper::s_mapSymbolicFolders[key], "[me]");

    StringCropper aliases;
    // The calls below allow 1000 px, or 100 characters. The expected texts are uncut, so they need
    // a fixture path that fits in that.
    aliases.setCropping(StringCropper::eFileNameAliases, "…", {});
    EXPECT_EQ(aliases.cropString(key + ":notes.txt", 1000, measure, fit), "[me]:notes.txt");
    EXPECT_EQ(aliases.cropString(key + ":", 1000, measure, fit), "[me]:");
    // After the key comes 'a' and not ':', so this is another folder and the path stays as it is.
    EXPECT_EQ(aliases.cropString(key + "adow:notes.txt", 1000, measure, fit), key + "adow:notes.txt");
    StringCropper noColon;
    noColon.setCropping(StringCropper::eFileNameAliasesNoTrailingColon, "…", {});
    EXPECT_EQ(noColon.cropString(key + ":", 1000, measure, fit), "[me]");

    // A folder without a ':' in its key gets no alias.
    const size_t before = StringCropper::s_mapSymbolicFolders.size();
    StringCropper::addAlias(FileName(std::string("Loose:")));
    EXPECT_EQ(StringCropper::s_mapSymbolicFolders.size(), before);
}

TEST(StringCropper, Shrink)
{
    // Steps are applied in turn until the text fits, each one completely. "Bookkeeper queue" is
    // 150 without its blank, 120 with runs reduced to one letter, and 80 once both "ue" are gone.
    // "Information" loses its four later vowels and ends at 70, although dropping three would have
    // reached 80. "Rhythm" has no such vowels, so it is simply cut.
    expectTable(StringCropper::eShrink,
                {
                    {"Hello World", 0, "", ""},
                    {"Hello World", 100, "", "HelloWorld"},
                    {"Hello, World!", 110, "", "HelloWorld"},
                    {"Bookkeeper queue", 110, "", "Bokeperq"}, // runs, then every "ue"
                    {"Information", 80, "", "Infrmtn"},        // vowels after the first
                    {"Rhythm", 30, "", "Rhy"},
                });
}

TEST(StringCropper, ShrinkToInitials)
{
    // Joins the words with capital initials, so "my new song" needs 90. At 80 the vowels after
    // each initial go, which gives 70. Narrower still, words are shortened separately, so the
    // second one keeps its initial: "AlB" and not "Alp". A negative width acts like zero.
    expectTable(StringCropper::eShrink2, {
                                             {"my new song", 90, "", "MyNewSong"},
                                             {"my new song", 80, "", "MyNwSng"},
                                             {"wonderful boundless 2nd", 120, "", "WndrBndl2nd"},
                                             {"alpha beta", 30, "", "AlB"},
                                             {"alpha beta", -5, "", ""},
                                         });
}

TEST(StringCropper, AbbreviationsThenShrink)
{
    // The empty key has to be passed over: it would match at any position, yet no expected text
    // contains an "X".
    const StringCropper::Abbreviations abbreviations{{"", "X"}, {"Volume", "Vol"}, {"and", "&"}};
    expectTable(StringCropper::eShrink3,
                {
                    {"Master Volume", 100, "", "Master Vol"},
                    {"master VOLUME", 100, "", "master Vol"}, // keys match without regard to case
                    {"rock and roll and blues", 190, "", "rock & roll & blues"}, // every occurrence in turn
                    {"my new song", 90, "", "MyNewSong"}, // nothing to abbreviate: mode 8
                },
                abbreviations);
}

TEST(StringCropper, Middle)
{
    // At 90 the "…" takes 10 and the remaining eight characters are split four and four.
    expectTable(StringCropper::eMiddle, {
                                            {"abcdefghijklmnop", 160, "…", "abcdefghijklmnop"},
                                            {"abcdefghijklmnop", 90, "…", "abcd…mnop"},
                                            {"abcdefghijklmnop", 50, "......", "abcde"}, // crop wider: mode 1
                                        });
}

TEST(StringCropper, BalancedMiddle)
{
    // At 100 the dots take 30, and of the seven characters left the odd one goes to the end: three
    // in front, four behind.
    expectTable(StringCropper::eMiddle2, {
                                             {"abcdefghijklmnop", 160, "...", "abcdefghijklmnop"},
                                             {"abcdefghijklmnop", 100, "...", "abc...mnop"},
                                             // Narrow: the crop text shrinks before the last characters go.
                                             {"abcdefghijklmnop", 20, "...", "ap"},
                                             {"abcdefghijklmnop", 0, "...", ""},
                                         });
}

TEST(StringCropper, ReadsOnlyTheViewsBytes)
{
    const char text[] = "Hello World";
    StringCropper cropper;
    cropper.setCropping(StringCropper::eAppend, "...", {});
    // The view stops after "Hello", which measures 50 and fits in 60. Reading on to the array's
    // NUL would measure 110 and give "Hel...".
    EXPECT_EQ(cropper.cropString(CharSequence<char>(text, 5), 60, measure, fit), "Hello");
}

TEST(StringCropper, MalformedTextAndMissingMeasuresRaise)
{
    StringCropper cropper;
    cropper.setCropping(StringCropper::eAppend, "...", {});
    // 0xFF cannot occur in UTF-8. It still counts as one character in measure, so the text is 90
    // wide and has to be cropped. The literal is split because 'd', 'e' and 'f' would otherwise
    // join the hex escape.
    EXPECT_THROW(cropper.cropString("abc\xFF"
                                    "defgh",
                                    60, measure, fit),
                 std::out_of_range);
    // A default-constructed Measure holds no function, and calling it raises instead of returning
    // a width.
    EXPECT_THROW(cropper.cropString("Hello World", 60, StringCropper::Measure(), fit),
                 std::bad_function_call);
}
