/*
 * Checks how a colon-separated text or a POSIX path is split into volume, path, name, extension
 * and subpath, and which mode and type follow from that. The first tests use volumes and items
 * that need not exist, so they show what the text alone decides. The later ones create real items
 * in a temporary folder, because folders, packages and aliases are recognised only by looking at
 * the disk. Expected values on the root volume are built from the name the machine reports, so the
 * tests run wherever that name differs.
 */
#include "zq/fnd/FileName.h"
#include "support/TempFolder.h"
#include "zq/fnd/FileTypeManager.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <unistd.h>

using ZQ::FND::FileName;
using ZQ::FND::FileTypeManager;
using ZQ::FND::Testing::TempFolder;

namespace {

// Asks FileName for the volume of "/" instead of fixing a name here. The static is filled on the
// first call and then shared by the tests.
const std::string& rootVolume()
{
    static const std::string name = FileName(boost::filesystem::path("/")).getVolume();
    return name;
}

// Runs the body with the current folder changed to folder.
template <typename Body> void inFolder(const boost::filesystem::path& folder, Body body)
{
    // The current folder belongs to the whole process, so it is saved here and put back after the
    // body. A failed ASSERT inside the body only leaves the body, and the restore still runs; an
    // exception would skip it, so a body must not throw.
    const boost::filesystem::path previous = boost::filesystem::current_path();
    boost::filesystem::current_path(folder);
    body();
    boost::filesystem::current_path(previous);
}

} // namespace

TEST(FileName, ParsesColonTexts)
{
    FileTypeManager::init();
    struct Case {
        const char* text;
        const char* volume;
        const char* path;
        const char* name;
        const char* extension;
        const char* subpath;
        FileName::eMode mode;
        bool relative;
    };
    // In "Disk:a:b.txt" the text before the first colon is the volume, ":a:" keeps both its
    // colons, and the last dot splits "b" from ".txt". A leading dot starts no extension, as
    // ".hidden" shows. A '<' opens the subpath only after the last colon: "pack.ctr<item<<2>"
    // gives "<item<<2>" from the first '<' on, while "a<b:" stays part of the path. Only texts
    // without a colon count as relative, so ":a:b:" does not.
    const Case cases[] = {
        {"", "", "", "", "", "", FileName::eEmpty, false},
        {"Disk:", "Disk", ":", "", "", "", FileName::eDirectory, false},
        {"Disk", "", "", "Disk", "", "", FileName::eFile, true},
        {"Disk:a:b.txt", "Disk", ":a:", "b", ".txt", "", FileName::eFile, false},
        {":a:b:", "", ":a:b:", "", "", "", FileName::eDirectory, false},
        {"file.tar.gz", "", "", "file.tar", ".gz", "", FileName::eFile, true},
        {".hidden", "", "", ".hidden", "", "", FileName::eFile, true},
        {"Disk:dir:pack.ctr<item<<2>", "Disk", ":dir:", "pack", ".ctr", "<item<<2>", FileName::eFile, false},
        {"Disk:a<b:c.txt", "Disk", ":a<b:", "c", ".txt", "", FileName::eFile, false},
        {"Disk:dir<x:", "Disk", ":dir<x:", "", "", "", FileName::eDirectory, false},
        {"<item", "", "", "", "", "<item", FileName::eEmpty, false},
    };
    for (const Case& c : cases) {
        const FileName name(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(name.getVolume(), c.volume);
        EXPECT_EQ(name.getPath(), c.path);
        EXPECT_EQ(name.getName(), c.name);
        EXPECT_EQ(name.getExtension(), c.extension);
        EXPECT_EQ(name.getSubpath(), c.subpath);
        EXPECT_EQ(name.getMode(), c.mode);
        EXPECT_EQ(name.isRelative(), c.relative);
        // The full text leaves the subpath out: "Disk:dir:pack.ctr<item<<2>" has the full text
        // "Disk:dir:pack.ctr".
        EXPECT_EQ(name.getFull(), name.getVolume() + name.getPath() + name.getName() + name.getExtension());
    }
}

TEST(FileName, AnEmbeddedNulNeverMakesTheRootVolume)
{
    FileTypeManager::init();
    EXPECT_EQ(FileName(std::string("ROOT")).getMode(), FileName::eVolume);
    // The explicit length keeps the text from ending at the embedded NUL; 12 counts the eleven
    // characters written plus the literal's own terminator. A comparison that ignores case and
    // stops at the first NUL would see just "ROOt" and take it for the volume "ROOT".
    const FileName name(std::string("ROOt\0junk:x", 12));
    EXPECT_NE(name.getMode(), FileName::eVolume);
    EXPECT_EQ(name.getFull(), name.getVolume() + name.getPath() + name.getName() + name.getExtension());
}

TEST(FileName, TypesFollowTheMode)
{
    FileTypeManager::init();
    EXPECT_EQ(FileName("Disk:a:").getType(), FileTypeManager::getStdType(FileTypeManager::eTypeDirectory));
    EXPECT_EQ(FileName("Disk:a:b.png").getType(), nullptr) << "a missing file keeps its type";

    FileName volume(rootVolume());
    EXPECT_EQ(volume.getMode(), FileName::eVolume);
    EXPECT_EQ(volume.getType(), FileTypeManager::getStdType(FileTypeManager::eTypeVolume));
    // The volume is matched without regard to case, yet the name keeps the spelling it was given,
    // and a bare volume gains the path ":".
    std::string lower = rootVolume();
    for (char& c : lower)
        c = static_cast<char>(tolower(c));
    FileName otherCase(lower);
    EXPECT_EQ(otherCase.getMode(), FileName::eVolume);
    EXPECT_EQ(otherCase.getVolume(), lower);
    EXPECT_EQ(otherCase.getPath(), ":");

    // 0xC3 opens a two-byte UTF-8 sequence, but '(' cannot continue it. Such a text must fall
    // through to an ordinary file name instead of failing in the case-insensitive match.
    FileName malformed(std::string("\xC3(x"));
    EXPECT_EQ(malformed.getMode(), FileName::eFile) << "malformed UTF-8 is no volume";
}

TEST(FileName, SetPathKeepsTheNameAndVolume)
{
    FileName name("Disk:a:b.txt");
    // Only the path part is exchanged: ":a:" becomes ":x:", while "Disk" and "b.txt" stay.
    name.setPath(":x:", FileName::ePathAfterVolume);
    EXPECT_EQ(name.getFull(), "Disk:x:b.txt");
    EXPECT_EQ(name.getMode(), FileName::eFile);

    FileName empty;
    // The missing closing colon is added, and a name that was empty turns into a directory.
    empty.setPath(":x", FileName::ePathAfterVolume);
    EXPECT_EQ(empty.getFull(), ":x:");
    EXPECT_EQ(empty.getMode(), FileName::eDirectory);

    FileName withSubpath("Disk:a:c.ctr<item");
    // With ePathWithVolume the text before the colon replaces the volume too, so "Disk:a:" becomes
    // "Other:y:". The subpath "<item" is dropped.
    withSubpath.setPath("Other:y", FileName::ePathWithVolume);
    EXPECT_EQ(withSubpath.getFull(), "Other:y:c.ctr");
    EXPECT_EQ(withSubpath.getSubpath(), "");
}

TEST(FileName, PosixPathsRoundTrip)
{
    struct Case {
        const char* posix;
        std::string colon;
        const char* back;
    };
    // Colon and slash trade places, since each is the separator of one notation and an ordinary
    // character in the other: "/a:b/c" becomes ":a/b:c" after the volume. A relative path gets a
    // leading colon. A closing slash makes a folder even if nothing exists there, and is gone on
    // the way back. The byte 0xFF never occurs in UTF-8, so that path gives an empty name.
    const Case cases[] = {
        {"/a:b/c", rootVolume() + ":a/b:c", "/a:b/c"},
        {"/", rootVolume() + ":", "/"},
        {"rel/x", ":rel:x", "rel/x"},
        {"/missing/dir/", rootVolume() + ":missing:dir:", "/missing/dir"},
        {"a.txt", ":a.txt", "a.txt"},
        {"", "", ""},
        {"/bad\xFFname", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.posix);
        const FileName name{boost::filesystem::path(c.posix)};
        EXPECT_EQ(name.getFull(), c.colon);
        EXPECT_EQ(name.getSystemPath(false, true), c.back);
    }
    EXPECT_EQ(FileName("Elsewhere:a:b").getSystemPath(false, true), "") << "only the root volume is mounted";
    EXPECT_EQ(FileName(rootVolume()).getSystemPath(false, true), "/");
}

TEST(FileName, PosixNamesNeverGetASubpath)
{
    // In a POSIX name '<' is an ordinary character, so a name made from a path must not be cut
    // there. The second half repeats this for a missing file, so the result cannot depend on
    // finding the item.
    TempFolder folder;
    const std::string file = folder.write("report<1>.txt", "x");
    const FileName name{boost::filesystem::path(file)};
    EXPECT_EQ(name.getSubpath(), "");
    EXPECT_EQ(name.getName(), "report<1>");
    EXPECT_EQ(name.getSystemPath(false, true), file);

    const FileName missing{boost::filesystem::path(folder.posix("gone<2>.txt"))};
    EXPECT_EQ(missing.getSubpath(), "");
    EXPECT_EQ(missing.getName(), "gone<2>");
}

TEST(FileName, ExistingItemsResolveOnlyWithAVolume)
{
    TempFolder folder;
    folder.write("dir/inner.txt");
    folder.write("plain.png");
    const std::string colonFolder = FileName(folder.path()).getFull();

    // No closing colon is given, so the disk decides: the item is a folder, and "dir" moves from
    // the name into the path with a colon added.
    FileName dir(colonFolder + "dir");
    EXPECT_EQ(dir.getMode(), FileName::eDirectory);
    EXPECT_EQ(dir.getFull(), colonFolder + "dir:");
    EXPECT_EQ(dir.getPath(), colonFolder.substr(rootVolume().size()) + "dir:");

    FileName png(colonFolder + "plain.png");
    EXPECT_EQ(png.getType(), FileTypeManager::getStdType(FileTypeManager::eTypePNG));

    // From inside the folder both relative names would match real items. They still stay untyped
    // files, because a name without a volume is not looked up.
    inFolder(folder.path(), [] {
        const FileName relative("dir");
        EXPECT_EQ(relative.getMode(), FileName::eFile);
        EXPECT_TRUE(relative.isRelative());
        const FileName relativeFile("plain.png");
        EXPECT_TRUE(relativeFile.isRelative());
        EXPECT_EQ(relativeFile.getType(), nullptr);
    });
}

TEST(FileName, PackagesAreFiles)
{
    TempFolder folder;
    folder.write("Tool.app/Contents/Info.plist", "<plist/>");
    folder.write("Plain.app/Contents/other");
    FileName package{boost::filesystem::path(folder.posix("Tool.app"))};
    // Tool.app is a folder on disk but counts as one file, as it holds Contents/Info.plist.
    // Plain.app has the same extension without that item and stays a directory.
    EXPECT_EQ(package.getMode(), FileName::eFile);
    EXPECT_TRUE(package.isPackage());
    EXPECT_EQ(package.getExtension(), ".app");
    EXPECT_EQ(package.getType(), FileTypeManager::getStdType(FileTypeManager::eTypeExecutable));
    package.setFull(package.getFull() + "x");
    EXPECT_FALSE(package.isPackage()) << "a missing item is no package";

    FileName folderOnly{boost::filesystem::path(folder.posix("Plain.app"))};
    EXPECT_EQ(folderOnly.getMode(), FileName::eDirectory);
    EXPECT_FALSE(folderOnly.isPackage());
}

TEST(FileName, AliasResolutionKeepsADeepCopiedOrigin)
{
    TempFolder folder;
    const std::string target = folder.write("target.txt", "data");
    boost::filesystem::create_symlink(target, folder.path() / "link.txt");

    FileName alias{boost::filesystem::path(folder.posix("link.txt"))};
    EXPECT_EQ(alias.getMode(), FileName::eFile);
    EXPECT_EQ(alias.getAliasOrigin(), nullptr) << "parsing does not resolve aliases";
    EXPECT_EQ(alias.getSystemPath(true, true), target);

    ZQ::FND::FSRef ref;
    // With false the link itself is described, not its target, so isAlias is set.
    ASSERT_TRUE(alias.getFSRef(ref, false, nullptr));
    EXPECT_TRUE(ref.isAlias);
    // Saved now because initFromFSRef overwrites the name with that of the target.
    const std::string aliasFull = alias.getFull();
    ASSERT_TRUE(alias.initFromFSRef(ref, true));
    EXPECT_EQ(alias.getName(), "target");
    ASSERT_NE(alias.getAliasOrigin(), nullptr);
    EXPECT_EQ(alias.getAliasOrigin()->getFull(), aliasFull);

    FileName copy(alias);
    ASSERT_NE(copy.getAliasOrigin(), nullptr);
    EXPECT_NE(copy.getAliasOrigin(), alias.getAliasOrigin());
    EXPECT_EQ(copy.getAliasOrigin()->getFull(), aliasFull);
    // Clearing the source shows that the copy owns its origin; a shared pointer would dangle here.
    alias.clear();
    EXPECT_EQ(copy.getAliasOrigin()->getFull(), aliasFull);

    FileName assigned("Disk:x");
    assigned = copy;
    ASSERT_NE(assigned.getAliasOrigin(), nullptr);
    EXPECT_NE(assigned.getAliasOrigin(), copy.getAliasOrigin());
    // Assigning a name without an origin must also drop the one held before.
    assigned = FileName("Disk:y");
    EXPECT_EQ(assigned.getAliasOrigin(), nullptr);
}
