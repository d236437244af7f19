/*
 * Compiles a small PO text into MO catalogues with msgfmt, feeds the bytes to GetTextLoader
 * through an in-memory stream and checks which texts can be looked up afterwards. A key without a
 * translation comes back as itself, which is how the tests recognise a refused catalogue. Damaged
 * and shortened copies check that a catalogue loads whole or not at all. The other tests cover
 * language choice, the domain's cache and the shipped catalogues.
 */
#include "zq/fnd/GetTextLoader.h"
#include "zq/fnd/GetTextDomain.h"
#include "zq/fnd/MemoryStorage.h"
#include "zq/fnd/Stream.h"

#include "support/FixtureTree.h"
#include "zq/testing/ChildOutcome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

using namespace ZQ::FND;

namespace {

const char* const kPo = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

msgid "OK"
msgstr "Gut"

msgid "Cancel"
msgstr "Abbrechen"

msgid "File"
msgid_plural "Files"
msgstr[0] "Datei"
msgstr[1] "Dateien"

msgctxt "button"
msgid "Open"
msgstr "Öffnen"
)";

using Bytes = std::vector<unsigned char>;

// An MO file compiled by msgfmt from `po`, in the given byte order.
Bytes compile(const std::string& po, const char* endianness)
{
    TEST::FixtureTree tree;
    tree.write("in.po", po);
    const std::string command = "msgfmt --endianness=" + std::string(endianness) + " -o '" +
                                tree.path("out.mo") + "' '" + tree.path("in.po") + "'";
    EXPECT_TRUE(ZQ::Testing::endedAs(ZQ::Testing::ChildEnd::fromWaitStatus(std::system(command.c_str())),
                                     ZQ::Testing::ChildEnd::exited(0), ""))
        << command;
    std::ifstream in(tree.path("out.mo"), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// msgfmt runs once for this byte order, on the first call, and the tests share the result. It is
// const, so a test that wants damaged bytes has to change a copy.
const Bytes& littleEndianMo()
{
    static const Bytes bytes = compile(kPo, "little");
    return bytes;
}

// The bytes, storage and stream all end with this call, so later lookups depend on what the loader
// itself keeps.
void load(GetTextLoader& loader, Bytes bytes)
{
    MemoryStorage storage;
    storage.init(IStorage::eRead, bytes.data(), bytes.size());
    Stream stream(&storage);
    loader.loadDomain(stream);
}

std::string lookup(const GetTextLoader& loader, const char* key)
{
    auto text = loader.getLoadedText(key);
    return std::string(text.first, text.second);
}

// Writes the low byte first, which fits only the little-endian catalogue: 0x12345678 is stored as
// 78 56 34 12.
void putU32(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace

TEST(GetTextLoader, BothByteOrdersLoadTheSamePairs)
{
    const Bytes big = compile(kPo, "big");
    // The MO magic number 0x950412DE starts with 0x95 only in big-endian order, so this proves
    // that the two rounds below read different layouts.
    ASSERT_EQ(big[0], 0x95);
    for (const Bytes* mo : {&littleEndianMo(), &big}) {
        GetTextLoader loader;
        load(loader, *mo);
        EXPECT_EQ(lookup(loader, "OK"), "Gut");
        EXPECT_EQ(lookup(loader, "Cancel"), "Abbrechen");
        EXPECT_EQ(lookup(loader, "File"), "Datei"); // plural: the singular key, the first form
        EXPECT_EQ(lookup(loader, "Files"), "Files");
        EXPECT_EQ(lookup(loader, "button\x04Open"), "Öffnen"); // context joined by EOT
        EXPECT_EQ(lookup(loader, "Open"), "Open");
        EXPECT_EQ(lookup(loader, ""), ""); // the header entry is skipped
        EXPECT_EQ(lookup(loader, "Retry"), "Retry");
    }
}

TEST(GetTextLoader, DamagedHeadersAndTablesLoadNothing)
{
    const Bytes& original = littleEndianMo();
    // The header holds the offset of the originals table at 12 and of the translations table at
    // 16. A table entry is 8 bytes, length then text offset, so with a table at 28, entry 1 has
    // its length at 36 and its offset at 40.
    auto u32 = [&](size_t offset) {
        return uint32_t(original[offset]) | uint32_t(original[offset + 1]) << 8 |
               uint32_t(original[offset + 2]) << 16 | uint32_t(original[offset + 3]) << 24;
    };
    // Entry 0 is the header; entry 1 is the first real pair.
    const size_t key = u32(12) + 8, translation = u32(16) + 8;
    // Each row overwrites one 32-bit field. 0xFFFFFFFF plus 1 for the closing NUL becomes 0 in 32
    // bits, so a bounds check done in that width would accept the length.
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
    } cases[] = {
        {"magic", 0, 0x12345678u},
        {"revision 1", 4, 1},
        {"no strings", 8, 0},
        {"a garbage count", 8, 0x7FFFFFFFu},
        {"originals table outside", 12, 0xFFFFFFF0u},
        {"translations table outside", 16, 0xFFFFFFFCu},
        {"a key length that wraps when 1 is added", key, 0xFFFFFFFFu},
        {"a key running past the end", key, uint32_t(original.size())},
        {"a key offset outside", key + 4, 0xFFFFFFF0u},
        {"a translation length that wraps", translation, 0xFFFFFFFFu},
        {"a translation offset outside", translation + 4, uint32_t(original.size()) + 1},
    };
    for (const Case& c : cases) {
        Bytes mo = original;
        putU32(mo, c.offset, c.value);
        GetTextLoader loader;
        load(loader, mo);
        // msgfmt sorts the keys, so entry 1 is Cancel and the rows that damage it leave the entry
        // for OK intact. OK must stay untranslated all the same, because one bad entry refuses the
        // whole catalogue.
        EXPECT_EQ(lookup(loader, "OK"), "OK") << c.what;
        EXPECT_EQ(lookup(loader, "Cancel"), "Cancel") << c.what;
    }
}

TEST(GetTextLoader, EveryPrefixLoadsAllOrNothing)
{
    const Bytes& mo = littleEndianMo();
    for (size_t length = 0; length <= mo.size(); ++length) {
        GetTextLoader loader;
        load(loader, Bytes(mo.begin(), mo.begin() + length));
        const bool ok = lookup(loader, "OK") == "Gut";
        const bool cancel = lookup(loader, "Cancel") == "Abbrechen";
        const bool open = lookup(loader, "button\x04Open") == "Öffnen";
        ASSERT_TRUE(ok == cancel && cancel == open) << length;
        // The last byte is the NUL closing the last text. A prefix of size - 1 bytes still has
        // every text complete, so either outcome is accepted there; anything shorter must load
        // nothing.
        if (length + 1 < mo.size()) {
            ASSERT_FALSE(ok) << length; // the last text is cut
        }
    }
}

TEST(GetTextLoader, LanguageCodesOfNames)
{
    const struct {
        const char* name;
        const char* code;
    } cases[] = {{"German", "ENG"}, {"DEU", "DEU"}, {"de_DE", "DEU"}, {"ja_JP", "JPN"}, {"JPN", "JPN"},
                 {"SPA", "SPA"},    {"es", "SPA"},  {"fr_CA", "FRA"}, {"it", "ITA"},    {"pt_BR", "ENG"},
                 {"", "ENG"},       {"x", "ENG"},   {nullptr, "ENG"}};
    for (const auto& c : cases)
        EXPECT_STREQ(getLocaleIdentifier(c.name), c.code) << (c.name ? c.name : "(null)");
}

TEST(GetTextLoader, PreferredLocalisationAmongTheBundlesFolders)
{
    const std::vector<std::string> all{"DEU", "ENG", "FRA", "ITA", "JPN", "SPA"};
    // The user's names are in order of preference. getLocaleIdentifier turns pt_BR into ENG, but
    // here it is passed over so that de can win. ENG is the fallback only if its folder exists;
    // otherwise the result is empty.
    const struct {
        std::vector<std::string> user;
        std::vector<std::string> folders;
        const char* chosen;
    } cases[] = {
        {{"de_DE.UTF-8", "de_DE", "de", "C"}, all, "DEU"},
        {{"ja_JP", "ja", "C"}, all, "JPN"},
        {{"pt_BR", "pt", "de", "C"}, all, "DEU"}, // Portuguese has no folder: the next language
        {{"German", "C"}, all, "ENG"},            // not a language code: only the fallback
        {{"en_GB", "fr", "C"}, all, "ENG"},       // English is a real choice
        {{"C"}, all, "ENG"},
        {{"POSIX", "it_IT"}, all, "ITA"},
        {{"de_DE"}, {"ENG", "FRA"}, "ENG"},
        {{"de_DE"}, {"FRA"}, ""},
        {{"de_DE"}, {}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DETAIL::choosePreferredLocalisation(c.user, c.folders), c.chosen) << c.user.front();
}

TEST(GetTextDomain, CachesPerKeyPointerAndFallsBackToTheKey)
{
    GetTextLoader::s_Locale[0] = '\0';
    GetTextDomain<const char*, std::string> domain("lib");
    load(domain.getLoader(), littleEndianMo());
    // Two arrays have different addresses even with equal text, whereas equal literals may be
    // merged into one. The cache goes by pointer, so each array gets its own entry.
    const char first[] = "OK";
    const char second[] = "OK";
    const std::string& a = domain.get(first);
    const std::string& b = domain.get(second);
    EXPECT_EQ(a, "Gut");
    EXPECT_EQ(b, "Gut");
    EXPECT_NE(&a, &b);
    EXPECT_EQ(&domain.get(first), &a);
    EXPECT_EQ(domain.get("Abort"), "Abort");
}

TEST(GetTextLoader, ShippedLibraryCataloguesTranslateEveryButton)
{
    const struct {
        const char* code;
        const char* cancel;
        const char* retry;
    } cases[] = {{"ENG", "Cancel", "Retry"},      {"DEU", "Abbrechen", "Wiederholen"},
                 {"FRA", "Annuler", "Réessayer"}, {"JPN", "キャンセル", "再試行"},
                 {"ITA", "Annulla", "Riprova"},   {"SPA", "Cancelar", "Reintentar"}};
    for (const auto& c : cases) {
        std::ifstream in(std::string(ZQ_FND_CATALOGUE_DIR) + "/" + c.code + ".lproj/lib.mo",
                         std::ios::binary);
        ASSERT_TRUE(in) << c.code;
        GetTextLoader loader;
        load(loader, Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        EXPECT_EQ(lookup(loader, "Cancel"), c.cancel);
        EXPECT_EQ(lookup(loader, "Retry"), c.retry);
        // Compares addresses, not text: a miss returns the key pointer itself, so a translation
        // spelled like its key, such as the English OK, still counts as loaded.
        for (const char* button : {"OK", "Yes", "No", "Abort", "Ignore"})
            EXPECT_NE(loader.getLoadedText(button).first, button) << c.code << " " << button;
    }
}
