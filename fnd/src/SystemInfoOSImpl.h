#pragma once
// The platform half of SystemInfo: host counters and the user's identity texts.

#include <cstdint>
#include <string>

namespace ZQ::FND::DETAIL::SystemInfoOSImpl {

// Online logical processors, the fallback when the topology cannot be read.
uint32_t hostLogicalProcessors();
// The user's first preferred language identifier ("de_DE", ...), empty when there is none.
std::string firstPreferredLanguage();
// The identifier of the current locale ("en_US.UTF-8", ...).
std::string currentLocaleIdentifier();
std::string machineName();

} // namespace ZQ::FND::DETAIL::SystemInfoOSImpl
