#pragma once
// A recursive lock on a counting semaphore: uncontended entries cost one atomic add and never
// touch the semaphore. It guards the block pools and is the record of a critical section.

#include <atomic>
#include <cstdint>
#include <thread>

namespace ZQ::FND::DETAIL {

class RecursiveLock {
public:
    RecursiveLock() = default;
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;

    // Creates the semaphore; false when the platform refuses. Harmless when it exists.
    bool create();
    // Destroys the semaphore when it exists.
    void destroy();
    bool exists() const { return m_bSemaphoreExists; }

    void enter();
    void leave();
    bool isOwnedByCaller() const
    {
        return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

private:
    void waitSemaphore();
    void signalSemaphore();

    // Storage for the platform semaphore (a POSIX sem_t is 32 bytes).
    alignas(8) unsigned char m_semaphore[32] = {};
    // Read outside the lock by threads testing whether they already own it.
    std::atomic<std::thread::id> m_owner{};
    std::int32_t m_iRecursion = 0;
    std::atomic<std::int32_t> m_iHolders{0};
    bool m_bSemaphoreExists = false;
};

// Holds a RecursiveLock for one scope, also when the scope is left by an exception.
class RecursiveLockGuard {
public:
    explicit RecursiveLockGuard(RecursiveLock& lock) : m_lock(lock) { m_lock.enter(); }
    ~RecursiveLockGuard() { m_lock.leave(); }
    RecursiveLockGuard(const RecursiveLockGuard&) = delete;
    RecursiveLockGuard& operator=(const RecursiveLockGuard&) = delete;

private:
    RecursiveLock& m_lock;
};

} // namespace ZQ::FND::DETAIL
