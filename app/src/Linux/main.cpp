// The updater's entry point: keeps a copy of the command line for the framework, opens the
// display and runs the application's life cycle on the GTK main loop.

#include "CocoaAppDelegate.h"
#include "StartupCommandLine.h"

#include "zq/fnd/Bundle.h"
#include "zq/fnd/DebugTrace.h"
#include "zq/fw/OskaraT3BuiltIn.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// ZQ_TRACE_GROUPS="A,B" turns on the trace lines of those groups only (tests follow the
// wizard's pages through one).
void enableTraceGroupsFromEnvironment()
{
    const char* groups = std::getenv("ZQ_TRACE_GROUPS");
    if (!groups || !*groups)
        return;
    std::istringstream list(groups);
    for (std::string group; std::getline(list, group, ',');) {
        if (!group.empty())
            ZQ::FND::DebugTrace::s_setDebugTraceGroups.insert(group);
    }
    ZQ::FND::DebugTrace::s_theMode = 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (ZQ::FW::isOskaraT3StandIn())
        std::fprintf(stderr, "%s\n", ZQ::FW::oskaraT3StandInNotice);
    if (!ZQ::DETAIL::keepCommandLineAndOpenDisplay(argc, argv)) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "Oskara T3 Updater: cannot open the display%s%s%s; the updater needs a desktop session.\n",
                     display ? " \"" : " (DISPLAY is not set)", display ? display : "", display ? "\"" : "");
        return 1;
    }
    ZQ::DETAIL::CocoaAppDelegate delegate;
    enableTraceGroupsFromEnvironment();
    const int result = delegate.run();
    ZQ::FND::releaseCurrentDSOHandle();
    return result;
}
