#include "zq/fnd/FileStorage.h"
#include "support/TempFolder.h"
#include "zq/fnd/FileManager.h"
#include "zq/fnd/FileStream.h"
#include "zq/fnd/FileTypeManager.h"
#include "zq/testing/ChildOutcome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using ZQ::FND::FileName;
using ZQ::FND::FileStorage;
using ZQ::FND::IStorage;
using ZQ::FND::Testing::TempFolder;
using ZQ::Testing::ChildEnd;

namespace {

// Goes through the path constructor, so the text is read as a POSIX path and not as a colon text.
FileName nameOf(const std::string& posix)
{
    return FileName(boost::filesystem::path(posix));
}

// Reads with the standard library, so the check does not rely on the storage under test. A file
// that cannot be opened gives an empty string.
std::string contentOf(const std::string& posix)
{
    std::ifstream in(posix, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs body in a forked child; it ends with body's result as its exit status.
template <typename Body> ChildEnd inChild(Body body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return ChildEnd::fromWaitStatus(status);
}

} // namespace

TEST(FileStorage, ReadsAndWritesAFile)
{
    TempFolder folder;
    const std::string path = folder.write("data.bin", "abcdef");
    FileStorage storage;
    ASSERT_TRUE(storage.open(nameOf(path), IStorage::eRead, IStorage::eNoLock));
    EXPECT_EQ(storage.getSize(), 6);
    EXPECT_EQ(storage.getAccessMode(), IStorage::eRead);
    char out[8] = {};
    // Reading exactly six of six bytes stops at the end without touching it. Only the next read,
    // which returns 0, raises the state to 3.
    EXPECT_EQ(storage.read(out, 6), 6u);
    EXPECT_EQ(storage.getState(), 1) << "the end is known only after reading past it";
    EXPECT_EQ(storage.read(out, 1), 0u);
    EXPECT_EQ(storage.getState(), 3);
    storage.seek64(1, IStorage::eSeekCur);
    EXPECT_EQ(storage.getState(), 3) << "a relative seek does not clear an error";
    // A seek from the end clears the error. Two back from a size of 6 is position 4, so the next
    // two bytes are "ef".
    storage.seek64(-2, IStorage::eSeekEnd);
    EXPECT_EQ(storage.getState(), 1);
    EXPECT_EQ(storage.getPos64(), 4);
    EXPECT_EQ(storage.read(out, 2), 2u);
    EXPECT_EQ(std::string(out, 2), "ef");
    EXPECT_EQ(storage.write("x", 1), 0u) << "opened for reading";
    EXPECT_EQ(storage.getState(), 3);
    storage.close();
    EXPECT_EQ(storage.getState(), 0);
    EXPECT_EQ(storage.getPos64(), -1);

    // Writing needs a name with a type, and parsing gives none to a missing file, so determineType
    // has to run before the open.
    FileName out2 = nameOf(folder.posix("new.png"));
    ASSERT_TRUE(ZQ::FND::FileTypeManager::determineType(out2)) << "a missing file gets its type on request";
    ASSERT_TRUE(storage.open(out2, IStorage::eWrite, IStorage::eLockNoWait));
    EXPECT_TRUE(storage.isLocked());
    EXPECT_EQ(storage.write("png!", 4), 4u);
    storage.close();
    EXPECT_EQ(contentOf(folder.posix("new.png")), "png!");
}

TEST(FileStorage, RefusesWhatIsNotARegularFile)
{
    TempFolder folder;
    folder.write("dir/x");
    const std::string fifo = folder.posix("pipe");
    // A plain open of a pipe for reading waits until a writer appears, and there is none here. The
    // storage must refuse the pipe without getting stuck.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {folder.posix("dir"), fifo, folder.posix("missing")}) {
        FileStorage storage;
        EXPECT_FALSE(storage.open(nameOf(path), IStorage::eRead, IStorage::eNoLock)) << path;
        EXPECT_EQ(storage.getState(), 3);
        EXPECT_EQ(storage.getSize(), 0);
    }
}

TEST(FileStorage, WritingNeedsAFileWithAType)
{
    TempFolder folder;
    FileStorage storage;
    FileName untyped = nameOf(folder.posix("noext"));
    untyped.setType(nullptr);
    // The open is turned down before anything is touched: the state stays 0, unlike the 3 after a
    // failed open, and no file is created.
    EXPECT_FALSE(storage.open(untyped, IStorage::eWrite, IStorage::eNoLock));
    EXPECT_EQ(storage.getState(), 0);
    EXPECT_FALSE(boost::filesystem::exists(folder.posix("noext")));
}

TEST(FileStorage, ExclusiveLockKeepsOtherProcessesOut)
{
    TempFolder folder;
    const std::string path = folder.write("locked.xml", "keep me");
    FileStorage holder;
    ASSERT_TRUE(holder.open(nameOf(path), IStorage::eRead, IStorage::eLockNoWait));

    const ChildEnd end = inChild([&path] {
        FileStorage reader;
        const bool read = reader.open(nameOf(path), IStorage::eRead, IStorage::eLockNoWait);
        FileStorage writer;
        const bool write = writer.open(nameOf(path), IStorage::eWrite, IStorage::eLockNoWait);
        return (read ? 1 : 0) | (write ? 2 : 0) | (writer.getState() == 3 ? 0 : 4);
    });
    EXPECT_EQ(end, ChildEnd::exited(0)) << "both opens refused while the lock is held";
    EXPECT_EQ(contentOf(path), "keep me") << "a refused writer truncates nothing";

    holder.close();
    EXPECT_EQ(inChild([&path] {
                  FileStorage reader;
                  return reader.open(nameOf(path), IStorage::eRead, IStorage::eLockNoWait) ? 0 : 1;
              }),
              ChildEnd::exited(0));
}

TEST(FileStream, ReadsTypedValuesFromAFile)
{
    TempFolder folder;
    const std::string path = folder.write("values.bin", std::string("\x01\x02\x03\x04", 4));
    ZQ::FND::FileStream stream;
    ASSERT_TRUE(stream.open(nameOf(path), IStorage::eRead, IStorage::eNoLock));
    // The order is set explicitly because the value depends on it: the same four bytes read as
    // little-endian would give 0x04030201.
    stream.setByteOrder(ZQ::FND::Endian::eBigEndian);
    EXPECT_EQ(stream.readU32(), 0x01020304u);
    stream.readU8();
    EXPECT_EQ(stream.getStorage()->getState(), 3);
    // The stream is at its end and in the error state, yet all four bytes come back, so the
    // conversion starts again from the beginning.
    auto all = ZQ::FND::toStdVectorRaw<unsigned char>(stream);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 4u);

    ZQ::FND::FileStream item;
    // The file holds no item "logo", so the open fails, no item storage remains, and getStorage
    // falls back to the file's own storage.
    EXPECT_FALSE(item.open(FileName(FileName(folder.path()).getFull() + "values.bin<logo"), IStorage::eRead,
                           IStorage::eNoLock));
    EXPECT_EQ(item.getItemStorage(), nullptr);
    EXPECT_EQ(item.getStorage(), &item.getFileStorage());
}

TEST(FileManager, CreatesSizesAndFindsFolders)
{
    TempFolder folder;
    folder.write("sub/five.txt", "12345");
    const std::string base = FileName(folder.path()).getFull();

    EXPECT_EQ(ZQ::FND::FileManager::getFileSize(FileName(base + "sub:five.txt")), 5u);
    EXPECT_EQ(ZQ::FND::FileManager::getFileSize(FileName(base + "sub:none.txt")), 0u);
    // For a file name the question is whether its folder exists: "sub:five.txt" passes because of
    // "sub", and "nosub:x.txt" fails.
    EXPECT_TRUE(ZQ::FND::FileManager::existsDir(FileName(base + "sub:five.txt")));
    EXPECT_TRUE(ZQ::FND::FileManager::existsDir(FileName(base + "sub")));
    EXPECT_FALSE(ZQ::FND::FileManager::existsDir(FileName(base + "nosub:x.txt")));
    EXPECT_FALSE(ZQ::FND::FileManager::existsDir(FileName()));

    FileName created(base + "sub:new.png");
    ZQ::FND::FileTypeManager::determineType(created);
    EXPECT_TRUE(ZQ::FND::FileManager::createFile(created));
    EXPECT_TRUE(boost::filesystem::is_regular_file(folder.posix("sub/new.png")));
    EXPECT_TRUE(ZQ::FND::FileManager::createFile(created)) << "an existing file counts as created";
    FileName noFolder(base + "nosub:new.png");
    // This name gets a type as well, so the refusal can only come from the missing folder. The
    // next one has no extension and is refused for want of a type.
    ZQ::FND::FileTypeManager::determineType(noFolder);
    EXPECT_FALSE(ZQ::FND::FileManager::createFile(noFolder));
    FileName untyped(base + "sub:plain");
    EXPECT_FALSE(ZQ::FND::FileManager::createFile(untyped));
    EXPECT_FALSE(boost::filesystem::exists(folder.posix("sub/plain")));

    FileName current;
    ASSERT_TRUE(ZQ::FND::FileManager::getCurDir(current));
    EXPECT_EQ(current.getMode(), FileName::eDirectory);
    // Compares the folders themselves and not their spelling, so a path through a link still
    // matches.
    EXPECT_TRUE(
        boost::filesystem::equivalent(current.getSystemPath(false, true), boost::filesystem::current_path()));

    FileName home;
    // Whether this folder is found depends on the machine, so the mode is checked only on success.
    if (ZQ::FND::FileManager::getSystemFolder(-32767, 0x63757372, false, home)) {
        EXPECT_EQ(home.getMode(), FileName::eDirectory);
    }
    EXPECT_FALSE(ZQ::FND::FileManager::getSystemFolder(-32767, 0x61707073, false, home))
        << "no applications folder";
}
