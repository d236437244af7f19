// oskara-t3-update: the wizard's update road without a window, for the emulated device.
//   oskara-t3-emulator [options] -- oskara-t3-update [--retries N] [--retry-wait SECONDS]
// Exit status: 0 the device was updated and verified at the offered revision; 1 error N;
// 2 no newer firmware; 3 not in update mode; 4 no device; 64 bad arguments.

#include "zq/fw/OskaraT3BuiltIn.h"
#include "zq/testing/UpdateRoad.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: oskara-t3-update [--retries N] [--retry-wait SECONDS]\n");
    return 64;
}

bool parseNumber(char const* text, unsigned& value)
{
    char* end = nullptr;
    unsigned long const parsed = std::strtoul(text, &end, 10);
    if (!*text || *end || parsed > 3600)
        return false;
    value = unsigned(parsed);
    return true;
}

int exitStatus(ZQ::Testing::UpdateRoadOutcome::Kind kind)
{
    using Kind = ZQ::Testing::UpdateRoadOutcome::Kind;
    switch (kind) {
    case Kind::Success:
        return 0;
    case Kind::Error:
        return 1;
    case Kind::NoNewerFirmware:
        return 2;
    case Kind::NotInUpdateMode:
        return 3;
    case Kind::NoDevice:
        break;
    }
    return 4;
}

} // namespace

int main(int argc, char** argv)
{
    if (ZQ::FW::isOskaraT3StandIn())
        std::fprintf(stderr, "%s\n", ZQ::FW::oskaraT3StandInNotice);
    ZQ::Testing::UpdateRoadOptions options;
    unsigned retryWait = 10;
    for (int i = 1; i < argc; ++i) {
        if (i + 1 < argc && std::strcmp(argv[i], "--retries") == 0) {
            if (!parseNumber(argv[++i], options.retries))
                return usage();
        } else if (i + 1 < argc && std::strcmp(argv[i], "--retry-wait") == 0) {
            if (!parseNumber(argv[++i], retryWait))
                return usage();
        } else {
            return usage();
        }
    }
    options.print = [](std::string const& line) { std::cout << line << std::endl; };
    options.beforeRetry = [retryWait](unsigned retry) {
        std::cout << "power-cycle the device into update mode; RETRY " << retry << " in " << retryWait << " s"
                  << std::endl;
        std::this_thread::sleep_for(std::chrono::seconds(retryWait));
    };

    ZQ::PX3UpdaterUpgradeLogic logic;
    ZQ::Testing::UpdateRoadOutcome const outcome = ZQ::Testing::runUpdateRoad(logic, options);
    std::cout << "outcome: " << outcome.text() << std::endl;
    return exitStatus(outcome.kind);
}
