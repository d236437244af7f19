/*
 * Judges a region in two independent ways. One walks the linked items and checks links, order,
 * count and extents; the other paints the rectangles into a fixed grid of pixels, where two
 * regions cut into different bands compare equal if they cover the same points. Both accept either
 * way of holding a region, as a list of items or as bare extents. Fixtures build on a base class
 * that keeps the pool, so their region members are destroyed before it is let go.
 */
#pragma once
// Shared checks for the region tests: the banded-list invariants and a bitmap picture of a region.

#include "zq/fnd/Region.h"

#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <vector>

namespace ZQ::FND::TEST {

// Holds the shared item pool for the whole life of a test, regions of derived fixtures included.
class RegionPoolTest : public ::testing::Test {
protected:
    // Done here and not in SetUp and TearDown: members of a derived fixture are built after this
    // constructor and destroyed before this destructor, but TearDown would run while they still
    // hold items.
    RegionPoolTest() { Region::init(); }
    ~RegionPoolTest() override { Region::deInit(); }
};

// Every rectangle of a region, from its items or, without items, its extents.
inline std::vector<Rect> rectsOf(const Region& region)
{
    std::vector<Rect> rects;
    if (!region.getFirst()) {
        // Without items, non-empty extents are the region's one rectangle; an empty region yields
        // an empty vector.
        if (!region.getExtents().isEmpty())
            rects.push_back(region.getExtents());
        return rects;
    }
    for (const Region::Item* p = region.getFirst(); p; p = p->getNext())
        rects.push_back(p->getData());
    return rects;
}

inline std::string describe(const Rect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

inline std::string describe(const Region& region)
{
    // Prints the stored form as it is: a rectangle held in the extents alone shows nothing after
    // "items".
    std::string text = "extents " + describe(region.getExtents()) + " items";
    for (const Region::Item* p = region.getFirst(); p; p = p->getNext())
        text += " " + describe(p->getData());
    return text;
}

// The invariants that every public operation keeps.
inline ::testing::AssertionResult hasValidForm(const Region& region)
{
    const Rect& e = region.getExtents();
    const Region::Item* first = region.getFirst();
    auto fail = [&](const char* why) {
        return ::testing::AssertionFailure() << why << ": " << describe(region);
    };
    if (!first) {
        if (region.getLast() || region.getCount() != 0)
            return fail("no first item, but a last item or a count");
        // An empty region has exactly one form, all zeros, so that extents can be compared
        // directly.
        if (e.isEmpty() && e != Rect())
            return fail("empty region with non-zero extents");
        return ::testing::AssertionSuccess();
    }
    int count = 0;
    Rect box = first->getData();
    const Region::Item* prev = nullptr;
    const Region::Item* bandStart = first;
    // The previous item trails one step behind; it serves the back link and neighbour checks and
    // is the last item once the loop ends.
    for (const Region::Item* p = first; p; prev = p, p = p->getNext()) {
        ++count;
        const Rect& r = p->getData();
        if (p->getPrev() != prev)
            return fail("broken back link");
        if (r.isEmpty())
            return fail("empty item");
        box = Rect(std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                   std::max(box.bottom, r.bottom));
        if (!prev)
            continue;
        const Rect& q = prev->getData();
        if (r.top == q.top) {
            if (r.bottom != q.bottom)
                return fail("band with two bottoms");
            // Comparing neighbours is enough because each band runs from left to right. Touching
            // fails as well: 0..10 next to 10..20 has to be stored as 0..20.
            if (!(q.right < r.left))
                return fail("items of a band overlap or touch");
        } else {
            if (r.top < q.top)
                return fail("items not ordered by top");
            // All items of a band share one bottom by now, so its first item speaks for the band.
            // Equality passes, so touching bands with the same spans are valid even though they
            // could be joined.
            if (r.top < bandStart->getData().bottom)
                return fail("bands overlap vertically");
            bandStart = p;
        }
    }
    if (region.getLast() != prev)
        return fail("last item is wrong");
    if (count != region.getCount())
        return fail("count is wrong");
    if (box != e)
        return fail("extents are not the bounding box");
    return ::testing::AssertionSuccess();
}

// A picture of the plane from -kMargin to kWorld + kMargin in both directions.
class Bitmap {
public:
    Bitmap() = default;
    static constexpr int kWorld = 40;
    static constexpr int kMargin = 8;
    // 40 plus a margin of 8 on both sides, 56 pixels in each direction.
    static constexpr int kSide = kWorld + 2 * kMargin;

    void fill(const Rect& r, bool value = true)
    {
        // Right and bottom are excluded, so (0,0,10,10) sets 100 pixels. Parts outside the grid
        // are dropped without notice.
        for (int y = std::max(r.top, -kMargin); y < std::min(r.bottom, kWorld + kMargin); ++y)
            for (int x = std::max(r.left, -kMargin); x < std::min(r.right, kWorld + kMargin); ++x)
                m_bits[index(x, y)] = value;
    }
    bool at(int x, int y) const { return inside(x, y) && m_bits[index(x, y)]; }

    static Bitmap of(const Region& region)
    {
        Bitmap b;
        for (const Rect& r : rectsOf(region))
            b.fill(r);
        return b;
    }

    Bitmap operator|(const Bitmap& o) const { return Bitmap(m_bits | o.m_bits); }
    Bitmap operator&(const Bitmap& o) const { return Bitmap(m_bits & o.m_bits); }
    bool operator==(const Bitmap& o) const { return m_bits == o.m_bits; }

    Bitmap movedBy(int dx, int dy) const
    {
        // Draws into a fresh bitmap, so no pixel is moved twice. Pixels that leave the grid are
        // lost, and moving back does not restore them.
        Bitmap b;
        for (int y = -kMargin; y < kWorld + kMargin; ++y)
            for (int x = -kMargin; x < kWorld + kMargin; ++x)
                if (at(x, y) && inside(x + dx, y + dy))
                    b.m_bits[index(x + dx, y + dy)] = true;
        return b;
    }

    // How many pixels of r are set, and how many r has.
    std::pair<int, int> coverage(const Rect& r) const
    {
        int set = 0, all = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                // Counts pixels outside the grid too, where at() gives false. Of the four in
                // (-10,0,-6,1), two at most can be set, so such a probe is never fully covered.
                ++all;
                set += at(x, y);
            }
        return {set, all};
    }

private:
    explicit Bitmap(const std::bitset<kSide * kSide>& bits) : m_bits(bits) {}
    static bool inside(int x, int y)
    {
        return x >= -kMargin && x < kWorld + kMargin && y >= -kMargin && y < kWorld + kMargin;
    }
    static std::size_t index(int x, int y)
    {
        // (-8,-8) maps to 0, (0,0) to 8 * 56 + 8 = 456 and (47,47) to 3135, the last bit. Check
        // inside() first: an x beyond the margin would land in a neighbouring row.
        return std::size_t(y + kMargin) * kSide + std::size_t(x + kMargin);
    }

    std::bitset<kSide * kSide> m_bits;
};

} // namespace ZQ::FND::TEST
