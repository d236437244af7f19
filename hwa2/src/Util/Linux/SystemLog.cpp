/*
 * Sends log lines to syslog or to a replacement sink. write() calls whatever s_sink holds, and
 * setSink() swaps it atomically, with null restoring syslog. The static_assert lets the severities
 * pass to vsyslog unchanged.
 */
#include "Util/SystemLog.h"

#include <atomic>
#include <syslog.h>

static_assert(LOG_CRIT == ZQ::HWA2::SystemLog::kCritical && LOG_ERR == ZQ::HWA2::SystemLog::kError,
              "syslog severities");

namespace ZQ::HWA2::SystemLog {

namespace {
void writeToSyslog(int priority, const char* format, va_list arguments)
{
    vsyslog(priority, format, arguments);
}

std::atomic<Logging::SystemLogSink> s_sink{&writeToSyslog};
} // namespace

void write(int priority, const char* format, va_list arguments)
{
    s_sink.load()(priority, format, arguments);
}

void setSink(Logging::SystemLogSink sink)
{
    s_sink.store(sink ? sink : &writeToSyslog);
}

} // namespace ZQ::HWA2::SystemLog
