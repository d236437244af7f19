#pragma once
// An area of the plane made of non-overlapping rectangles kept in horizontal bands, with union,
// intersection, offset and containment tests. Items come from one shared block pool that
// Region::init creates and Region::deInit releases.

#include "zq/fnd/Rect.h"
#include "zq/fnd/RegularAllocator.h"

#include <cstdint>

namespace ZQ::FND {
namespace DETAIL {

template <typename T> struct ListItem {
    ListItem* m_pPrev;
    ListItem* m_pNext;
    T m_data;

    ListItem* getPrev() const { return m_pPrev; }
    ListItem* getNext() const { return m_pNext; }
    const T& getData() const { return m_data; }
};

template <typename T> class ListBase {
public:
    using Item = ListItem<T>;

    Item* getFirst() const { return m_pFirst; }
    Item* getLast() const { return m_pLast; }

protected:
    ListBase() = default;
    ~ListBase() = default;

    // Links item in front of before, or at the end when before is null.
    void linkBefore(Item* item, Item* before)
    {
        item->m_pNext = before;
        item->m_pPrev = before ? before->m_pPrev : m_pLast;
        (item->m_pPrev ? item->m_pPrev->m_pNext : m_pFirst) = item;
        (before ? before->m_pPrev : m_pLast) = item;
    }
    void unlink(Item* item)
    {
        (item->m_pPrev ? item->m_pPrev->m_pNext : m_pFirst) = item->m_pNext;
        (item->m_pNext ? item->m_pNext->m_pPrev : m_pLast) = item->m_pPrev;
    }

    Item* m_pFirst = nullptr;
    Item* m_pLast = nullptr;
};

// The owning class frees the items (a region into its pool).
template <typename T> class OwnerListImpl : public ListBase<T> {
protected:
    OwnerListImpl() = default;
    ~OwnerListImpl() = default;
};

template <typename T> class CountedListImpl : public OwnerListImpl<T> {
public:
    std::int32_t getCount() const { return m_iCount; }

protected:
    CountedListImpl() = default;
    ~CountedListImpl() = default;

    void insertItem(ListItem<T>* item, ListItem<T>* before)
    {
        this->linkBefore(item, before);
        ++m_iCount;
    }
    void detachItem(ListItem<T>* item)
    {
        this->unlink(item);
        --m_iCount;
    }

    std::int32_t m_iCount = 0;
};

} // namespace DETAIL

class Region : public DETAIL::CountedListImpl<Rect> {
public:
    using Item = DETAIL::ListItem<Rect>;

    // testRect results.
    enum eRectTest { eInside = 0, eOutside = 1, ePartlyInside = 2 };

    static DA::RegularAllocator s_heap;
    static std::int32_t s_iInitCnt;

    // Counted start and stop of the shared item pool.
    static bool init();
    static void deInit();

    Region() = default;
    Region(const Region& other) { other.copyTo(*this); }
    Region(Region&& other) noexcept { expropriate(other); }
    Region& operator=(const Region& other)
    {
        other.copyTo(*this);
        return *this;
    }
    Region& operator=(Region&& other) noexcept
    {
        expropriate(other);
        return *this;
    }
    ~Region() { freeItems(); }

    // dest = a ∪ b and dest = a ∩ b; any of the three may be the same object.
    static void add(Region& dest, const Region& a, const Region& b);
    static void intersect(Region& dest, const Region& a, const Region& b);
    void intersect(const Rect& r);
    // this = this ∪ r, changing only the bands that r reaches.
    void addFast(const Rect& r);

    void copyTo(Region& dest) const;
    // Takes over other's contents; other becomes empty.
    void expropriate(Region& other) noexcept;
    void moveBy(int dx, int dy);

    // eInside, eOutside (also for an empty r or region) or ePartlyInside.
    int testRect(const Rect& r) const;
    // The next item after `after` (the first when null) that intersects r, or null.
    const Item* getNextIntersectingRect(const Item* after, const Rect& r) const;

    void clear() noexcept
    {
        freeItems();
        m_extents = Rect();
    }
    bool isEmpty() const { return !m_pFirst && m_extents.isEmpty(); }
    // One rectangle, held either in the extents alone or in one item equal to them.
    bool isSingleRect() const { return !m_extents.isEmpty() && m_pFirst == m_pLast; }
    const Rect& getExtents() const { return m_extents; }

    // The pieces of a region inside a clip rectangle, each shifted back by an offset.
    class const_intersector {
    public:
        const_intersector(const Region* region, const Rect& clip, const Point& offset);
        bool isDone() const { return m_bDone; }
        Rect getRect() const;
        void advance();

    private:
        const Region* m_pRegion;
        Rect m_clip;
        Point m_offset;
        const Item* m_pCurrent = nullptr;
        bool m_bSingle;
        bool m_bSearch = false;
        bool m_bDone = false;
    };

private:
    // Writes the bands of a result into a region, reusing the items it already has.
    class BandWriter;
    // Merges the bands that start at a and at b into the rows top..bottom and reports both bands' ends.
    using BandMerger = void (*)(BandWriter&, const Item*, const Item*&, const Item*, const Item*&, int, int);

    static Item* newItem(const Rect& r);
    static void implDeleteItem(Item* item) noexcept;
    void removeItem(Item* item) noexcept;
    void removeItems(Item* from, Item* to) noexcept;
    void freeItems() noexcept;
    void appendRect(int left, int top, int right, int bottom);

    // The merger is a template argument so that the walk and the merger compile into one loop.
    template <BandMerger merger>
    static void operation(BandWriter& out, const Region& a, const Region& b, bool keepA, bool keepB);
    static void unionOverlapped(BandWriter& out, const Item* a, const Item*& aEnd, const Item* b,
                                const Item*& bEnd, int top, int bottom);
    static void intersectOverlapped(BandWriter& out, const Item* a, const Item*& aEnd, const Item* b,
                                    const Item*& bEnd, int top, int bottom);
    template <BandMerger merger, bool keep>
    static void combine(Region& dest, const Region& a, const Region& b);

    bool checkTrivials(const Rect& r);
    void mergeInBands(const Rect& r);
    Item* insertRectBeforeCurrentBand(Item* band, Item* bandEnd, Item* prevBand, const Rect& piece);
    Item* mergeRectInBand(Item* band, Item* bandEnd, const Rect& r);

    Rect m_extents;
};

} // namespace ZQ::FND
