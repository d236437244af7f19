// Random chains of region operations, each result compared with the same operation on bitmaps.
#include "RegionTestSupport.h"

#include <random>

namespace ZQ::FND::TEST {
namespace {

// Keeps three regions and, at the same index, a bitmap of the pixels each should cover. Operations
// are applied to both sides and then compared, so the bitmap's plain pixel loops act as the
// reference for the region's list handling.
class RegionOracleTest : public RegionPoolTest {
protected:
    // Both ends are included, so uniform(0, 1) is a coin toss; lo must not exceed hi.
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    // Mostly small rectangles inside the 40x40 world, sometimes empty ones; half of them on a
    // coarse grid, so that edges and spans of different rectangles often coincide.
    Rect randomRect()
    {
        if (uniform(0, 1)) {
            // Left and top are at most 35 and the far edges are cut at 40: left 35 with width 15
            // ends at 40, not 50. One width in four is 0, which gives an empty rectangle.
            const int left = 5 * uniform(0, 7), top = 5 * uniform(0, 7);
            return Rect(left, top, std::min(left + 5 * uniform(0, 3), 40), std::min(top + 5 * uniform(0, 3), 40));
        }
        const int left = uniform(0, Bitmap::kWorld - 1);
        const int top = uniform(0, Bitmap::kWorld - 1);
        // One draw in nine takes a width of -2 to 0, so inverted rectangles occur as well as flat
        // ones.
        const int width = uniform(0, 8) == 0 ? uniform(-2, 0) : uniform(1, 16);
        const int height = uniform(0, 8) == 0 ? uniform(-2, 0) : uniform(1, 16);
        return Rect(left, top, std::min(left + width, int(Bitmap::kWorld)),
                    std::min(top + height, int(Bitmap::kWorld)));
    }

    // A clip or probe rectangle that may reach outside the regions.
    Rect randomProbe()
    {
        const int left = uniform(-4, Bitmap::kWorld + 2);
        const int top = uniform(-4, Bitmap::kWorld + 2);
        return Rect(left, top, left + uniform(-1, 40), top + uniform(-1, 40));
    }

    void makeRandom(int i)
    {
        m_regions[i].clear();
        m_bits[i] = Bitmap();
        for (int n = uniform(0, 12); n > 0; --n) {
            const Rect r = randomRect();
            // Both ways cover the same pixels but may cut them into different bands, so later
            // steps meet lists of either shape. The second way also uses one region as destination
            // and operand at once.
            if (uniform(0, 1)) {
                m_regions[i].addFast(r);
            } else {
                Region single;
                single.addFast(r);
                Region::add(m_regions[i], m_regions[i], single);
            }
            if (!r.isEmpty())
                m_bits[i].fill(r);
        }
    }

    void expectMatches(const char* step)
    {
        // All three regions are compared, not just the destination, so an operation that damages
        // one of its sources is noticed too. The form is checked first because the bitmap is drawn
        // by walking the item list.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(hasValidForm(m_regions[i])) << step << " region " << i;
            ASSERT_TRUE(Bitmap::of(m_regions[i]) == m_bits[i])
                << step << " region " << i << ": " << describe(m_regions[i]);
        }
    }

    void checkTestRect(const Region& region, const Bitmap& bits)
    {
        const Rect r = randomProbe();
        const auto [set, all] = bits.coverage(r);
        // The test for zero has to come first: an empty probe has set and all both 0 and would
        // otherwise count as inside. A 5 by 4 probe has 20 pixels; 20 set means inside, 7 set
        // means partly inside.
        const int expected = r.isEmpty() || set == 0 ? Region::eOutside
                             : set == all            ? Region::eInside
                                                     : Region::ePartlyInside;
        ASSERT_EQ(expected, region.testRect(r)) << describe(r) << " against " << describe(region);
    }

    void checkIntersector(const Region& region, const Bitmap& bits)
    {
        const Rect clip = randomProbe();
        const Point offset(uniform(-6, 6), uniform(-6, 6));
        Bitmap clipBits;
        if (!clip.isEmpty())
            clipBits.fill(clip);
        // The iterator's pieces have the offset subtracted: pixel (10, 10) with offset (6, -6)
        // appears at (4, 16). Offsets of at most 6 keep pixels of the 40x40 world within the
        // bitmap's margin of 8.
        const Bitmap expected = (bits & clipBits).movedBy(-offset.x, -offset.y);

        Bitmap seen;
        int pixels = 0;
        for (Region::const_intersector it(&region, clip, offset); !it.isDone(); it.advance()) {
            const Rect piece = it.getRect();
            ASSERT_FALSE(piece.isEmpty()) << describe(clip) << " over " << describe(region);
            seen.fill(piece);
            // Overlaps count twice here but once in the bitmap: two 10 by 10 pieces sharing a 2 by
            // 10 strip give 200 against 180 set pixels.
            pixels += piece.getWidth() * piece.getHeight();
        }
        ASSERT_TRUE(seen == expected) << describe(clip) << " over " << describe(region);
        // Pieces never overlap: their areas add up to the area they cover.
        ASSERT_EQ(seen.coverage(Rect(-8, -8, 48, 48)).first, pixels);
    }

    // The fixed seed makes a failing chain repeat on the next run with the same standard library.
    std::mt19937 m_rng{20261218};
    Region m_regions[3];
    Bitmap m_bits[3];
};

TEST_F(RegionOracleTest, RandomChainsMatchBitmaps)
{
    for (int i = 0; i < 3; ++i)
        makeRandom(i);
    // An empty region is rebuilt in three of four cases, so empty operands still turn up.
    for (int step = 0; step < 20000; ++step) {
        // Intersections empty regions quickly; keep most of them busy.
        for (int i = 0; i < 3; ++i)
            if (m_regions[i].isEmpty() && uniform(0, 3) != 0)
                makeRandom(i);
        // Operand indices are drawn independently, so every aliasing of dest, a and b occurs.
        const int d = uniform(0, 2), a = uniform(0, 2), b = uniform(0, 2);
        // Of twelve draws, three go to add, two to intersect, three to addFast and one to each
        // remaining operation.
        switch (uniform(0, 11)) {
        case 0:
        case 1:
        case 2:
            Region::add(m_regions[d], m_regions[a], m_regions[b]);
            // The right side is computed in full before it is stored, so the bitmap stays correct
            // even when d equals a or b.
            m_bits[d] = m_bits[a] | m_bits[b];
            expectMatches("add");
            break;
        case 3:
        case 4:
            Region::intersect(m_regions[d], m_regions[a], m_regions[b]);
            m_bits[d] = m_bits[a] & m_bits[b];
            expectMatches("intersect");
            break;
        case 5:
        case 6:
        case 7: {
            const Rect r = randomRect();
            m_regions[d].addFast(r);
            if (!r.isEmpty())
                m_bits[d].fill(r);
            expectMatches("addFast");
            break;
        }
        case 8: {
            const Rect r = randomProbe();
            m_regions[d].intersect(r);
            Bitmap clip;
            if (!r.isEmpty())
                clip.fill(r);
            m_bits[d] = m_bits[d] & clip;
            expectMatches("intersect rect");
            break;
        }
        case 9: {
            const int dx = uniform(-7, 7), dy = uniform(-7, 7);
            const Bitmap before = m_bits[d];
            m_regions[d].moveBy(dx, dy);
            m_bits[d] = before.movedBy(dx, dy);
            expectMatches("moveBy");
            // Moving back keeps the regions inside the world. Without it, repeated moves would add
            // up and push pixels off the bitmap, where they are dropped.
            m_regions[d].moveBy(-dx, -dy);
            m_bits[d] = before;
            expectMatches("moveBy back");
            break;
        }
        case 10:
            if (uniform(0, 1)) {
                m_regions[a].copyTo(m_regions[d]);
                m_bits[d] = m_bits[a];
            } else {
                m_regions[d].expropriate(m_regions[a]);
                m_bits[d] = m_bits[a];
                // A take-over empties the source, but a region that takes over itself must keep
                // its content.
                if (a != d)
                    m_bits[a] = Bitmap();
            }
            expectMatches("copy or take-over");
            break;
        default:
            makeRandom(d);
            expectMatches("rebuild");
            break;
        }
        // A fatal assertion in a helper leaves only that helper, so the test has to stop itself;
        // later mismatches would merely follow from the first.
        if (HasFatalFailure())
            return;
        for (int i = 0; i < 3 && !HasFatalFailure(); ++i) {
            checkTestRect(m_regions[i], m_bits[i]);
            checkIntersector(m_regions[i], m_bits[i]);
        }
        if (HasFatalFailure())
            return;
    }
}

} // namespace
} // namespace ZQ::FND::TEST
