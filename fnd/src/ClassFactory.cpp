/*
 * Finds a free class name by asking isTaken about the base and then numbered variants, such as
 * "Foo", "Foo0001" and "Foo0002", until one is refused as taken no longer.
 */
#include "zq/fnd/ClassFactory.h"

#include <cstdio>

namespace ZQ::FND::OBJC::DETAIL {

std::string uniqueClassName(const std::string& base, const std::function<bool(const std::string&)>& isTaken)
{
    std::string candidate = base;
    for (long counter = 1; isTaken(candidate); ++counter) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "%04ld", counter);
        candidate = base + suffix;
    }
    return candidate;
}

} // namespace ZQ::FND::OBJC::DETAIL
