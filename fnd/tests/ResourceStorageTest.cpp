/*
 * Registers a few bytes as compiled-in resources, opens them as streams by name and by number, and
 * checks reading, seeking and refused writing. Registration has to come before init, which looks
 * the resource up. A lookup that fails must leave the storage closed and report itself on standard
 * error.
 */
#include "zq/fnd/CompiledResources.h"
#include "zq/fnd/ResourceStream.h"

#include <gtest/gtest.h>

using ZQ::FND::IStorage;

namespace {

// Has no terminating zero, so its length must always be passed along.
const unsigned char kSheet[] = {'B', 'a', 'r', '{', '}'};

} // namespace

TEST(ResourceStorage, FindsCompiledInResourcesByNameAndNumber)
{
    zq::compiled_resources::register_resource_data(zq::symbol(std::string("test-sheet.css")),
                                                   {kSheet, sizeof kSheet});
    // Registers just three of the five bytes, so the end of this stream is at 3.
    zq::compiled_resources::register_resource_data(zq::symbol(std::string("STYLESHEET")), 7, {kSheet, 3});

    ZQ::FND::ResourceStream byName;
    ASSERT_TRUE(byName.init(nullptr, "test-sheet.css", "STYLESHEET"));
    auto bytes = ZQ::FND::toStdVectorRaw<unsigned char>(byName);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "Bar{}");
    EXPECT_EQ(byName.getStorage()->getState(), 2);

    ZQ::FND::ResourceStream byNumber;
    ASSERT_TRUE(byNumber.init(nullptr, 7u, "STYLESHEET"));
    EXPECT_EQ(byNumber.readU8(), 'B');
    byNumber.getStorage()->seek64(0, IStorage::eSeekEnd);
    EXPECT_EQ(byNumber.getStorage()->getPos64(), 3);
    byNumber.getStorage()->seek64(0, IStorage::eSeekSet);
    // Writing starts at position 0, so a write that went through would change the 'B' checked
    // below.
    EXPECT_EQ(byNumber.writeU32(1), 0u) << "compiled-in bytes are never written";
    EXPECT_EQ(byNumber.getStorage()->getState(), 3);
    EXPECT_EQ(kSheet[0], 'B');
}

TEST(ResourceStorage, MissingResourceIsOneLineOnStandardError)
{
    ZQ::FND::ResourceStorage storage;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(storage.init(nullptr, 12u, "PICTURE"));
    EXPECT_FALSE(storage.init(nullptr, "nothing.png", "PICTURE"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cannot resolve resource: PICTURE 12\ncannot resolve resource: PICTURE nothing.png\n");
    EXPECT_FALSE(storage.isOpen());
    // A closed storage has no position and answers -1.
    EXPECT_EQ(storage.getPos64(), -1);
}
