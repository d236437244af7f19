/*
 * Builds container files in a temporary folder and reads them back through FileStream,
 * FileContainerStorage and FileManager. ContainerBuilder produces the bytes, and the fixture
 * writes them, cut into several part files if asked, and returns the file name to which a subpath
 * such as "<Logo" or "<<7>" is appended. Most tests compare the bytes of an item with what went
 * in; others check parsed offsets, part names and meta headers. One group damages single fields
 * and expects the item to stay closed or to be read by a defined fallback, and the last test
 * updates headers in place.
 */
#include "zq/fnd/FileContainer.h"
#include "support/TempFolder.h"
#include "zq/fnd/FileContainerItemStorage.h"
#include "zq/fnd/FileContainerStorage.h"
#include "zq/fnd/FileManager.h"
#include "zq/fnd/FileStream.h"
#include "zq/fnd/FileTypeManager.h"
#include "zq/testing/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using ZQ::FND::FileContainer;
using ZQ::FND::FileContainerStorage;
using ZQ::FND::FileName;
using ZQ::FND::IStorage;
using ZQ::FND::Testing::TempFolder;
using ZQ::Testing::ContainerBuilder;
using ZQ::Testing::ContainerItem;
using ZQ::Testing::ContainerTable;
using Info = ZQ::FND::FileContainerParser::tContentParseInfo;

namespace {

// Stands for no particular version in lookups; the highest one present is then chosen.
constexpr unsigned kAny = FileContainerStorage::kAnyVersion;

// The first flag selects the wide table layout and the second adds an id map. Each item gives its
// name, id, version and content.
const ContainerTable kTwoItems{false, false, {{"Logo", 7, 1, "logo bytes"}, {"Text", 3, 2, "hello"}}};
// "Logo" is placed second on purpose: its index 1 differs from 0, so a map entry pointing at the
// wrong item can be noticed.
const ContainerTable kMapped{false, true, {{"Other", 1, 1, "other"}, {"Logo", 7, 1, "logo bytes"}}};

std::string contentOf(const std::string& posix)
{
    // A file that can't be opened gives an empty string, the same as an empty file.
    std::ifstream in(posix, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileContainerTest : public ::testing::Test {
protected:
    // Writes the container (cut into parts when sizes are given) and returns its colon-form name.
    std::string write(const std::string& bytes, const std::vector<size_t>& partSizes = {},
                      const std::string& fileName = "pack.ctr")
    {
        // Calls without a file name write to the same pack.ctr again. A test that needs two
        // containers side by side has to pass another name.
        ContainerBuilder::writeParts(folder.posix(fileName), bytes, partSizes);
        return FileName(boost::filesystem::path(folder.posix(fileName))).getFull();
    }

    // The item's bytes read through a file stream, or nothing when it does not open.
    static std::optional<std::string> readItem(const std::string& nameText)
    {
        ZQ::FND::FileStream stream;
        if (!stream.open(FileName(nameText), IStorage::eRead, IStorage::eNoLock)) {
            EXPECT_EQ(stream.getItemStorage(), nullptr);
            return std::nullopt;
        }
        IStorage* item = stream.getItemStorage();
        std::string bytes;
        // The buffer is smaller than most items here, so "logo bytes" takes reads of 7 and 3 bytes
        // before the final 0. This also checks that the read position moves on.
        char buffer[7];
        for (size_t count; (count = item->read(buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, count);
        // Every item that opens also has its size compared with what FileManager reports for the
        // same name.
        EXPECT_EQ(bytes.size(), ZQ::FND::FileManager::getFileSize(FileName(nameText))) << nameText;
        return bytes;
    }

    TempFolder folder;
};

} // namespace

TEST_F(FileContainerTest, RecognisesContainerFiles)
{
    const ContainerBuilder tocFirst = ContainerBuilder().table(kTwoItems);
    const std::string valid = tocFirst.bytes();
    std::vector<FileContainer::tMetaHeader> headers;
    // A table alone is enough for a container; the name and part headers are optional, so the
    // header list stays empty here.
    EXPECT_TRUE(FileContainer::isContainerFile(FileName(write(valid)), &headers))
        << "a table without meta header";
    EXPECT_TRUE(headers.empty());

    const std::string withMeta =
        ContainerBuilder().nameHeader("Pack", "abc").partHeader(1).table(kTwoItems).bytes();
    EXPECT_TRUE(FileContainer::isContainerFile(FileName(write(withMeta)), &headers));
    EXPECT_EQ(headers.size(), 2u);

    struct Broken {
        const char* what;
        size_t at;
        char byte;
    };
    for (const Broken& c :
         {Broken{"second field not 0", 0x04, 1}, Broken{"one 0xF0 byte changed", 0x0B, 0x0F},
          Broken{"table marker changed", 0x2A, 'X'}}) {
        // Each case starts from the valid bytes again, so exactly one byte differs.
        std::string bytes = valid;
        bytes[c.at] = c.byte;
        EXPECT_FALSE(FileContainer::isContainerFile(FileName(write(bytes)), nullptr)) << c.what;
    }
    EXPECT_FALSE(FileContainer::isContainerFile(FileName(write("just some text")), nullptr));
    // The "x" is added to the returned file name, not to the content, so the name asked for is
    // pack.ctrx, which was never written.
    EXPECT_FALSE(FileContainer::isContainerFile(FileName(write(valid) + "x"), nullptr)) << "a missing file";
}

TEST_F(FileContainerTest, FindsItemsByNameAndIdWithAndWithoutMap)
{
    const ContainerBuilder plain = ContainerBuilder().table(kTwoItems);
    const std::string full = write(plain.bytes());
    EXPECT_EQ(readItem(full + "<Logo"), "logo bytes");
    EXPECT_EQ(readItem(full + "<Text"), "hello");
    EXPECT_EQ(readItem(full + "<<7>"), "logo bytes") << "by scan";
    EXPECT_EQ(readItem(full + "<<3>"), "hello");

    FileContainerStorage container;
    ASSERT_TRUE(container.open(FileName(full), IStorage::eRead, false, INT64_MAX));
    Info info;
    ASSERT_TRUE(container.getContentInfoOfItem("Logo", kAny, info));
    // In the narrow layout the header and each entry take 160 bytes, so the first item's data
    // begins 640 bytes after the start of the table.
    EXPECT_EQ(info.dataOffset, plain.tableOffset(0) + 4 * 160) << "two items: header, two entries, end entry";
    EXPECT_EQ(info.size, 10u);
    EXPECT_EQ(info.id, 7u);
    EXPECT_EQ(info.partIndex, 0);

    const ContainerBuilder mapped = ContainerBuilder().nameHeader("Mapped").table(kMapped);
    const std::string mappedFull = write(mapped.bytes(), {}, "mapped.ctr");
    EXPECT_EQ(readItem(mappedFull + "<<7>"), "logo bytes") << "through the id map";
    EXPECT_EQ(readItem(mappedFull + "<<1>"), "other");
    // Id 2 belongs to no item in the map, so the lookup must fail instead of returning a
    // neighbour.
    EXPECT_FALSE(readItem(mappedFull + "<<2>"));

    const ContainerTable wide{true, true, {{"Wide", 1, 1, "wide item"}}};
    const ContainerBuilder wideBuilder = ContainerBuilder().table(wide);
    const std::string wideFull = write(wideBuilder.bytes(), {}, "wide.ctr");
    FileContainerStorage wideContainer;
    ASSERT_TRUE(wideContainer.open(FileName(wideFull), IStorage::eRead, false, INT64_MAX));
    // The unsigned argument selects the lookup by id, unlike the text used above.
    ASSERT_TRUE(wideContainer.getContentInfoOfItem(1u, kAny, info));
    // The wide layout takes 640 bytes each for the header, the entry and the end entry, plus 8 for
    // the id pair: 3 * 640 + 8 = 1928.
    EXPECT_EQ(info.dataOffset, 3 * 640 + 8u) << "an id map of one pair before the entries";
    EXPECT_EQ(readItem(wideFull + "<Wide"), "wide item");
}

TEST_F(FileContainerTest, TheHighestVersionCountsUnlessOneIsAskedFor)
{
    // Version 2 sits in a later table than version 3, so the choice must go by version number and
    // not by position. Asking for version 2 also shows that the second table is searched.
    const ContainerTable versions{false, false, {{"Logo", 7, 1, "old"}, {"Logo", 7, 3, "new"}}};
    const ContainerTable later{false, false, {{"Logo", 7, 2, "two"}}};
    const std::string full = write(ContainerBuilder().table(versions).table(later).bytes());
    EXPECT_EQ(readItem(full + "<Logo"), "new");
    FileContainerStorage container;
    ASSERT_TRUE(container.open(FileName(full), IStorage::eRead, false, INT64_MAX));
    Info info;
    for (unsigned version : {1u, 2u, 3u}) {
        ASSERT_TRUE(container.getContentInfoOfItem("Logo", version, info)) << version;
        EXPECT_EQ(info.version, version);
    }
    EXPECT_FALSE(container.getContentInfoOfItem("Logo", 4u, info));
    ASSERT_TRUE(container.openContentFromSubpath("<<7>", 1u));
    EXPECT_EQ(container.getDeepest()->getItem().version, 1u);
    // The item was opened by id, yet the reported subpath uses its name.
    EXPECT_EQ(container.getCurrentSubpath(), "</\\/\\<Logo");
}

TEST_F(FileContainerTest, SubpathsThatNameNoItemFail)
{
    const std::string full = write(ContainerBuilder().table(kTwoItems).bytes());
    // Each text breaks one rule of the subpath form. 4294967303 is 2^32 + 7, which would wrap to
    // the valid id 7 in 32 bits, and "<< 7>" has a leading space that a lenient number parser
    // would skip. "<logo" shows that names are case-sensitive, and the nested forms descend into
    // an item that is no container.
    for (const char* subpath : {"<Missing", "<<7", "<<>", "<<7x>", "<< 7>", "<<4294967303>", "<Logo<inner",
                                "<<7><inner", "<logo"}) {
        EXPECT_FALSE(readItem(full + subpath)) << subpath;
        EXPECT_FALSE(FileContainer::isContainerFileContent(FileName(full), subpath)) << subpath;
        EXPECT_EQ(ZQ::FND::FileManager::getFileSize(FileName(full + subpath)), 0u) << subpath;
    }
    FileContainerStorage container;
    // A failed subpath must not leave the storage half open, even though the container file itself
    // exists: no part slots remain.
    EXPECT_FALSE(container.open(FileName(full + "<Missing"), IStorage::eRead, false, INT64_MAX));
    EXPECT_FALSE(container.isOpen());
    EXPECT_EQ(container.getSlotCount(), 0);
}

TEST_F(FileContainerTest, AnItemLevelReadsTheTablesOfItsOwnContent)
{
    // A complete container is stored as an item of another one. The item behind it makes the inner
    // content end before the file does, so the inner parser has to respect the item's end.
    const std::string inner = ContainerBuilder().table(kTwoItems).bytes();
    const ContainerTable outer{
        false, false, {{"Inner", 1, 1, inner}, {"After", 2, 1, "after the inner container"}}};
    const ContainerBuilder builder = ContainerBuilder().table(outer);
    FileContainerStorage container;
    ASSERT_TRUE(
        container.open(FileName(write(builder.bytes()) + "<Inner"), IStorage::eRead, false, INT64_MAX));
    ZQ::FND::FileContainerParser* level = container.getChild();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->getAvailableContentTocs()) << "the inner table ends where the item ends";
    ASSERT_EQ(level->getTables().size(), 1u);
    // Offsets of an inner table count from the start of the outer file, so the table begins
    // exactly where the item's data does.
    EXPECT_EQ(level->getTables()[0].offset, builder.dataOffset(0));
    EXPECT_EQ(level->getTables()[0].count, 2u);
    Info info;
    EXPECT_FALSE(level->getContentInfoOfItem("Logo", kAny, info)) << "only the root answers lookups";
}

TEST_F(FileContainerTest, APlainFileOpensWholeWithoutSubpath)
{
    const std::string full = write("plain bytes, no container", {}, "plain.txt");
    FileContainerStorage container;
    ASSERT_TRUE(container.open(FileName(full), IStorage::eRead, false, INT64_MAX));
    EXPECT_EQ(container.getSizeAtOpen(), 25);
    char out[32] = {};
    // More bytes are requested than the file holds, so the read stops at its 25 bytes.
    EXPECT_EQ(container.read64(out, sizeof out), 25u);
    EXPECT_EQ(std::string(out, 25), "plain bytes, no container");
    // A subpath needs a container, so the same file that opened whole is refused here.
    EXPECT_FALSE(container.open(FileName(full + "<item"), IStorage::eRead, false, INT64_MAX));
    EXPECT_FALSE(container.open(FileName(full + "x"), IStorage::eRead, false, INT64_MAX)) << "missing";
}

TEST_F(FileContainerTest, AnItemMayStraddleTwoParts)
{
    // The part header has to announce the number of part files; the cut below then produces the
    // two files.
    const ContainerBuilder builder = ContainerBuilder().partHeader(2).table(kTwoItems);
    const std::string bytes = builder.bytes();
    const size_t cut = builder.dataOffset(0) + 4; // inside "logo bytes"
    const std::string full = write(bytes, {cut});
    EXPECT_EQ(readItem(full + "<Logo"), "logo bytes");
    EXPECT_EQ(readItem(full + "<Text"), "hello") << "entirely in part 1";
    EXPECT_EQ(ZQ::FND::FileManager::getFileSize(FileName(full + "<Logo")), 10u);

    FileContainerStorage container;
    ASSERT_TRUE(container.open(FileName(full), IStorage::eRead, false, INT64_MAX));
    EXPECT_EQ(container.getSlotCount(), 2);
    ZQ::FND::FileContentRange range;
    ASSERT_TRUE(container.getContentRangeOfItem("Logo", kAny, range));
    // The first 4 bytes, "logo", lie in part 0 and the other 6 continue at offset 0 of part 1.
    EXPECT_EQ(range.bytesInPart, 4u);
    EXPECT_EQ(range.nextPartIndex, 1);
    EXPECT_EQ(range.nextPartOffset, 0u);
    ASSERT_TRUE(container.getContentRangeOfItem("Text", kAny, range));
    EXPECT_EQ(range.partIndex, 1);

    // Opening must now fail as a whole, rather than deliver only the 4 bytes left in part 0.
    boost::filesystem::remove(folder.posix("pack.part1"));
    EXPECT_FALSE(readItem(full + "<Logo")) << "the second part is missing";
}

TEST_F(FileContainerTest, AnItemMaySpanThreeParts)
{
    const ContainerBuilder builder = ContainerBuilder().partHeader(3).table(kTwoItems);
    // "logo bytes" as "log", "o by" and "tes" in parts 0, 1 and 2.
    const std::string full = write(builder.bytes(), {builder.dataOffset(0) + 3, 4});
    ZQ::FND::FileStream stream;
    ASSERT_TRUE(stream.open(FileName(full + "<Logo"), IStorage::eRead, IStorage::eNoLock));
    IStorage* item = stream.getItemStorage();
    char buffer[16] = {};
    // One read over both boundaries, then one from inside part 0 to inside part 2.
    ASSERT_EQ(item->read(buffer, sizeof buffer), 10u);
    EXPECT_EQ(std::string(buffer, 10), "logo bytes");
    // From position 2, the six bytes are "g" from part 0, "o by" from part 1 and "t" from part 2.
    item->seek64(2, IStorage::eSeekSet);
    ASSERT_EQ(item->read(buffer, 6), 6u);
    EXPECT_EQ(std::string(buffer, 6), "go byt");
    EXPECT_EQ(readItem(full + "<Text"), "hello") << "entirely in part 2";
}

TEST_F(FileContainerTest, NamesItsParts)
{
    const std::string full = write(ContainerBuilder().table(kTwoItems).bytes());
    FileContainerStorage container;
    EXPECT_EQ(container.getPartName(0), "") << "not open";
    ASSERT_TRUE(container.open(FileName(full), IStorage::eRead, false, INT64_MAX));
    EXPECT_EQ(container.getPartName(0), "pack.ctr");
    // A negative index gives the root file's own name, as index 0 does.
    EXPECT_EQ(container.getPartName(-1), "pack.ctr");
    EXPECT_EQ(container.getPartName(2), "pack.part2");
    // Only the name is changed here; no such files exist. Part names replace the extension, so
    // "pack.ctr" becomes "pack.part1", while a name without one gets the part suffix appended.
    container.setRootFilePath("Disk:a:pack.ctr");
    EXPECT_EQ(container.getPartFilePath(1), "Disk:a:pack.part1");
    container.setRootFilePath("Disk:a:noext");
    EXPECT_EQ(container.getPartName(0), "noext");
    EXPECT_EQ(container.getPartFilePath(3), "Disk:a:noext.part3");
    container.setRootFilePath("pack.ctr");
    EXPECT_EQ(container.getPartFilePath(0), "pack.ctr") << "a text without a folder keeps its name";
    EXPECT_EQ(container.getPartFilePath(1), "pack.part1");
}

TEST_F(FileContainerTest, ReadsTheMetaHeaders)
{
    // The header of type 9 stands between the two known ones, so the value 0xABCD is reached only
    // if the parser steps over the unknown header by its length.
    const std::string full = write(ContainerBuilder()
                                       .nameHeader("Skin Pack", "data")
                                       .metaHeader(9, "x")
                                       .partHeader(1, 0xABCD)
                                       .table(kTwoItems)
                                       .bytes());
    FileContainerStorage container;
    ASSERT_TRUE(container.open(FileName(full), IStorage::eRead, false, INT64_MAX));
    ASSERT_TRUE(container.queryMetaHeaders());
    EXPECT_EQ(container.getContainerName(), "Skin Pack");
    EXPECT_EQ(container.getPartHeaderValue(), 0xABCDu);
    EXPECT_EQ(container.getHeaderFlags(), 7u);
    EXPECT_EQ(container.getMetaHeaders().size(), 2u) << "headers of other types are skipped";
    EXPECT_EQ(readItem(full + "<Text"), "hello");
}

TEST_F(FileContainerTest, FileManagerAndTypesSeeContainerItems)
{
    const std::string full = write(ContainerBuilder().table(kTwoItems).bytes(), {}, "pack.png");
    FileName item(full + "<Logo");
    EXPECT_EQ(ZQ::FND::FileManager::getFileSize(item), 10u);
    // The type is cleared so that determineType has to work it out. It follows the extension of
    // the container file, here png, although the content is a container and the item name has no
    // extension.
    item.setType(nullptr);
    EXPECT_TRUE(ZQ::FND::FileTypeManager::determineType(item));
    EXPECT_EQ(item.getType(), ZQ::FND::FileTypeManager::getUniqueTypeForExtension("png"));
    EXPECT_TRUE(ZQ::FND::FileManager::createFile(item)) << "an existing item counts as created";
    FileName missing(full + "<Missing");
    missing.setType(nullptr);
    EXPECT_TRUE(ZQ::FND::FileTypeManager::determineType(missing)) << "a missing item still gets its type";
}

TEST_F(FileContainerTest, MalformedContainersFailPromptly)
{
    // Each case changes one field of one valid container.
    using Mutate = std::function<void(std::string&, const ContainerBuilder&)>;
    struct Case {
        const char* what;
        // The builder is kept with the case because it knows the field offsets that the mutation
        // needs.
        ContainerBuilder builder;
        Mutate mutate;
        const char* subpath;
        std::optional<std::string> expected; // nothing: the item does not open
    };
    const ContainerBuilder plain = ContainerBuilder().table(kTwoItems);
    const ContainerBuilder mapped = ContainerBuilder().table(kMapped);
    const ContainerBuilder meta =
        ContainerBuilder().nameHeader("Pack", "data").partHeader(1).table(kTwoItems);
    const auto u32 = [](size_t at, uint32_t value) {
        // The returned lambda copies its offset and value, since it runs long after this call has
        // ended.
        return [=](std::string& b, const ContainerBuilder&) { ContainerBuilder::putU32(b, at, value); };
    };
    // The items hold 10 + 5 = 15 bytes and the file ends with them, so a data length of 16 is
    // already one byte too long.
    const size_t dataLengthField = plain.tableOffset(0) + ContainerBuilder::kTocDataLength;
    const size_t countField = plain.tableOffset(0) + ContainerBuilder::kTocCount;
    // An item ends where the next entry starts, and entry 2 is the end entry. "Text" occupies 10
    // to 15, so an end of 5 lies before its start and an end of 1000 lies beyond the data.
    const std::vector<Case> cases = {
        {"data length past the end", plain,
         [&](std::string& b, const ContainerBuilder&) { ContainerBuilder::putU64(b, dataLengthField, 16); },
         "<Logo", std::nullopt},
        {"huge data length", plain,
         [&](std::string& b, const ContainerBuilder&) {
             ContainerBuilder::putU64(b, dataLengthField, ~uint64_t(0));
         },
         "<Logo", std::nullopt},
        {"\"negative\" data length", plain,
         [&](std::string& b, const ContainerBuilder&) {
             ContainerBuilder::putU64(b, dataLengthField, uint64_t(1) << 63);
         },
         "<Logo", std::nullopt},
        {"huge item count", plain, u32(countField, 0xFFFFFFFF), "<Logo", std::nullopt},
        {"huge item count with id map", plain,
         [&](std::string& b, const ContainerBuilder&) {
             // One 64-bit write covers two neighbouring fields: the low half sets the item count
             // and the high half switches on the id map.
             ContainerBuilder::putU64(b, countField, (uint64_t(1) << 32) | 0x0FFFFFFF);
         },
         "<<7>", std::nullopt},
        {"end before start", plain, u32(plain.entryOffset(0, 2), 5), "<Text", std::nullopt},
        {"end past the data", plain, u32(plain.entryOffset(0, 2), 1000), "<Text", std::nullopt},
        {"start past the data before a zero start", plain,
         [&](std::string& b, const ContainerBuilder& c) {
             // With a zero start following, the size is data length - 2 x start. For a start of
             // 2^63 the product wraps to 0 and gives a plausible 15, so the start itself has to be
             // checked against the data.
             ContainerBuilder::putU64(b, c.entryOffset(0, 1), uint64_t(1) << 63);
             ContainerBuilder::putU64(b, c.entryOffset(0, 2), 0);
         },
         "<Text", std::nullopt},
        {"a following zero start keeps data length - 2 x start", plain,
         [&](std::string& b, const ContainerBuilder& c) {
             // The start is 2 and the next start is 0, so the size is 15 - 2 x 2 = 11. Reading 11
             // bytes from position 2 runs on into "Text" and gives "go byteshel".
             ContainerBuilder::putU64(b, c.entryOffset(0, 0), 2);
             ContainerBuilder::putU64(b, c.entryOffset(0, 1), 0);
         },
         "<Logo", "go byteshel"},
        {"map index past the items", mapped, u32(mapped.mapOffset(0) + 8, 5), "<<7>", "logo bytes"},
        {"map entry with another id", mapped, u32(mapped.mapOffset(0) + 8, 0), "<<7>", "logo bytes"},
        {"huge meta data length", meta,
         u32(meta.metaOffset(0) + ContainerBuilder::kMetaDataLength, 0xFFFFFFFF), "<Logo", std::nullopt},
        {"huge part count", meta, u32(meta.metaOffset(1) + ContainerBuilder::kMetaPartCount, 0xFFFFFFFF),
         "<Logo", std::nullopt},
        {"part count above the cap", meta, u32(meta.metaOffset(1) + ContainerBuilder::kMetaPartCount, 1001),
         "<Logo", std::nullopt},
        {"part count 0 is one part", meta, u32(meta.metaOffset(1) + ContainerBuilder::kMetaPartCount, 0),
         "<Logo", "logo bytes"},
        {"unterminated item name", plain,
         [&](std::string& b, const ContainerBuilder& c) {
             // Characters take two bytes each, and the low byte of every one in the field is set,
             // leaving no terminator. Reading the name must stop at the end of the field.
             for (size_t i = 0; i < 64; ++i)
                 b[c.entryOffset(0, 0) + ContainerBuilder::kEntryName + 2 * i] = 'A';
         },
         "<AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "logo bytes"},
        {"unterminated container name", meta,
         [&](std::string& b, const ContainerBuilder& c) {
             for (size_t i = 0; i < 33; ++i)
                 b[c.metaOffset(0) + ContainerBuilder::kMetaName + 2 * i] = 'N';
         },
         "<Logo", "logo bytes"},
    };
    for (const Case& c : cases) {
        // Every case starts from freshly built bytes and overwrites the same file, so changes
        // don't add up.
        std::string bytes = c.builder.bytes();
        c.mutate(bytes, c.builder);
        const std::string full = write(bytes);
        EXPECT_EQ(readItem(full + c.subpath), c.expected) << c.what;
    }

    // The unterminated container name stops at its field's end.
    std::string bytes = meta.bytes();
    for (size_t i = 0; i < 33; ++i)
        bytes[meta.metaOffset(0) + ContainerBuilder::kMetaName + 2 * i] = 'N';
    FileContainerStorage container;
    ASSERT_TRUE(container.open(FileName(write(bytes)), IStorage::eRead, false, INT64_MAX));
    container.queryMetaHeaders();
    EXPECT_EQ(container.getContainerName(), std::string(33, 'N'));
}

TEST_F(FileContainerTest, UpdatesTheMetaHeadersOfAContainerOpenedForWriting)
{
    const std::string full =
        write(ContainerBuilder().nameHeader("Old", "data").partHeader(1, 4).table(kTwoItems).bytes());
    {
        // The block closes the writer before the file is opened again for reading, so the checks
        // below see what was really stored.
        FileContainerStorage container;
        ASSERT_TRUE(container.open(FileName(full), IStorage::eReadWrite, false, INT64_MAX));
        EXPECT_TRUE(container.updateMetadata(9, "Renamed"));
        // The name field holds 33 characters, so this text would leave no room for a terminator.
        // The refusal must also keep the name set just before, as the check for "Renamed" shows.
        EXPECT_FALSE(container.updateMetadata(9, std::string(33, 'x'))) << "longer than the name field";
    }
    FileContainerStorage container;
    ASSERT_TRUE(container.open(FileName(full), IStorage::eRead, false, INT64_MAX));
    ASSERT_TRUE(container.queryMetaHeaders());
    EXPECT_EQ(container.getContainerName(), "Renamed");
    EXPECT_EQ(container.getPartHeaderValue(), 9u);
    EXPECT_EQ(readItem(full + "<Logo"), "logo bytes");

    // Without a part header there is no room for one before the table: nothing is overwritten.
    const std::string noPartHeader = ContainerBuilder().nameHeader("Old").table(kTwoItems).bytes();
    const std::string other = write(noPartHeader, {}, "other.ctr");
    FileContainerStorage writer;
    // Opening for writing already fails here, and the comparison below shows that the file kept
    // every byte.
    EXPECT_FALSE(writer.open(FileName(other), IStorage::eReadWrite, false, INT64_MAX));
    EXPECT_EQ(contentOf(folder.posix("other.ctr")), noPartHeader);
}
