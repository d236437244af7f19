// The named cases of regions: merging, coalescing, classification, clip iteration, copies and the pool count.
#include "RegionTestSupport.h"

namespace ZQ::FND::TEST {
namespace {

using RegionTest = RegionPoolTest;

// Adds the rectangles in list order with addFast, so the layout of the items is whatever addFast
// makes of that order. A single rectangle is held in the extents, without an item.
Region regionOf(std::initializer_list<Rect> rects)
{
    Region region;
    for (const Rect& r : rects)
        region.addFast(r);
    return region;
}

TEST_F(RegionTest, UnionMergesTouchingSpansAndCoalescesBands)
{
    struct Case {
        const char* name;
        Rect a, b;
        std::vector<Rect> expected;
    };
    // Right and bottom edges are excluded, so spans 0..10 and 10..20 share no pixel yet must
    // become one. In the last case the rows are cut at 5 and 10: a alone gives 0..10, both
    // together give 0..15, b alone gives 5..15.
    const Case cases[] = {
        {"touching spans", {0, 0, 10, 10}, {10, 0, 20, 10}, {{0, 0, 20, 10}}},
        {"touching bands", {0, 0, 10, 10}, {0, 10, 10, 20}, {{0, 0, 10, 20}}},
        {"apart", {0, 0, 10, 10}, {20, 0, 30, 10}, {{0, 0, 10, 10}, {20, 0, 30, 10}}},
        {"overlapping rows",
         {0, 0, 10, 10},
         {5, 5, 15, 15},
         {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
    };
    for (const Case& c : cases) {
        Region a, b, dest;
        a.addFast(c.a);
        b.addFast(c.b);
        Region::add(dest, a, b);
        EXPECT_TRUE(hasValidForm(dest)) << c.name;
        // Compares the exact list, order included. A pixel comparison would not notice spans or
        // bands left unjoined.
        EXPECT_EQ(c.expected, rectsOf(dest)) << c.name << ": " << describe(dest);
    }
}

TEST_F(RegionTest, AddFastLeavesTouchingBandsOfAOneItemRegionApart)
{
    // A union into a fresh region leaves its one rectangle in an item.
    Region region;
    // The spans 0..6 and 4..10 join to 0..10, held in one item rather than in bare extents.
    Region::add(region, regionOf({{0, 0, 6, 10}}), regionOf({{4, 0, 10, 10}}));
    ASSERT_EQ(1, region.getCount());
    // The new rectangle has the same span and starts where the item ends, yet two bands are
    // expected. Region::add joins such a pair, as the touching bands case above shows, so code
    // that compares lists must not assume that both give the same layout.
    region.addFast(Rect(0, 10, 10, 20));
    EXPECT_TRUE(hasValidForm(region));
    EXPECT_EQ((std::vector<Rect>{{0, 0, 10, 10}, {0, 10, 10, 20}}), rectsOf(region));
}

TEST_F(RegionTest, AddFastSplitsBandsAroundTheNewRectangle)
{
    // A band (0,0)-(40,30) with two items; the new rectangle covers rows 10..20 between them.
    Region region = regionOf({{0, 0, 10, 30}, {30, 0, 40, 30}});
    // The band is cut at 10 and 20. In the middle part 0..10, 5..35 and 30..40 run together into
    // 0..40, while the parts above and below keep their two spans, which makes five items.
    region.addFast(Rect(5, 10, 35, 20));
    EXPECT_TRUE(hasValidForm(region));
    EXPECT_EQ((std::vector<Rect>{
                  {0, 0, 10, 10}, {30, 0, 40, 10}, {0, 10, 40, 20}, {0, 20, 10, 30}, {30, 20, 40, 30}}),
              rectsOf(region));
}

TEST_F(RegionTest, AddFastJoinsBandsWhereItsStepsSaySo)
{
    // In the first case the added band matches the one above and the one below, so three bands
    // become one. In the second, the row from 10 to 20 holds just 10..15 until 0..5 is added; then
    // it equals the row above and the two join.
    struct Case {
        const char* name;
        std::vector<Rect> initial;
        Rect added;
        std::vector<Rect> expected;
        // Tells apart what rectsOf shows alike: one rectangle is either a single item or, with a
        // count of 0, the extents alone.
        int items;
    } cases[] = {
        {"gap filled between two equal bands",
         {{0, 0, 10, 10}, {0, 20, 10, 30}},
         {0, 10, 10, 20},
         {{0, 0, 10, 30}},
         1},
        {"band completed to match the one above",
         {{0, 0, 5, 10}, {10, 0, 15, 20}},
         {0, 10, 5, 20},
         {{0, 0, 5, 20}, {10, 0, 15, 20}},
         2},
        {"single rectangle swallowed", {{2, 2, 4, 4}}, {0, 0, 10, 10}, {{0, 0, 10, 10}}, 0},
        {"empty rectangle ignored",
         {{2, 2, 4, 4}, {6, 2, 8, 4}},
         {5, 5, 5, 9},
         {{2, 2, 4, 4}, {6, 2, 8, 4}},
         2},
    };
    for (Case& c : cases) {
        Region region;
        for (const Rect& r : c.initial)
            region.addFast(r);
        region.addFast(c.added);
        EXPECT_TRUE(hasValidForm(region)) << c.name;
        EXPECT_EQ(c.expected, rectsOf(region)) << c.name << ": " << describe(region);
        EXPECT_EQ(c.items, region.getCount()) << c.name;
    }
}

TEST_F(RegionTest, AliasedUnionAndIntersectionMatchAThirdRegion)
{
    const Region r = regionOf({{0, 0, 10, 10}, {20, 5, 30, 25}});
    const Region s = regionOf({{5, 5, 25, 15}, {0, 20, 8, 30}});
    Region expectedUnion, expectedCommon;
    Region::add(expectedUnion, r, s);
    // The common part is 5..10 and 20..25 in rows 5 to 10, then 20..25 in rows 10 to 15. Both
    // results go into separate regions first, so they are unaffected by the aliasing under test.
    Region::intersect(expectedCommon, r, s);

    for (int aliasFirst = 0; aliasFirst < 2; ++aliasFirst) {
        Region a = r, b = s;
        // The destination is the first operand in one pass and the second in the other, since
        // writing over either could spoil input that is still to be read.
        Region& dest = aliasFirst ? a : b;
        Region::add(dest, a, b);
        // Compares pixels, so a different cut into bands would pass; the form is checked
        // separately.
        EXPECT_TRUE(Bitmap::of(dest) == Bitmap::of(expectedUnion)) << describe(dest);
        EXPECT_TRUE(hasValidForm(dest));

        Region c = r, d = s;
        Region& common = aliasFirst ? c : d;
        Region::intersect(common, c, d);
        EXPECT_TRUE(Bitmap::of(common) == Bitmap::of(expectedCommon)) << describe(common);
        EXPECT_TRUE(hasValidForm(common));
    }
    Region self = r;
    // With all three arguments the same region, even the list must come back unchanged.
    Region::add(self, self, self);
    EXPECT_EQ(rectsOf(r), rectsOf(self));
    Region::intersect(self, self, self);
    EXPECT_EQ(rectsOf(r), rectsOf(self));
}

TEST_F(RegionTest, IntersectionOfTouchingRectanglesIsEmptyWithZeroExtents)
{
    Region a = regionOf({{0, 0, 10, 10}});
    const Region b = regionOf({{10, 0, 20, 10}});
    // The edges meet at x = 10 without a common pixel. Plainly intersecting the extents would give
    // (10,0,10,10), which is empty but not zero and so breaks the form that hasValidForm demands.
    Region::intersect(a, a, b);
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(Rect(), a.getExtents());

    Region c = regionOf({{5, 5, 15, 15}});
    c.intersect(Rect(20, 20, 20, 30)); // empty rectangle
    EXPECT_TRUE(c.isEmpty());
    EXPECT_EQ(Rect(), c.getExtents());
}

TEST_F(RegionTest, IntersectionWithAContainingRectangleKeepsTheOtherRegion)
{
    const Region banded = regionOf({{0, 0, 10, 10}, {20, 5, 30, 25}});
    const Region big = regionOf({{-5, -5, 100, 100}});
    Region first, second;
    // The big rectangle holds every pixel of the other region, so the result must be that region
    // item for item, whichever side the big one is on.
    Region::intersect(first, big, banded);
    Region::intersect(second, banded, big);
    EXPECT_EQ(rectsOf(banded), rectsOf(first));
    EXPECT_EQ(rectsOf(banded), rectsOf(second));
    EXPECT_EQ(banded.getExtents(), first.getExtents());
}

TEST_F(RegionTest, TestRectClassifies)
{
    const Region single = regionOf({{0, 0, 10, 10}});
    const Region pair = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    const Region empty;
    struct Case {
        const Region* region;
        Rect r;
        int expected;
    };
    // The pair shows why extents are not enough: 11..19 lies within them but in the gap, so it is
    // outside, and 5..25 touches both items but spans the gap, so it is partly inside. A rectangle
    // of width 0 is outside even where it lies within the region.
    const Case cases[] = {
        {&single, {2, 2, 4, 4}, Region::eInside},     {&single, {5, 5, 15, 15}, Region::ePartlyInside},
        {&single, {10, 0, 20, 10}, Region::eOutside}, {&pair, {5, 0, 25, 10}, Region::ePartlyInside},
        {&pair, {11, 0, 19, 10}, Region::eOutside},   {&pair, {20, 2, 30, 8}, Region::eInside},
        {&single, {3, 3, 3, 8}, Region::eOutside},    {&empty, {0, 0, 5, 5}, Region::eOutside},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.region->testRect(c.r)) << describe(c.r) << " in " << describe(*c.region);
}

TEST_F(RegionTest, MoveByLeavesAnEmptyRegionAlone)
{
    Region region;
    // Shifting the zero extents would give (3,4,3,4), which is still empty but no longer a valid
    // empty region.
    region.moveBy(3, 4);
    EXPECT_EQ(Rect(), region.getExtents());
    region.addFast(Rect(0, 0, 2, 2));
    region.moveBy(3, 4);
    EXPECT_EQ(Rect(3, 4, 5, 6), region.getExtents());
}

TEST_F(RegionTest, IntersectorOverASingleRectangleYieldsOneShiftedPiece)
{
    const Region region = regionOf({{0, 0, 100, 100}});
    std::vector<Rect> pieces;
    // The offset is subtracted from the clipped piece: (10,10)-(20,20) becomes (0,0)-(10,10).
    for (Region::const_intersector it(&region, Rect(10, 10, 20, 20), Point(10, 10)); !it.isDone();
         it.advance())
        pieces.push_back(it.getRect());
    EXPECT_EQ(std::vector<Rect>{Rect(0, 0, 10, 10)}, pieces);

    const Region empty;
    // The clip surrounds the origin, where the zero extents lie, and still no piece may come out.
    EXPECT_TRUE(Region::const_intersector(&empty, Rect(-5, -5, 5, 5), Point()).isDone());
}

TEST_F(RegionTest, CopiesAreDeepAndMovesEmptyTheSource)
{
    Region original = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    Region copy = original;
    // Fills the gap between the two items, so the copy shrinks to one item while the original
    // keeps two. Shared items would show up in the original's count.
    copy.addFast(Rect(10, 0, 20, 10));
    EXPECT_EQ(2, original.getCount());
    EXPECT_EQ(1, copy.getCount());

    Region assigned;
    assigned = original;
    original.moveBy(100, 0);
    EXPECT_EQ(Rect(0, 0, 30, 10), assigned.getExtents());

    Region moved = std::move(original);
    EXPECT_TRUE(original.isEmpty());
    EXPECT_EQ(Rect(100, 0, 130, 10), moved.getExtents());
    EXPECT_TRUE(hasValidForm(original));

    // Emptying the destination before taking the items would lose them when both are the same
    // region.
    moved.expropriate(moved);
    EXPECT_EQ(2, moved.getCount());
    moved.copyTo(moved);
    EXPECT_EQ(2, moved.getCount());
}

// Does without the fixture, which would hold a count of its own. The count must be 0 at the start:
// two calls raise it to 2, the second deInit releases the pool and a third leaves it at 0 instead
// of going negative.
TEST(RegionPoolCount, InitIsCountedAndExtraDeInitIsHarmless)
{
    EXPECT_TRUE(Region::init());
    EXPECT_TRUE(Region::init());
    Region::deInit();
    EXPECT_TRUE(Region::s_heap.isInitialized());
    Region::deInit();
    EXPECT_FALSE(Region::s_heap.isInitialized());
    Region::deInit();
    EXPECT_EQ(0, Region::s_iInitCnt);
    EXPECT_FALSE(Region::s_heap.isInitialized());
}

} // namespace
} // namespace ZQ::FND::TEST
