// Ticks are nanoseconds of CLOCK_MONOTONIC.
#include "zq/fnd/Timer.h"

#include <time.h>

namespace ZQ::FND {

std::uint64_t Timer::getCurrentTicks()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint64_t(now.tv_sec) * 1000000000u + std::uint64_t(now.tv_nsec);
}

std::uint64_t Timer::getTicksPerSec()
{
    return 1000000000u;
}

} // namespace ZQ::FND
