// The updater's entry point: keeps a copy of the command line for the framework and runs the
// application's life cycle on the GTK main loop.

#include "CocoaAppDelegate.h"

#include "zq/apx/AppModule.h"
#include "zq/fnd/Bundle.h"
#include "zq/fnd/DebugTrace.h"
#include "zq/fw/OskaraT3BuiltIn.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The framework keeps pointers into these until exit.
std::vector<char> s_collCmdlBuffer;
std::vector<char*> s_collCmdlArgs;

void keepCommandLine(int argc, char** argv)
{
    s_collCmdlArgs.resize(static_cast<size_t>(argc));
    ZQ::APX::CLI::setCommandLineArguments(argc, argv);
    size_t size = 0;
    for (int i = 0; i < argc; ++i)
        size += std::strlen(argv[i]) + 1;
    s_collCmdlBuffer.resize(size);
    char* next = s_collCmdlBuffer.data();
    for (int i = 0; i < argc; ++i) {
        const size_t length = std::strlen(argv[i]) + 1;
        std::memcpy(next, argv[i], length);
        s_collCmdlArgs[static_cast<size_t>(i)] = next;
        next += length;
    }
    ZQ::APX::CLI::setCommandLineArguments(argc, s_collCmdlArgs.data());
}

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
    if (!gtk_init_check(&argc, &argv)) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "Oskara T3 Updater: cannot open the display%s%s%s; the updater needs a desktop session.\n",
                     display ? " \"" : " (DISPLAY is not set)", display ? display : "", display ? "\"" : "");
        return 1;
    }
    ZQ::DETAIL::CocoaAppDelegate delegate;
    keepCommandLine(argc, argv);
    enableTraceGroupsFromEnvironment();
    const int result = delegate.run();
    ZQ::FND::releaseCurrentDSOHandle();
    return result;
}
