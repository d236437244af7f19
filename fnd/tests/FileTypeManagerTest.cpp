/*
 * Checks the registry that maps extensions and numeric codes to file types and gathers the types
 * in groups. The registry is shared by the whole process: init() fills it, deInit() empties it,
 * and the lookups are static calls between the two. The test that changes it therefore rebuilds it
 * before it ends. The last test lets determineType use the registry to set the type of a FileName.
 */
#include "zq/fnd/FileTypeManager.h"
#include "support/TempFolder.h"
#include "zq/fnd/FileName.h"

#include <gtest/gtest.h>

using ZQ::FND::FileName;
using ZQ::FND::FileTypeDescr;
using ZQ::FND::FileTypeManager;

namespace {

const FileTypeDescr* stdType(FileTypeManager::eStdFileType type)
{
    return FileTypeManager::getStdType(type);
}

// Names of all standard types and groups with their extensions, codes and members.
std::string describeRegistry()
{
    // Flattens the registry into one text, so that two builds can be compared in a single step,
    // including the order of extensions, codes and members. It needs a filled registry, since
    // getStdType gives null after deInit and the result is used unchecked.
    std::string text;
    for (int t = 0; t < FileTypeManager::eStdFileTypeCount; ++t) {
        const FileTypeDescr* type = stdType(static_cast<FileTypeManager::eStdFileType>(t));
        text += type->getName() + "/" + type->getPluralName() + "/" + type->getOwnGroup()->getName();
        for (const std::string& e : type->getExtensions())
            text += " " + e;
        for (auto code : type->getMacCodes())
            text += " " + std::to_string(code.value);
        text += "\n";
    }
    for (int g = 0; g < FileTypeManager::eStdGroupTypeCount; ++g) {
        const auto* group = FileTypeManager::getStdGroup(static_cast<FileTypeManager::eStdGroupType>(g));
        text += group->getName() + "/" + group->getPluralName() + ":";
        for (const FileTypeDescr* member : group->getMembers())
            text += " " + member->getName();
        text += "\n";
    }
    return text;
}

} // namespace

TEST(FileTypeManager, LooksUpExtensionsAndCodes)
{
    FileTypeManager::init();
    // Extensions are given without the dot and match in either case.
    EXPECT_EQ(FileTypeManager::getUniqueTypeForExtension("JPG"), stdType(FileTypeManager::eTypeJPEG));
    EXPECT_EQ(FileTypeManager::getUniqueTypeForExtension("wav"), stdType(FileTypeManager::eTypeWAV));
    EXPECT_EQ(FileTypeManager::getUniqueTypeForExtension("aiff"), stdType(FileTypeManager::eTypeAIFF));
    // Two different answers for "no single type": nullptr for "*", but the Unknown type for an
    // extension that nobody registered. Callers have to handle both.
    EXPECT_EQ(FileTypeManager::getUniqueTypeForExtension("*"), nullptr);
    EXPECT_EQ(FileTypeManager::getUniqueTypeForExtension("nobody"), stdType(FileTypeManager::eTypeUnknown));
    EXPECT_EQ(FileTypeManager::getUniqueTypeForExtension("\xC3("), stdType(FileTypeManager::eTypeUnknown))
        << "malformed UTF-8 matches nothing";
    EXPECT_EQ(FileTypeManager::getUniqueTypeForMacMagic(0x3F3F3F3F), stdType(FileTypeManager::eTypeUnknown));
    EXPECT_EQ(FileTypeManager::getUniqueTypeForMacMagic(0x61506373),
              stdType(FileTypeManager::eTypeDynamicLibrary));
    EXPECT_EQ(FileTypeManager::getUniqueTypeForMacMagic(0x2E574156), stdType(FileTypeManager::eTypeWAV));
    EXPECT_EQ(FileTypeManager::getUniqueTypeForMacMagic(0x12345678), stdType(FileTypeManager::eTypeUnknown));
    EXPECT_EQ(FileTypeManager::getGroupDescrFor(nullptr),
              FileTypeManager::getStdGroup(FileTypeManager::eGroupAllFiles));
    // Types can be added only while a registration is open; outside one the call returns null and
    // adds nothing.
    EXPECT_EQ(FileTypeManager::registerType("X", "Xs", "x", 0x58585858), nullptr)
        << "no registration is open";
}

TEST(FileTypeManager, RegistryRebuildsTheSameAfterDeInit)
{
    FileTypeManager::init();
    const std::string before = describeRegistry();
    EXPECT_TRUE(FileTypeManager::init());
    EXPECT_EQ(describeRegistry(), before) << "a second init registers nothing";

    // A second type claiming an extension makes it ambiguous.
    FileTypeManager::registerExtensionForType("jpg",
                                              const_cast<FileTypeDescr*>(stdType(FileTypeManager::eTypePNG)));
    // With JPEG and PNG both claiming "jpg" neither is unique, so the result is nullptr and not
    // the first claimant.
    EXPECT_EQ(FileTypeManager::getUniqueTypeForExtension("jpg"), nullptr);

    FileTypeManager::deInit();
    // In an emptied registry even the Unknown type is gone, so lookups that otherwise fall back to
    // it return null.
    EXPECT_EQ(stdType(FileTypeManager::eTypeUnknown), nullptr);
    EXPECT_EQ(FileTypeManager::getUniqueTypeForMacMagic(0x3F3F3F3F), nullptr);
    FileTypeManager::init();
    EXPECT_EQ(describeRegistry(), before);
    // The extra claim on "jpg" is gone after the rebuild. The expected pointer is fetched anew, as
    // one kept from before deInit could be stale.
    EXPECT_EQ(FileTypeManager::getUniqueTypeForExtension("jpg"), stdType(FileTypeManager::eTypeJPEG));
}

TEST(FileTypeManager, DetermineType)
{
    ZQ::FND::Testing::TempFolder folder;
    folder.write("dir/x");
    FileName missing("Disk:none:picture.PNG");
    // The result says whether the type changed, not whether one is known: the first call sets PNG
    // and returns true, the second finds PNG already there and returns false. The file need not
    // exist.
    EXPECT_TRUE(FileTypeManager::determineType(missing));
    EXPECT_EQ(missing.getType(), stdType(FileTypeManager::eTypePNG));
    EXPECT_FALSE(FileTypeManager::determineType(missing)) << "unchanged";

    FileName unknown("Disk:none:file.zzz");
    // The lookup would answer Unknown for "zzz", but the name is left with no type at all.
    EXPECT_FALSE(FileTypeManager::determineType(unknown));
    EXPECT_EQ(unknown.getType(), nullptr);

    FileName dir(FileName(folder.path()).getFull() + "dir:");
    const auto* before = dir.getType();
    EXPECT_FALSE(FileTypeManager::determineType(dir)) << "folders are left alone";
    EXPECT_EQ(dir.getType(), before);

    // An alias of a folder with a sub-path names no item; the folder test gives the Directory type.
    boost::filesystem::create_directory_symlink(folder.path() / "dir", folder.path() / "link");
    FileName inFolder(FileName(folder.path()).getFull() + "link<item");
    // Names in directory mode are skipped, as the case above shows, so the rest of the test means
    // something only if this one is a file.
    ASSERT_EQ(inFolder.getMode(), FileName::eFile);
    EXPECT_TRUE(FileTypeManager::determineType(inFolder));
    EXPECT_EQ(inFolder.getType(), stdType(FileTypeManager::eTypeDirectory));
}
