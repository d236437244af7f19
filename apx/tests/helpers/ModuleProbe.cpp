// Test helper run from inside temporary bundles.
//   version: prints what the module reports as the bundle's version.
//   instance [spawn]: asks twice whether another copy runs and prints both answers; with spawn it
//   first starts a long sleep and prints its pid. A first copy then holds on until its standard
//   input closes.
#include "zq/apx/AppModule.h"
#include "zq/apx/ApplicationInstanceSingleton.h"

#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

extern char** environ;

namespace {

int reportInstance(bool spawnChild)
{
    using ZQ::APX::ApplicationInstanceSingleton;
    const bool first = ApplicationInstanceSingleton::hasConflictingInstance("probe", ApplicationInstanceSingleton::eDefault);
    const bool second = ApplicationInstanceSingleton::hasConflictingInstance("probe", ApplicationInstanceSingleton::eDefault);
    std::printf("%s %s", first ? "conflict" : "alone", second ? "conflict" : "alone");
    if (spawnChild) {
        pid_t child = 0;
        char sleepProgram[] = "/bin/sleep";
        char duration[] = "60";
        char* args[] = {sleepProgram, duration, nullptr};
        if (posix_spawn(&child, sleepProgram, nullptr, nullptr, args, environ) != 0)
            return 1;
        std::printf(" %d", int(child));
    }
    std::printf("\n");
    std::fflush(stdout);
    char buffer[64];
    while (!first && read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "version") == 0) {
        std::string text = "before:";
        const bool found = ZQ::APX::AppModule::getVersionInfo(text);
        std::printf("%s %s\n", found ? "true" : "false", text.c_str());
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "instance") == 0)
        return reportInstance(argc >= 3 && std::strcmp(argv[2], "spawn") == 0);
    std::fprintf(stderr, "usage: %s version | instance [spawn]\n", argv[0]);
    return 2;
}
