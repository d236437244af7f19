/*
 * Lets the owning thread re-enter without waiting; m_iHolders counts owner and waiters, so the
 * semaphore is used only under contention.
 */
#include "zq/fnd/RecursiveLock.h"

namespace ZQ::FND::DETAIL {

void RecursiveLock::enter()
{
    const std::thread::id self = std::this_thread::get_id();
    if (m_owner.load(std::memory_order_relaxed) == self) {
        ++m_iRecursion;
        return;
    }
    if (m_iHolders.fetch_add(1, std::memory_order_acquire) > 0)
        waitSemaphore();
    m_owner.store(self, std::memory_order_relaxed);
    m_iRecursion = 1;
}

void RecursiveLock::leave()
{
    if (m_iRecursion >= 2) {
        --m_iRecursion;
        return;
    }
    // Must precede the decrement, after which another thread may already have stored its own id.
    m_owner.store(std::thread::id(), std::memory_order_relaxed);
    m_iRecursion = 0;
    if (m_iHolders.fetch_sub(1, std::memory_order_release) > 1)
        signalSemaphore();
}

} // namespace ZQ::FND::DETAIL
