#pragma once
// The platform's system log, behind a replaceable sink so tests can read what reaches it.

#include "zq/hwa2/Logging.h"

#include <cstdarg>

namespace ZQ::HWA2::SystemLog {

// syslog's numbering of the two severities this library uses.
constexpr int kCritical = 2;
constexpr int kError = 3;

void write(int priority, const char* format, va_list arguments);
void setSink(Logging::SystemLogSink sink);

} // namespace ZQ::HWA2::SystemLog
