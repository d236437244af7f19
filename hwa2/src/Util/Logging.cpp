/*
 * Decides which trace lines are emitted and writes them to a stream or to the system log.
 * isEmitted() does the filtering by level and category; __trace__msg() writes what it is given.
 * Its mutex keeps stream lines from different threads from mixing.
 */
#include "zq/hwa2/Logging.h"

#include "Util/SystemLog.h"

#include <cstdio>
#include <iostream>
#include <mutex>

namespace ZQ::HWA2::Logging {

namespace detail {
std::uint32_t __reportLevelAsUInt = 2;
std::ostream* destinationStream[4] = {&std::cerr, &std::cerr, nullptr, nullptr};
std::set<std::string> allowedCategories;
std::string strProvider;

namespace {
std::mutex mtxTrace;
constexpr std::size_t kLineBufferSize = 1024;
} // namespace

void __trace__msg(Level level, const char* format, ...)
{
    const std::uint32_t reportLevel = __reportLevelAsUInt;
    // The report level picks the stream, not the level of this line. At the default of 2 the slot
    // is null, so Level2 and Level3 lines go to the system log.
    std::ostream* stream = reportLevel < 4 ? destinationStream[reportLevel] : nullptr;
    va_list arguments;
    va_start(arguments, format);
    if (stream) {
        char line[kLineBufferSize];
        // vsnprintf cuts a longer line at 1,023 bytes and terminates it.
        if (std::vsnprintf(line, sizeof line, format, arguments) < 0)
            line[0] = '\0';
        std::lock_guard<std::mutex> lock(mtxTrace);
        *stream << line;
        stream->flush();
    } else if (level == Level3) {
        SystemLog::write(SystemLog::kCritical, format, arguments);
    } else if (level == Level2) {
        SystemLog::write(SystemLog::kError, format, arguments);
    }
    va_end(arguments);
}
} // namespace detail

bool isAllowedCategory(const char* name)
{
    return name && detail::allowedCategories.count(std::string(name)) != 0;
}

bool isEmitted(Level level, const char* category)
{
    if (detail::__reportLevelAsUInt > level)
        return false;
    // Only Level1 lines need their category in the allowed set; for the others the level decides.
    return level != Level1 || isAllowedCategory(category);
}

void setSystemLogSink(SystemLogSink sink)
{
    SystemLog::setSink(sink);
}

} // namespace ZQ::HWA2::Logging
