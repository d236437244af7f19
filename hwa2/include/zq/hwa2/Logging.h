#pragma once
// Diagnostic lines of the USB library: a level and a category, filtered by the process-wide
// report level and the set of allowed categories. The report level also picks the
// destination: a stream when one is set for it, else the system log (levels 2 and 3 only).

#include <cstdarg>
#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>

namespace ZQ::HWA2::Logging {

enum Level : std::uint32_t {
    Level0 = 0,
    Level1 = 1, // detail lines of failed requests
    Level2 = 2,
    Level3 = 3,
};

bool isAllowedCategory(const char* name);

// The call-site rule: a level-1 line needs the report level at 1 or lower and an allowed
// category; other levels need only the report level.
bool isEmitted(Level level, const char* category);

// Receives the lines meant for the system log (priority as syslog numbers them).
using SystemLogSink = void (*)(int priority, const char* format, va_list arguments);
// Null restores the platform's system log.
void setSystemLogSink(SystemLogSink sink);

namespace detail {
extern std::uint32_t __reportLevelAsUInt;
extern std::ostream* destinationStream[4];
extern std::set<std::string> allowedCategories;
extern std::string strProvider;

void __trace__msg(Level level, const char* format, ...) __attribute__((format(printf, 2, 3)));
} // namespace detail

} // namespace ZQ::HWA2::Logging

// Emits one line when the call-site rule lets it through; the category is the format's
// first argument (its leading %s).
#define ZQ_HWA2_TRACE(level, category, format, ...)                                                          \
    do {                                                                                                     \
        if (::ZQ::HWA2::Logging::isEmitted((level), (category)))                                             \
            ::ZQ::HWA2::Logging::detail::__trace__msg((level), (format), (category), ##__VA_ARGS__);         \
    } while (0)
