#pragma once
// Critical sections: recursive locks whose records come from one small block pool.

#include "zq/fnd/RecursiveLock.h"
#include "zq/fnd/RegularAllocator.h"

namespace ZQ::FND {

class CriticalSection {
public:
    static DA::RegularAllocator s_heap;

    // Sets up the pool (40 records per packet, at most 512); true on success.
    static bool staticInit();
    // Frees every packet and destroys the pool's lock.
    static void staticDeInit();

    // A record from the pool with its semaphore created; null when the semaphore cannot be made.
    static DETAIL::RecursiveLock* create();
    // Destroys the semaphore and returns the record; null does nothing.
    static void destroy(DETAIL::RecursiveLock* section);
};

} // namespace ZQ::FND
