#pragma once
// The monotonic tick clock.

#include <cstdint>

namespace ZQ::FND {

class Timer {
public:
    static std::uint64_t getCurrentTicks();
    static std::uint64_t getTicksPerSec();
    // Exact for every tick count: never overflows.
    static std::uint64_t convertTicksToMS(std::uint64_t ticks);
};

} // namespace ZQ::FND
