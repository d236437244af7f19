/*
 * Builds recursive locks in one shared heap instead of with plain new. staticInit must precede the
 * first create, and the locks must be destroyed before staticDeInit.
 */
#include "zq/fnd/CriticalSection.h"

#include <new>

namespace ZQ::FND {

DA::RegularAllocator CriticalSection::s_heap;

bool CriticalSection::staticInit()
{
    return s_heap.init(sizeof(DETAIL::RecursiveLock), 40, 512);
}

void CriticalSection::staticDeInit()
{
    s_heap.deInit();
}

DETAIL::RecursiveLock* CriticalSection::create()
{
    auto* section = new (s_heap.allocate(sizeof(DETAIL::RecursiveLock))) DETAIL::RecursiveLock();
    if (!section->create()) {
        destroy(section);
        return nullptr;
    }
    return section;
}

void CriticalSection::destroy(DETAIL::RecursiveLock* section)
{
    if (!section)
        return;
    section->destroy();
    // Placement new built the object in s_heap, so its destructor is called by hand before the
    // memory goes back.
    section->~RecursiveLock();
    s_heap.deallocate(section);
}

} // namespace ZQ::FND
