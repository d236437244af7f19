#include "zq/fnd/Timer.h"

namespace ZQ::FND {

std::uint64_t Timer::convertTicksToMS(std::uint64_t ticks)
{
    // ticks × 1000 / rate, split so that no intermediate value exceeds 64 bits.
    const std::uint64_t rate = getTicksPerSec();
    return ticks / rate * 1000 + ticks % rate * 1000 / rate;
}

} // namespace ZQ::FND
