#pragma once
// UTF-16 from devices and the platform to UTF-8, invalid sequences dropped.

#include <cstddef>
#include <string>

namespace ZQ::HWA2 {

std::string utf16ToUtf8(const char16_t* units, std::size_t count);

} // namespace ZQ::HWA2
