// The semaphore half of RecursiveLock, on POSIX unnamed semaphores.
#include "zq/fnd/RecursiveLock.h"

#include <cerrno>
#include <semaphore.h>

namespace ZQ::FND::DETAIL {

namespace {
static_assert(sizeof(sem_t) <= 32 && alignof(sem_t) <= 8, "sem_t must fit the lock's semaphore storage");

sem_t* semaphoreIn(unsigned char* storage)
{
    return reinterpret_cast<sem_t*>(storage);
}
} // namespace

bool RecursiveLock::create()
{
    if (m_bSemaphoreExists)
        return true;
    if (sem_init(semaphoreIn(m_semaphore), 0, 0) != 0)
        return false;
    m_owner.store(std::thread::id(), std::memory_order_relaxed);
    m_iRecursion = 0;
    m_iHolders.store(0, std::memory_order_relaxed);
    m_bSemaphoreExists = true;
    return true;
}

void RecursiveLock::destroy()
{
    if (!m_bSemaphoreExists)
        return;
    sem_destroy(semaphoreIn(m_semaphore));
    m_bSemaphoreExists = false;
}

void RecursiveLock::waitSemaphore()
{
    // A signal handler may interrupt the wait; the hand-over is still owed to us.
    while (sem_wait(semaphoreIn(m_semaphore)) != 0 && errno == EINTR) {
    }
}

void RecursiveLock::signalSemaphore()
{
    sem_post(semaphoreIn(m_semaphore));
}

} // namespace ZQ::FND::DETAIL
