#include "zq/testing/UpdateRoad.h"

#include <atomic>
#include <thread>

namespace ZQ::Testing {

namespace {

constexpr HWA2::Clock::Duration kReconnectRetryWait = std::chrono::seconds(5);

struct DeviceReading {
    HWA2::USBDeviceInfo info;
    std::string installed;
    std::string newest;
    bool updateNeeded = false;
};

DeviceReading read(PX3UpdaterUpgradeLogic& logic)
{
    DeviceReading reading;
    logic.getDeviceInfo(reading.info, reading.installed, reading.newest, reading.updateNeeded);
    return reading;
}

} // namespace

std::string UpdateRoadOutcome::text() const
{
    switch (kind) {
    case Kind::Success:
        return "success";
    case Kind::NoDevice:
        return "no device";
    case Kind::NoNewerFirmware:
        return "no newer firmware";
    case Kind::NotInUpdateMode:
        return "not in update mode";
    case Kind::Error:
        break;
    }
    return "error " + std::to_string(error);
}

UpdateRoadOutcome runUpdateRoad(PX3UpdaterUpgradeLogic& logic, UpdateRoadOptions const& options)
{
    auto print = [&](std::string const& line) {
        if (options.print)
            options.print(line);
    };
    auto fail = [&](UpdateRoadOutcome outcome, int32_t error) {
        outcome.kind = UpdateRoadOutcome::Kind::Error;
        outcome.error = error;
        return outcome;
    };
    UpdateRoadOutcome outcome;

    bool const connected = logic.connectInNormalMode();
    print(std::string("connectInNormalMode: ") + (connected ? "connected" : "no device"));
    if (!connected)
        return outcome;
    DeviceReading const before = read(logic);
    outcome.installedBefore = before.installed;
    outcome.serial = before.info.serialNumber;
    print("getDeviceInfo: serial " + before.info.serialNumber + ", installed " + before.installed +
          ", newest " + before.newest + (before.updateNeeded ? ", update needed" : ", up to date"));
    if (!before.updateNeeded) {
        outcome.kind = UpdateRoadOutcome::Kind::NoNewerFirmware;
        return outcome;
    }

    bool ready = logic.resetIntoUpdateMode();
    print(std::string("resetIntoUpdateMode: ") + (ready ? "in update mode" : "refused"));
    for (unsigned retry = 1; !ready && retry <= options.retries; ++retry) {
        if (options.beforeRetry)
            options.beforeRetry(retry);
        ready = logic.connectInUpdateMode();
        print(std::string("RETRY ") + std::to_string(retry) + ": connectInUpdateMode " +
              (ready ? "connected" : "failed"));
        if (!ready && logic.connectInNormalMode()) {
            ready = logic.resetIntoUpdateMode();
            print(std::string("RETRY ") + std::to_string(retry) +
                  ": connectInNormalMode, resetIntoUpdateMode " + (ready ? "in update mode" : "refused"));
        }
    }
    if (!ready) {
        outcome.kind = UpdateRoadOutcome::Kind::NotInUpdateMode;
        return outcome;
    }

    std::atomic<int32_t> result{0};
    if (!logic.performUpdate(result)) {
        print("performUpdate: refused");
        return fail(outcome, result.load(std::memory_order_acquire));
    }
    print("performUpdate: worker started");
    int32_t finished = 0;
    while ((finished = result.load(std::memory_order_acquire)) == 0)
        std::this_thread::sleep_for(options.pollInterval);
    print("worker result: " + std::to_string(finished));
    if (finished < 0)
        return fail(outcome, finished);

    bool reconnected = logic.connectInNormalMode();
    if (!reconnected) {
        print("connectInNormalMode: not back yet, retrying in 5 s");
        HWA2::Clock::current().sleepFor(kReconnectRetryWait);
        reconnected = logic.connectInNormalMode();
    }
    print(std::string("connectInNormalMode: ") + (reconnected ? "connected" : "no device"));
    if (!reconnected)
        return fail(outcome, 1);
    DeviceReading const after = read(logic);
    outcome.installedAfter = after.installed;
    print("getDeviceInfo: serial " + after.info.serialNumber + ", installed " + after.installed);
    if (after.installed != after.newest)
        return fail(outcome, 1);
    outcome.kind = UpdateRoadOutcome::Kind::Success;
    return outcome;
}

} // namespace ZQ::Testing
