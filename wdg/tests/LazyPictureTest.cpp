/*
 * Tests how a LazyPicture answers requests for different scales, starting either from a finished
 * 1.0 picture or from a loader function. A request looks in the picture's own cache, then asks the
 * loader for that scale, and otherwise enlarges the 1.0 picture. The tests compare raw pointers to
 * show that a result is kept, and FakeLoader counts its calls to show when the loader is asked
 * again.
 */
#include "zq/wdg/LazyPicture.h"

#include <gtest/gtest.h>

using ZQ::APX::Picture;
using ZQ::WDG::LazyPicture;

namespace {

std::shared_ptr<const Picture> makePicture(int w, int h, uint32_t colour)
{
    auto p = std::make_shared<Picture>();
    p->setSize(w, h, true);
    p->clear(colour);
    return p;
}

// A loader that finds files for some scales only and counts its calls.
struct FakeLoader {
    // Scales are looked up by exact float value, which works because the tests use the same
    // literals on both sides.
    std::map<float, std::shared_ptr<const Picture>> files;
    std::map<float, int> calls;

    // The returned function refers to this object, so the FakeLoader must outlive the LazyPicture
    // built on it; the tests declare it first for that reason.
    LazyPicture::Loader loader()
    {
        return [this](float scale) {
            ++calls[scale];
            auto it = files.find(scale);
            return it == files.end() ? nullptr : it->second;
        };
    }
};

} // namespace

TEST(LazyPicture, NullPictureResolvesToNullEverywhere)
{
    LazyPicture lazy(std::shared_ptr<const Picture>{});
    for (float scale : {1.0f, 1.5f, 2.0f})
        EXPECT_EQ(lazy.resolve(scale), nullptr);
}

TEST(LazyPicture, ScalesTheOneXPictureOnceAndKeepsIt)
{
    auto base = makePicture(10, 10, 0xFF102030);
    LazyPicture lazy(base);
    // At 1.0 the given picture itself is returned, not a copy.
    EXPECT_EQ(lazy.resolve(1.0f), base.get());
    const Picture* twice = lazy.resolve(2.0f);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->getWidth(), 20);
    EXPECT_EQ(twice->getHeight(), 20);
    // The last pixel shows that the colour fills the enlarged area up to its corner.
    EXPECT_EQ(twice->getPixel(19, 19), 0xFF102030u);
    EXPECT_EQ(lazy.resolve(2.0f), twice);
    const Picture* oneAndAHalf = lazy.resolve(1.5f);
    EXPECT_EQ(oneAndAHalf->getWidth(), 15);
}

TEST(LazyPicture, LoaderFileWinsAndMissingScalesComeFromOneX)
{
    FakeLoader files;
    files.files[1.0f] = makePicture(4, 4, 0xFF000001);
    files.files[2.0f] = makePicture(7, 7, 0xFF000002); // an "@2x" file need not be exactly twice
    LazyPicture lazy(files.loader());
    // The 7 by 7 file is returned as it is, although twice the 1.0 picture would be 8 by 8.
    EXPECT_EQ(lazy.resolve(2.0f), files.files[2.0f].get());
    // No file exists for 3.0, so the 4 by 4 picture is loaded and enlarged to 12 by 12.
    const Picture* scaled = lazy.resolve(3.0f);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->getWidth(), 12);
    EXPECT_EQ(scaled->getPixel(0, 0), 0xFF000001u);
    lazy.resolve(2.0f);
    lazy.resolve(3.0f);
    // Found and enlarged pictures are both cached, so the repeated requests above do not reach the
    // loader.
    EXPECT_EQ(files.calls[2.0f], 1);
    EXPECT_EQ(files.calls[3.0f], 1);
    EXPECT_EQ(files.calls[1.0f], 1);

    // A copy has its own cache with the same pictures: 1.0 resolves without the loader.
    LazyPicture copy(lazy);
    EXPECT_EQ(copy.resolve(1.0f), files.files[1.0f].get());
    EXPECT_EQ(files.calls[1.0f], 1);
}

TEST(LazyPicture, NothingToLoadIsTriedAgainNextTime)
{
    FakeLoader files;
    LazyPicture lazy(files.loader());
    EXPECT_EQ(lazy.resolve(1.0f), nullptr);
    EXPECT_EQ(files.calls[1.0f], 1);
    // The loader is asked for 2.0 and then for the 1.0 picture to enlarge. The earlier miss at 1.0
    // was not remembered, so its count rises to 2.
    EXPECT_EQ(lazy.resolve(2.0f), nullptr);
    EXPECT_EQ(files.calls[2.0f], 1);
    EXPECT_EQ(files.calls[1.0f], 2);
    files.files[1.0f] = makePicture(2, 2, 0xFFFFFFFF);
    const Picture* later = lazy.resolve(2.0f);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->getWidth(), 4);
}

TEST(LazyPicture, ScaledCopiesKeepTheirMarginsButDropEmptyCellFlags)
{
    auto base = std::make_shared<Picture>();
    base->setSize(30, 30, true);
    base->clear(0xFFFFFFFF);
    base->setAlphaChannel(true);
    base->setHorzResizable(true);
    base->setFixedLeft(10);
    base->setFixedRight(10);
    // Clears columns 10 to 19, the part between the two fixed margins of 10.
    for (int y = 0; y < 30; ++y)
        for (int x = 10; x < 20; ++x)
            base->getPixels()[y * 30 + x] = 0;
    // The flags are computed from the pixels, so this has to follow the clearing loop.
    base->initEmptyAreaFlags();
    // Without flags in the source picture the last check of this test would prove nothing.
    ASSERT_FALSE(base->getEmptyAreaFlags().empty());
    const std::shared_ptr<const Picture> shared = base;
    LazyPicture lazy(shared);
    const Picture* twice = lazy.resolve(2.0f);
    EXPECT_EQ(twice->getFixedLeft(), 20);
    EXPECT_TRUE(twice->getEmptyAreaFlags().empty());
}
