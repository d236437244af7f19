#pragma once
// The one place where this library's internal checks end the process.

namespace ZQ::FND::DETAIL {

[[noreturn]] void failCheck(const char* file, int line, const char* text);

} // namespace ZQ::FND::DETAIL
