/*
 * Copies the program's arguments into static storage and registers that copy with the framework
 * before GTK edits argc and argv.
 */
#include "StartupCommandLine.h"

#include "zq/apx/AppModule.h"

#include <gtk/gtk.h>

#include <cstring>
#include <vector>

namespace ZQ::DETAIL {

namespace {

// The framework keeps pointers into these until exit.
std::vector<char> s_collCmdlBuffer;
std::vector<char*> s_collCmdlArgs;

void keepCommandLine(int argc, char** argv)
{
    s_collCmdlArgs.resize(static_cast<size_t>(argc));
    APX::CLI::setCommandLineArguments(argc, argv);
    size_t size = 0;
    for (int i = 0; i < argc; ++i)
        size += std::strlen(argv[i]) + 1;
    // Sized once, before pointers into it are taken, because a later resize could move the bytes.
    // Arguments "ab" and "c" need 3 + 2 = 5 bytes and start at offsets 0 and 3.
    s_collCmdlBuffer.resize(size);
    char* next = s_collCmdlBuffer.data();
    for (int i = 0; i < argc; ++i) {
        const size_t length = std::strlen(argv[i]) + 1;
        std::memcpy(next, argv[i], length);
        s_collCmdlArgs[static_cast<size_t>(i)] = next;
        next += length;
    }
    APX::CLI::setCommandLineArguments(argc, s_collCmdlArgs.data());
}

} // namespace

bool keepCommandLineAndOpenDisplay(int& argc, char**& argv)
{
    keepCommandLine(argc, argv);
    return gtk_init_check(&argc, &argv);
}

} // namespace ZQ::DETAIL
