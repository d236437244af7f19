/*
 * Checks a storage that presents several files as one continuous run of bytes. A small subclass
 * opens the files by index, while the base class under test does the seeking and reading. With two
 * parts of 100 bytes, position 150 is byte 50 of the second part. The cases concentrate on the
 * places where parts meet, end or are missing.
 */
#include "zq/fnd/MultiPartStorage.h"
#include "support/TempFolder.h"
#include "zq/fnd/FileStorage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ZQ::FND::FileName;
using ZQ::FND::FileStorage;
using ZQ::FND::IStorage;
using ZQ::FND::Testing::TempFolder;

namespace {

// Parts read from a fixed list of files.
class PartList : public ZQ::FND::MultiPartStorage<FileStorage> {
public:
    // Opens no file itself. It prepares the slots and sets mode and state by hand, as no open call
    // does so for this class.
    explicit PartList(std::vector<std::string> paths) : m_paths(std::move(paths))
    {
        growSlots(m_paths.size());
        m_accessMode = eRead;
        m_state = 1;
    }

    bool openPart(int i) override
    {
        // An index outside the list and a file that cannot be opened give the same answer, false.
        if (i < 0 || static_cast<size_t>(i) >= m_paths.size())
            return false;
        auto part = std::make_unique<FileStorage>();
        if (!part->open(FileName(boost::filesystem::path(m_paths[static_cast<size_t>(i)])), eRead, eNoLock))
            return false;
        return placePart(i, std::move(part));
    }
    // Offers no mapping from position to part, so the seeks tested here have to work without one.
    bool getPartIndexForPosition(int64_t, int64_t&, int64_t&) override { return false; }

private:
    std::vector<std::string> m_paths;
};

// Runs through 50 consecutive characters and then repeats, so byte 50 equals byte 0. The two parts
// start at different characters, so equal offsets in them hold different bytes.
std::string bytes(char first, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text.push_back(static_cast<char>(first + i % 50));
    return text;
}

class MultiPartStorageTest : public ::testing::Test {
protected:
    const std::string part0 = bytes('0', 100);
    const std::string part1 = bytes('A', 100);
    // Declared after the texts and before parts: the files must exist when the list is built, and
    // the parts are destroyed before the folder.
    TempFolder folder;
    PartList parts{{folder.write("p0", part0), folder.write("p1", part1)}};
};

} // namespace

TEST_F(MultiPartStorageTest, SeeksAndReadsAcrossTheParts)
{
    parts.seek64(150, IStorage::eSeekSet);
    EXPECT_EQ(parts.getCurrentPart(), 1);
    EXPECT_EQ(parts.getPos64(), 150);
    char out[200] = {};
    EXPECT_EQ(parts.read(out, 60), 50u);
    EXPECT_EQ(parts.getState(), 3);
    EXPECT_EQ(std::string(out, 50), part1.substr(50));

    parts.seek64(0, IStorage::eSeekEnd);
    EXPECT_EQ(parts.getPos64(), 200);
    // End offsets count backwards here: 200 - 30 = 170.
    parts.seek64(30, IStorage::eSeekEnd);
    EXPECT_EQ(parts.getPos64(), 170);
    EXPECT_EQ(parts.getState(), 1);
    parts.seek64(201, IStorage::eSeekSet);
    EXPECT_EQ(parts.getState(), 3);

    parts.seek64(0, IStorage::eSeekSet);
    EXPECT_EQ(parts.read(out, 10), 10u);
    // State 2 does not mean the end of the data here, as the position is 10 of 200.
    EXPECT_EQ(parts.getState(), 2) << "a completed read leaves the end state";

    // The read takes the last 10 bytes of the first part and the first 10 of the second.
    parts.seek64(90, IStorage::eSeekSet);
    EXPECT_EQ(parts.read(out, 20), 20u);
    EXPECT_EQ(std::string(out, 20), part0.substr(90) + part1.substr(0, 10));
    EXPECT_EQ(parts.getPos64(), 110);
}

TEST_F(MultiPartStorageTest, ReadsThatEndOnAPartBoundaryGoOnInTheNextPart)
{
    char out[100] = {};
    parts.seek64(0, IStorage::eSeekSet);
    ASSERT_EQ(parts.read(out, 100), 100u);
    EXPECT_EQ(parts.read(out, 100), 100u);
    EXPECT_EQ(std::string(out, 100), part1);
    EXPECT_EQ(parts.read(out, 1), 0u);
    EXPECT_EQ(parts.getState(), 2) << "at the very end a read yields nothing and the end state";

    // Position 100 is the first byte of the second part, not the end of the first.
    parts.seek64(100, IStorage::eSeekSet);
    EXPECT_EQ(parts.getPos64(), 100);
    EXPECT_EQ(parts.read(out, 5), 5u);
    EXPECT_EQ(std::string(out, 5), part1.substr(0, 5));
}

TEST_F(MultiPartStorageTest, AMissingMiddlePartIsAnError)
{
    PartList gap{{folder.write("q0", part0), folder.posix("missing"), folder.write("q2", part1)}};
    gap.seek64(150, IStorage::eSeekSet);
    EXPECT_EQ(gap.getState(), 3);
    // An absolute seek to a part that exists clears the error left by the missing one.
    gap.seek64(90, IStorage::eSeekSet);
    ASSERT_EQ(gap.getState(), 1);
    char out[20] = {};
    // The 10 bytes before the gap are still delivered, and the error shows in the state.
    EXPECT_EQ(gap.read(out, 20), 10u);
    EXPECT_EQ(gap.getState(), 3);
    gap.close();
    EXPECT_FALSE(gap.isOpen());
    EXPECT_EQ(gap.getState(), 0);
}
