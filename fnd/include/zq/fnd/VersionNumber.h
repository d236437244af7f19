#pragma once
// A four-part version number (major, minor, patch, build).

#include <cstdint>

namespace zq::commons {

struct VersionNumber {
    uint32_t components[4] = {0, 0, 0, 0};
};

// True when the components add up to 0 (modulo 2^32), the state of a version never read.
inline bool isNull(const VersionNumber& version)
{
    uint32_t sum = 0;
    for (uint32_t component : version.components)
        sum += component;
    return sum == 0;
}

} // namespace zq::commons
