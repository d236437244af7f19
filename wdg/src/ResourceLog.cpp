/*
 * Passes the resource manager's messages on to the debug trace.
 */
#include "ResourceLog.h"

#include "zq/fnd/DebugTrace.h"

namespace ZQ::WDG::DETAIL {

void logResourceMessage(const std::string& message)
{
    FND::DebugTrace::printLine(nullptr, message);
}

} // namespace ZQ::WDG::DETAIL
