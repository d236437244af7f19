// Opens arbitrary bytes as a container file (whole, and cut into two part files), looks items up by
// name, id and version, and reads each item found to its end. A crafted file may fail to open; it may
// never crash, hang, over-read or yield more bytes than its item's length.
#include "zq/fnd/FileContainerStorage.h"
#include "zq/fnd/FileManager.h"
#include "zq/fnd/FileStream.h"
#include "zq/fnd/FileTypeManager.h"

#include <boost/filesystem.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

namespace fs = boost::filesystem;
using ZQ::FND::FileContainerStorage;
using ZQ::FND::FileName;
using ZQ::FND::IStorage;

// One scratch folder per process, with a random name so that parallel fuzzers don't overwrite each
// other's files.
struct Folder {
    Folder() : path(fs::temp_directory_path() / fs::unique_path("zq-fuzz-container-%%%%-%%%%"))
    {
        fs::create_directories(path);
    }
    ~Folder()
    {
        // With an error code the removal reports failure instead of throwing, which in a
        // destructor would end the process.
        boost::system::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

void writeFile(const fs::path& path, const uint8_t* data, size_t size)
{
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before anything opens it.
    std::ofstream(path.string(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void readItems(const std::string& full, uint64_t containerSize)
{
    static const char* const subpaths[] = {"<Logo", "<Wide", "<<7>", "<<1>"};
    for (const char* subpath : subpaths) {
        const FileName name(full + subpath);
        // Asked separately from the read, so the two answers can be checked against each other
        // below.
        const uint64_t size = ZQ::FND::FileManager::getFileSize(name);
        ZQ::FND::FileStream stream;
        if (!stream.open(name, IStorage::eRead, IStorage::eNoLock))
            continue;
        IStorage* item = stream.getItemStorage();
        uint64_t total = 0;
        char buffer[4096];
        for (;;) {
            const size_t count = item->read(buffer, sizeof buffer);
            total += count;
            // A short read ends the item. One of exactly 8192 bytes takes three reads: 4096, 4096
            // and 0.
            if (count < sizeof buffer)
                break;
        }
        if (total != size || total > containerSize)
            std::abort();
    }

    FileContainerStorage container;
    if (!container.open(FileName(full), IStorage::eRead, false, INT64_MAX))
        return;
    container.queryMetaHeaders();
    ZQ::FND::FileContainerParser::tContentParseInfo info;
    for (unsigned version : {1u, 3u, FileContainerStorage::kAnyVersion}) {
        // Offset and size are never added, since a crafted pair could wrap around. With a
        // container of 100 bytes and offset 90, a size of 20 exceeds the remaining 10 and aborts.
        if (container.getContentInfoOfItem("Logo", version, info) &&
            (info.dataOffset > containerSize || info.size > containerSize - info.dataOffset))
            std::abort();
        container.getContentInfoOfItem(7u, version, info);
    }
    container.openContentFromSubpath("<Logo<inner", FileContainerStorage::kAnyVersion);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialised = ZQ::FND::FileTypeManager::init();
    static Folder folder;
    (void)initialised;
    const fs::path file = folder.path / "c.ctr";
    const fs::path part1 = folder.path / "c.part1";
    const std::string full = FileName(file).getFull();

    boost::system::error_code ignored;
    // A second part left by the previous input must not be there when this one is read as a single
    // file.
    fs::remove(part1, ignored);
    writeFile(file, data, size);
    readItems(full, size);

    // Two bytes are the least that give both parts content; five are cut into 2 and 3. The limit
    // passed on stays the size of both together.
    if (size >= 2) {
        writeFile(file, data, size / 2);
        writeFile(part1, data + size / 2, size - size / 2);
        readItems(full, size);
    }
    return 0;
}
