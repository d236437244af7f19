#include "zq/fnd/Region.h"

#include <algorithm>
#include <limits>
#include <new>

namespace ZQ::FND {

static_assert(sizeof(Region::Item) == 32, "a region item is one 32-byte pool block");

DA::RegularAllocator Region::s_heap;
std::int32_t Region::s_iInitCnt = 0;

namespace {

constexpr std::uint64_t kFirstPacketItems = 8192;
constexpr std::uint64_t kMaxPacketItems = 6710886;

// The item after the last one of the band that starts at `band`.
template <typename ItemPtr> ItemPtr bandEnd(ItemPtr band)
{
    const int top = band->m_data.top;
    ItemPtr p = band->m_pNext;
    while (p && p->m_data.top == top)
        p = p->m_pNext;
    return p;
}

// Two bands with the same number of items and pairwise equal horizontal spans.
bool sameSpans(const Region::Item* a, const Region::Item* aEnd, const Region::Item* b,
               const Region::Item* bEnd)
{
    for (; a != aEnd && b != bEnd; a = a->m_pNext, b = b->m_pNext) {
        if (a->m_data.left != b->m_data.left || a->m_data.right != b->m_data.right)
            return false;
    }
    return a == aEnd && b == bEnd;
}

} // namespace

bool Region::init()
{
    if (s_iInitCnt++ == 0)
        s_heap.init(sizeof(Item), kFirstPacketItems, kMaxPacketItems, 0);
    return true;
}

void Region::deInit()
{
    if (s_iInitCnt <= 0)
        return;
    if (--s_iInitCnt == 0)
        s_heap.deInit();
}

// ---- items

Region::Item* Region::newItem(const Rect& r)
{
    return new (s_heap.allocate(sizeof(Item))) Item{nullptr, nullptr, r};
}

void Region::implDeleteItem(Item* item) noexcept
{
    s_heap.deallocate(item);
}

void Region::removeItem(Item* item) noexcept
{
    detachItem(item);
    implDeleteItem(item);
}

void Region::removeItems(Item* from, Item* to) noexcept
{
    while (from != to) {
        Item* next = from->m_pNext;
        removeItem(from);
        from = next;
    }
}

void Region::freeItems() noexcept
{
    for (Item* p = m_pFirst; p;) {
        Item* next = p->m_pNext;
        implDeleteItem(p);
        p = next;
    }
    m_pFirst = m_pLast = nullptr;
    m_iCount = 0;
}

void Region::appendRect(int left, int top, int right, int bottom)
{
    insertItem(newItem(Rect(left, top, right, bottom)), nullptr);
}

// ---- copy and take-over

void Region::copyTo(Region& dest) const
{
    if (&dest == this)
        return;
    if (isSingleRect()) {
        dest.freeItems();
        dest.m_extents = m_extents;
        return;
    }
    try {
        Item* d = dest.m_pFirst;
        for (const Item* s = m_pFirst; s; s = s->m_pNext) {
            if (d) {
                d->m_data = s->m_data;
                d = d->m_pNext;
            } else {
                dest.insertItem(newItem(s->m_data), nullptr);
            }
        }
        dest.removeItems(d, nullptr);
    } catch (...) {
        // A half copy would break the extents' bounding-box rule.
        dest.clear();
        throw;
    }
    dest.m_extents = m_extents;
}

void Region::expropriate(Region& other) noexcept
{
    if (&other == this)
        return;
    freeItems();
    if (other.isSingleRect()) {
        m_extents = other.m_extents;
        other.clear();
        return;
    }
    m_pFirst = other.m_pFirst;
    m_pLast = other.m_pLast;
    m_iCount = other.m_iCount;
    m_extents = other.m_pFirst ? other.m_extents : Rect();
    other.m_pFirst = other.m_pLast = nullptr;
    other.m_iCount = 0;
    other.m_extents = Rect();
}

// ---- the band walk

// The result of a band walk is written over the destination's own items, in order, so that a
// region used again and again as a destination costs little pool traffic; the pool is visited
// only for runs of new items and once at the end, to give back the items left over. Coalesces
// each band as it is finished and tracks the extents on the way.
class Region::BandWriter {
public:
    explicit BandWriter(Region& dest) : m_dest(dest), m_pNext(dest.m_pFirst) {}
    ~BandWriter() { finish(); }
    BandWriter(const BandWriter&) = delete;
    BandWriter& operator=(const BandWriter&) = delete;

    void append(int left, int top, int right, int bottom)
    {
        Item* item = m_pNext ? m_pNext : addSpares();
        item->m_data = Rect(left, top, right, bottom);
        m_pLast = item;
        m_pNext = item->m_pNext;
        ++m_iCount;
    }

    // Brackets the writing of one band.
    void beginBand()
    {
        m_pBandBefore = m_pLast;
        m_iBandStartCount = m_iCount;
    }
    void endBand()
    {
        if (m_pBandBefore == m_pLast) {
            m_pPrevBand = nullptr;
            return;
        }
        Item* band = m_pBandBefore ? m_pBandBefore->m_pNext : m_dest.m_pFirst;
        const std::int32_t items = m_iCount - m_iBandStartCount;
        // Items of a band are in left order, so its first and last item hold its horizontal span.
        m_left = std::min(m_left, band->m_data.left);
        m_right = std::max(m_right, m_pLast->m_data.right);
        if (!coalesce(band, items)) {
            m_pPrevBand = band;
            m_iPrevBandCount = items;
        }
    }

    // Copies the band that starts at `from` with new top and bottom; `end` becomes its end.
    void appendBand(const Item* from, const Item*& end, int top, int bottom)
    {
        beginBand();
        const int bandTop = from->m_data.top;
        for (; from && from->m_data.top == bandTop; from = from->m_pNext)
            append(from->m_data.left, top, from->m_data.right, bottom);
        end = from;
        endBand();
    }

    void appendRemainder(const Item* from, int ybot)
    {
        const Item* end = nullptr;
        appendBand(from, end, std::max(from->m_data.top, ybot), from->m_data.bottom);
        for (; end; end = end->m_pNext) {
            const Rect& r = end->m_data;
            append(r.left, r.top, r.right, r.bottom);
            m_left = std::min(m_left, r.left);
            m_right = std::max(m_right, r.right);
        }
    }

private:
    // Merges the band just written into the one before it when they touch and have the same
    // spans; the band's items then stay in the list as spares for what comes next.
    bool coalesce(Item* band, std::int32_t items)
    {
        if (!m_pPrevBand || m_iPrevBandCount != items || m_pPrevBand->m_data.bottom != band->m_data.top)
            return false;
        const Item* p = m_pPrevBand;
        const Item* c = band;
        for (std::int32_t i = 0; i < items; ++i, p = p->m_pNext, c = c->m_pNext) {
            if (p->m_data.left != c->m_data.left || p->m_data.right != c->m_data.right)
                return false;
        }
        const int bottom = band->m_data.bottom;
        for (Item* q = m_pPrevBand; q != band; q = q->m_pNext)
            q->m_data.bottom = bottom;
        m_pLast = band->m_pPrev;
        m_pNext = band;
        m_iCount -= items;
        return true;
    }

    // Appends a run of new items after the last one, each linked in as soon as it is had, so that
    // a failing allocation leaves nothing outside the list; returns the first of them.
    Item* addSpares()
    {
        m_iSpareRun = std::min(m_iSpareRun * 2, kMaxSpareRun);
        DA::RegularAllocator::Batch batch(s_heap);
        Item* first = new (batch.allocate()) Item{nullptr, nullptr, Rect()};
        m_dest.linkBefore(first, nullptr);
        for (int i = 1; i < m_iSpareRun; ++i)
            m_dest.linkBefore(new (batch.allocate()) Item{nullptr, nullptr, Rect()}, nullptr);
        return first;
    }

    // Frees the spares and sets count and extents (the bounding box of the items written).
    void finish() noexcept
    {
        Item* spare = m_pNext;
        m_dest.m_pLast = m_pLast;
        (m_pLast ? m_pLast->m_pNext : m_dest.m_pFirst) = nullptr;
        if (spare) {
            DA::RegularAllocator::Batch batch(s_heap);
            while (spare) {
                Item* next = spare->m_pNext;
                batch.deallocate(spare);
                spare = next;
            }
        }
        m_dest.m_iCount = m_iCount;
        // Items are ordered by top: the first has the smallest, the last the largest bottom.
        m_dest.m_extents =
            m_pLast ? Rect(m_left, m_dest.m_pFirst->m_data.top, m_right, m_pLast->m_data.bottom) : Rect();
    }

    // New items are taken in runs that double up to this length.
    static constexpr int kMaxSpareRun = 256;

    Region& m_dest;
    Item* m_pLast = nullptr;
    // The item written next: the one after m_pLast, null when the list ends there.
    Item* m_pNext;
    std::int32_t m_iCount = 0;
    int m_left = std::numeric_limits<int>::max();
    int m_right = std::numeric_limits<int>::min();
    // The band being written starts after m_pBandBefore (at the first item when null).
    Item* m_pBandBefore = nullptr;
    std::int32_t m_iBandStartCount = 0;
    // The band that the next band is coalesced with, and its number of items.
    Item* m_pPrevBand = nullptr;
    std::int32_t m_iPrevBandCount = 0;
    int m_iSpareRun = 4;
};

namespace {

// A list walk is a chain of dependent loads: asking for the item after `item` while `item` is
// worked on hides part of the wait (measured: union about 4% faster, intersection up to 3%).
// Forced inline: GCC takes a call to a function that only prefetches for one without effect.
[[gnu::always_inline]] inline void prefetchNext(const Region::Item* item)
{
    if (item)
        __builtin_prefetch(item->m_pNext);
}

// Adds the next span in left order to the open span (left, right), writing the open span out
// first when the two neither overlap nor touch. Forced inline: it is used in three loops.
template <typename Writer>
[[gnu::always_inline]] inline void mergeSpan(Writer& out, int& left, int& right, const Rect& r, int top,
                                             int bottom)
{
    if (right < r.left) {
        out.append(left, top, right, bottom);
        left = r.left;
        right = r.right;
    } else if (r.right > right) {
        right = r.right;
    }
}

} // namespace

// The mergers walk both bands to their ends and report those ends. They are forced inline so that
// each compiles into its band walk.
[[gnu::always_inline]] inline void Region::unionOverlapped(BandWriter& out, const Item* a, const Item*& aEnd,
                                                           const Item* b, const Item*& bEnd, int top,
                                                           int bottom)
{
    const int aTop = a->m_data.top;
    const int bTop = b->m_data.top;
    auto inBand = [](const Item* p, int bandTop) { return p && p->m_data.top == bandTop; };
    // Items in order of left, on equal left b's first; touching or overlapping spans merge.
    int left, right;
    if (a->m_data.left < b->m_data.left) {
        left = a->m_data.left;
        right = a->m_data.right;
        a = a->m_pNext;
    } else {
        left = b->m_data.left;
        right = b->m_data.right;
        b = b->m_pNext;
    }
    bool aLeft = inBand(a, aTop);
    bool bLeft = inBand(b, bTop);
    while (aLeft && bLeft) {
        if (a->m_data.left < b->m_data.left) {
            mergeSpan(out, left, right, a->m_data, top, bottom);
            a = a->m_pNext;
            aLeft = inBand(a, aTop);
            if (aLeft)
                prefetchNext(a);
        } else {
            mergeSpan(out, left, right, b->m_data, top, bottom);
            b = b->m_pNext;
            bLeft = inBand(b, bTop);
            if (bLeft)
                prefetchNext(b);
        }
    }
    for (; inBand(a, aTop); a = a->m_pNext)
        mergeSpan(out, left, right, a->m_data, top, bottom);
    for (; inBand(b, bTop); b = b->m_pNext)
        mergeSpan(out, left, right, b->m_data, top, bottom);
    out.append(left, top, right, bottom);
    aEnd = a;
    bEnd = b;
}

[[gnu::always_inline]] inline void Region::intersectOverlapped(BandWriter& out, const Item* a,
                                                               const Item*& aEnd, const Item* b,
                                                               const Item*& bEnd, int top, int bottom)
{
    const int aTop = a->m_data.top;
    const int bTop = b->m_data.top;
    while (a && a->m_data.top == aTop && b && b->m_data.top == bTop) {
        const int left = std::max(a->m_data.left, b->m_data.left);
        const int right = std::min(a->m_data.right, b->m_data.right);
        if (left < right)
            out.append(left, top, right, bottom);
        const bool advanceA = a->m_data.right == right;
        const bool advanceB = b->m_data.right == right;
        if (advanceA) {
            a = a->m_pNext;
            prefetchNext(a);
        }
        if (advanceB) {
            b = b->m_pNext;
            prefetchNext(b);
        }
    }
    while (a && a->m_data.top == aTop)
        a = a->m_pNext;
    while (b && b->m_data.top == bTop)
        b = b->m_pNext;
    aEnd = a;
    bEnd = b;
}

template <Region::BandMerger merger>
void Region::operation(BandWriter& out, const Region& a, const Region& b, bool keepA, bool keepB)
{
    // An operand in single-rectangle form without items is walked as a one-item list.
    const Item loneA{nullptr, nullptr, a.m_extents};
    const Item loneB{nullptr, nullptr, b.m_extents};
    const Item* ia = a.m_pFirst ? a.m_pFirst : &loneA;
    const Item* ib = b.m_pFirst ? b.m_pFirst : &loneB;

    int ybot = std::min(ia->m_data.top, ib->m_data.top);
    // Band ends are found by the walks that copy or merge a band; a band that spans several
    // bands of the other operand keeps its end.
    const Item* aEnd = nullptr;
    const Item* bEnd = nullptr;
    bool aEndKnown = false;
    bool bEndKnown = false;
    while (ia && ib) {
        const Rect& ra = ia->m_data;
        const Rect& rb = ib->m_data;
        int ytop;
        if (ra.top < rb.top) {
            const int top = std::max(ra.top, ybot);
            const int bottom = std::min(ra.bottom, rb.top);
            if (keepA && top < bottom) {
                out.appendBand(ia, aEnd, top, bottom);
                aEndKnown = true;
            }
            ytop = rb.top;
        } else if (rb.top < ra.top) {
            const int top = std::max(rb.top, ybot);
            const int bottom = std::min(rb.bottom, ra.top);
            if (keepB && top < bottom) {
                out.appendBand(ib, bEnd, top, bottom);
                bEndKnown = true;
            }
            ytop = ra.top;
        } else {
            ytop = ra.top;
        }

        ybot = std::min(ra.bottom, rb.bottom);
        if (ytop < ybot) {
            out.beginBand();
            merger(out, ia, aEnd, ib, bEnd, ytop, ybot);
            aEndKnown = bEndKnown = true;
            out.endBand();
        }

        const bool advanceA = ra.bottom == ybot;
        const bool advanceB = rb.bottom == ybot;
        if (advanceA) {
            ia = aEndKnown ? aEnd : bandEnd(ia);
            aEndKnown = false;
        }
        if (advanceB) {
            ib = bEndKnown ? bEnd : bandEnd(ib);
            bEndKnown = false;
        }
    }

    if (ia && keepA)
        out.appendRemainder(ia, ybot);
    else if (ib && keepB)
        out.appendRemainder(ib, ybot);
}

template <Region::BandMerger merger, bool keep>
void Region::combine(Region& dest, const Region& a, const Region& b)
{
    if (&dest == &a || &dest == &b) {
        Region result;
        {
            BandWriter out(result);
            operation<merger>(out, a, b, keep, keep);
        }
        dest.expropriate(result);
        return;
    }
    // A region in single-rectangle form keeps its rectangle in the extents only.
    dest.m_extents = Rect();
    try {
        BandWriter out(dest);
        operation<merger>(out, a, b, keep, keep);
    } catch (...) {
        dest.clear();
        throw;
    }
}

void Region::add(Region& dest, const Region& a, const Region& b)
{
    if (&a == &b || b.isEmpty()) {
        a.copyTo(dest);
        return;
    }
    if (a.isEmpty()) {
        b.copyTo(dest);
        return;
    }
    if (a.isSingleRect() && a.m_extents.contains(b.m_extents)) {
        a.copyTo(dest);
        return;
    }
    if (b.isSingleRect() && b.m_extents.contains(a.m_extents)) {
        b.copyTo(dest);
        return;
    }
    combine<&Region::unionOverlapped, true>(dest, a, b);
}

void Region::intersect(Region& dest, const Region& a, const Region& b)
{
    if (a.isEmpty() || b.isEmpty() || !a.m_extents.intersects(b.m_extents)) {
        dest.clear();
        return;
    }
    if (&a == &b) {
        a.copyTo(dest);
        return;
    }
    if (a.isSingleRect() && b.isSingleRect()) {
        const Rect common = a.m_extents.intersection(b.m_extents);
        dest.clear();
        dest.m_extents = common;
        return;
    }
    if (a.isSingleRect() && a.m_extents.contains(b.m_extents)) {
        b.copyTo(dest);
        return;
    }
    if (b.isSingleRect() && b.m_extents.contains(a.m_extents)) {
        a.copyTo(dest);
        return;
    }
    combine<&Region::intersectOverlapped, false>(dest, a, b);
}

void Region::intersect(const Rect& r)
{
    Region clip;
    if (!r.isEmpty())
        clip.m_extents = r;
    intersect(*this, *this, clip);
}

// ---- incremental union

bool Region::checkTrivials(const Rect& r)
{
    if (r.isEmpty())
        return true;
    if (isEmpty()) {
        m_extents = r;
        return true;
    }
    if (isSingleRect()) {
        if (m_extents.contains(r))
            return true;
        if (r.contains(m_extents)) {
            freeItems();
            m_extents = r;
            return true;
        }
    }
    return false;
}

void Region::addFast(const Rect& r)
{
    if (checkTrivials(r))
        return;
    if (!m_pFirst)
        insertItem(newItem(m_extents), nullptr);
    m_extents.left = std::min(m_extents.left, r.left);
    m_extents.top = std::min(m_extents.top, r.top);
    m_extents.right = std::max(m_extents.right, r.right);
    m_extents.bottom = std::max(m_extents.bottom, r.bottom);
    mergeInBands(r);
}

void Region::mergeInBands(const Rect& r)
{
    int top = r.top;
    Item* prevBand = nullptr;
    Item* band = m_pFirst;
    while (band) {
        Item* end = bandEnd(band);
        if (band->m_data.bottom <= top) {
            prevBand = band;
            band = end;
            continue;
        }
        if (top < band->m_data.top) {
            const int bandTop = band->m_data.top;
            prevBand = insertRectBeforeCurrentBand(band, end, prevBand,
                                                   Rect(r.left, top, r.right, std::min(bandTop, r.bottom)));
            top = bandTop;
            if (r.bottom <= bandTop)
                return;
        }

        bool covered = false;
        for (const Item* p = band; p != end && !covered; p = p->m_pNext)
            covered = p->m_data.left <= r.left && r.right <= p->m_data.right;
        if (covered) {
            top = band->m_data.bottom;
            if (r.bottom <= top)
                return;
            prevBand = band;
            band = end;
            continue;
        }

        // Split the band where r starts and where it ends; the copies go in front of the band's
        // first item in left order, so the list stays ordered by top, then left.
        if (band->m_data.top < top) {
            for (Item* p = band; p != end; p = p->m_pNext) {
                insertItem(newItem(Rect(p->m_data.left, p->m_data.top, p->m_data.right, top)), band);
                p->m_data.top = top;
            }
            prevBand = nullptr;
        }
        Item* workEnd = end;
        if (r.bottom < band->m_data.bottom) {
            Item* upper = nullptr;
            for (Item* p = band; p != end; p = p->m_pNext) {
                Item* copy = newItem(Rect(p->m_data.left, p->m_data.top, p->m_data.right, r.bottom));
                insertItem(copy, band);
                if (!upper)
                    upper = copy;
                p->m_data.top = r.bottom;
            }
            workEnd = band;
            band = upper;
        }

        band = mergeRectInBand(band, workEnd, r);
        if (prevBand && prevBand->m_data.bottom == band->m_data.top &&
            sameSpans(prevBand, band, band, workEnd)) {
            for (Item* p = band; p != workEnd; p = p->m_pNext)
                p->m_data.top = prevBand->m_data.top;
            removeItems(prevBand, band);
        }
        top = band->m_data.bottom;
        if (r.bottom <= top)
            return;
        prevBand = band;
        band = workEnd;
    }
    appendRect(r.left, top, r.right, r.bottom);
}

// Returns the band that now lies directly above `band` (null when none is known).
Region::Item* Region::insertRectBeforeCurrentBand(Item* band, Item* bandEnd, Item* prevBand,
                                                  const Rect& piece)
{
    Rect& item = band->m_data;
    if (band->m_pNext == bandEnd && item.left == piece.left && item.right == piece.right &&
        item.top == piece.bottom) {
        if (prevBand && prevBand->m_pNext == band && prevBand->m_data.left == piece.left &&
            prevBand->m_data.right == piece.right && prevBand->m_data.bottom >= piece.top) {
            item.top = prevBand->m_data.top;
            removeItem(prevBand);
            return nullptr;
        }
        item.top = piece.top;
        return prevBand;
    }
    Item* inserted = newItem(piece);
    insertItem(inserted, band);
    return inserted;
}

// Returns the band's first item, which changes when r's span goes in front of it.
Region::Item* Region::mergeRectInBand(Item* band, Item* bandEnd, const Rect& r)
{
    const int top = band->m_data.top;
    const int bottom = band->m_data.bottom;
    for (Item* p = band; p != bandEnd; p = p->m_pNext) {
        Rect& item = p->m_data;
        if (r.right < item.left) {
            Item* inserted = newItem(Rect(r.left, top, r.right, bottom));
            insertItem(inserted, p);
            return p == band ? inserted : band;
        }
        if (item.right >= r.left) {
            item.left = std::min(item.left, r.left);
            item.right = std::max(item.right, r.right);
            for (Item* q = p->m_pNext; q != bandEnd && item.right >= q->m_data.left;) {
                item.right = std::max(item.right, q->m_data.right);
                Item* next = q->m_pNext;
                removeItem(q);
                q = next;
            }
            return band;
        }
    }
    insertItem(newItem(Rect(r.left, top, r.right, bottom)), bandEnd);
    return band;
}

// ---- queries

void Region::moveBy(int dx, int dy)
{
    if (isEmpty())
        return;
    m_extents.offset(dx, dy);
    for (Item* p = m_pFirst; p; p = p->m_pNext)
        p->m_data.offset(dx, dy);
}

int Region::testRect(const Rect& r) const
{
    if (m_extents.isEmpty() || r.isEmpty() || !r.intersects(m_extents))
        return eOutside;
    if (isSingleRect())
        return m_extents.contains(r) ? eInside : ePartlyInside;

    const int x = r.left;
    int y = r.top;
    bool partIn = false;
    bool partOut = false;
    for (const Item* p = m_pFirst; p; p = p->m_pNext) {
        const Rect& item = p->m_data;
        if (item.bottom <= y)
            continue;
        if (item.top > y) {
            partOut = true;
            if (partIn || item.top >= r.bottom)
                break;
            y = item.top;
        }
        if (item.right <= x)
            continue;
        if (item.left > x) {
            partOut = true;
            if (partIn)
                break;
        }
        if (item.left < r.right) {
            partIn = true;
            if (partOut)
                break;
        }
        if (item.right >= r.right) {
            // This band covers the rest of r's row span: go on below it.
            y = item.bottom;
            if (y >= r.bottom)
                break;
        } else {
            // Items of a band never touch, so r's row span is not covered in this band.
            partOut = true;
            break;
        }
    }
    if (!partIn)
        return eOutside;
    return y < r.bottom ? ePartlyInside : eInside;
}

const Region::Item* Region::getNextIntersectingRect(const Item* after, const Rect& r) const
{
    for (const Item* p = after ? after->m_pNext : m_pFirst; p; p = p->m_pNext) {
        const Rect& item = p->m_data;
        if (item.bottom <= r.top)
            continue;
        if (item.top >= r.bottom)
            return nullptr;
        if (r.left < item.right && item.left < r.right)
            return p;
        if (item.left >= r.right && item.bottom >= r.bottom)
            return nullptr;
    }
    return nullptr;
}

// ---- clip iteration

Region::const_intersector::const_intersector(const Region* region, const Rect& clip, const Point& offset)
    : m_pRegion(region), m_clip(clip), m_offset(offset), m_bSingle(region->isSingleRect())
{
    const Rect& extents = region->m_extents;
    if (clip.isEmpty() || !clip.intersects(extents)) {
        m_bDone = true;
    } else if (m_bSingle) {
        // The one piece is the extents.
    } else if (clip.contains(extents)) {
        // An empty region's zero extents pass the intersection test of a clip around the origin.
        m_pCurrent = region->m_pFirst;
        m_bDone = !m_pCurrent;
    } else {
        m_bSearch = true;
        m_pCurrent = region->getNextIntersectingRect(nullptr, clip);
        m_bDone = !m_pCurrent;
    }
}

Rect Region::const_intersector::getRect() const
{
    Rect r = (m_bSingle ? m_pRegion->m_extents : m_pCurrent->m_data).intersection(m_clip);
    r.offset(-m_offset.x, -m_offset.y);
    return r;
}

void Region::const_intersector::advance()
{
    if (m_bDone)
        return;
    if (m_bSingle) {
        m_bDone = true;
        return;
    }
    m_pCurrent = m_bSearch ? m_pRegion->getNextIntersectingRect(m_pCurrent, m_clip) : m_pCurrent->m_pNext;
    m_bDone = !m_pCurrent;
}

} // namespace ZQ::FND
