// The wizard's road against the emulated Oskara T3, one row per misbehaviour, each run to its end.

#include "LogLines.h"

#include "zq/testing/EmulatedBus.h"
#include "zq/testing/UpdateRoad.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ZQ::Testing;
using namespace std::chrono_literals;
using Kind = RequestKind;

namespace {

enum class Retry {
    None,       // the road ends where it stands
    PowerCycle, // after a refused reset the user power-cycles the device into DFU mode and clicks RETRY
};

// A second Oskara T3 that the user plugs in while the road runs.
struct Bystander {
    char const* serial = nullptr;
    std::uint16_t revision = 0x144;
    // Plugged in while the updated device is in DFU mode (during the download); else once the updated
    // device is back from manifestation.
    bool duringTheDownload = false;
    // The updated device is unplugged once it is back from manifestation.
    bool updatedLeaves = false;
};

struct RoadCase {
    char const* name;
    void (*configure)(T3DeviceSettings&);
    std::vector<std::string> faults;
    char const* outcome;
    Retry retry = Retry::None;
    bool withDevice = true;
    char const* logged = nullptr; // part of a detail line the DFU device must write
    unsigned blocks = 0; // data blocks the updated device received, where a row counts them
    Bystander bystander = {};
};

void asShipped(T3DeviceSettings&) {}
void upToDate(T3DeviceSettings& s)
{
    s.revisionBefore = 0x145;
}
void notTolerant(T3DeviceSettings& s)
{
    s.dfuFunctional.bmAttributes &= ~DfuFunctional::manifestationTolerant;
}
void xmosSwitch(T3DeviceSettings& s)
{
    s.applicationFunctional.bmAttributes &= ~DfuFunctional::willDetach;
}
void slowToDFUMode(T3DeviceSettings& s)
{
    s.detachReenumerateMs = 4000;
}
template <std::uint16_t size> void transferSize(T3DeviceSettings& s)
{
    s.dfuFunctional.wTransferSize = size;
}
void slowReturn(T3DeviceSettings& s)
{
    s.returnReenumerateMs = 7000;
}

// With the default wTransferSize of 512 the image is 722 data blocks, each polled twice: GETSTATUS
// 1445 is the one in dfuMANIFEST-SYNC.
std::vector<RoadCase> const kRoad = {
    {"NoDevice", asShipped, {}, "no device", Retry::None, false},
    {"AlreadyAtTheOfferedRevision", upToDate, {}, "no newer firmware"},
    {"CleanUpdateTolerant", asShipped, {}, "success"},
    {"CleanUpdateNotTolerant", notTolerant, {}, "success"},
    {"CleanUpdateThroughTheXmosRequest", xmosSwitch, {}, "success"},
    {"DetachStall", asShipped, {"stall:detach"}, "success", Retry::PowerCycle},
    {"DetachIgnored", asShipped, {"ignore:detach"}, "success", Retry::PowerCycle},
    {"XmosResetIntoDFUStall", xmosSwitch, {"stall:xmos-f2"}, "success", Retry::PowerCycle},
    {"SlowReenumeration", slowToDFUMode, {}, "success", Retry::PowerCycle},
    {"OtherSerialAfterReenumeration",
     asShipped,
     {"serial-after-reenum:T3B9999999"},
     "success",
     Retry::PowerCycle},
    {"NoSerialAfterReenumeration", asShipped, {"no-serial-after-reenum"}, "success", Retry::PowerCycle},
    {"DFUModeWithoutDFUInterface", asShipped, {"no-dfu-interface"}, "success", Retry::PowerCycle},
    {"TransferSize0", transferSize<0>, {}, "success", Retry::PowerCycle},
    {"RefusedResetWithoutPowerCycle", asShipped, {"stall:detach"}, "not in update mode"},
    // One control transfer carries at most 4096 data bytes here: 90 blocks of that and one of 960.
    {"TransferSize4096", transferSize<4096>, {}, "success", Retry::None, true, nullptr, 91},
    {"TransferSize4097", transferSize<4097>, {}, "success", Retry::None, true, nullptr, 91},
    {"TransferSize8191", transferSize<8191>, {}, "success", Retry::None, true, nullptr, 91},
    {"TransferSize8192", transferSize<8192>, {}, "error -2"},
    {"DnloadStallAtTheFirstBlock", asShipped, {"stall:dnload@1"}, "error -2"},
    {"DnloadStallAtAMiddleBlock", asShipped, {"stall:dnload@361"}, "error -2"},
    {"DnloadStallAtTheLastBlock", asShipped, {"stall:dnload@722"}, "error -2"},
    {"GetStatusStall", asShipped, {"stall:getstatus@5"}, "error -2"},
    {"GetStatusShort", asShipped, {"short:getstatus@5"}, "error -2"},
    {"GetStatusBadStatus", asShipped, {"bstatus:3@5"}, "error -2"},
    {"GetStatusErrorState", asShipped, {"bstate:10@5"}, "error -2"},
    {"HostTimeoutInTheMiddleOfTheDownload", asShipped, {"ignore:dnload@361"}, "error -2"},
    // Manifestation goes on after a failed status request in dfuMANIFEST-SYNC; a bad status ends it.
    {"ManifestSyncGetStatusStall", asShipped, {"stall:getstatus@1445"}, "success", Retry::None, true,
     "DFU_GETSTATUS failed with status 0xe000404f"},
    {"ManifestSyncGetStatusShort", asShipped, {"short:getstatus@1445"}, "success", Retry::None, true,
     "DFU_GETSTATUS failed with status 0x0"},
    {"ManifestSyncBadStatus", asShipped, {"bstatus:3@1445"}, "error -2"},
    // The scan after the self-reset meets the other device first (libusb lists the newest first).
    {"OtherSerialBackFirstAfterManifestation", notTolerant, {}, "success", Retry::None, true, nullptr, 0,
     {"T3B0000002"}},
    {"EndlessBusy", asShipped, {"endless-busy"}, "error -2"},
    {"ClosingDnloadStall", asShipped, {"stall:closing-dnload"}, "error -2"},
    {"GetStateStall", asShipped, {"stall:getstate"}, "error -2"},
    {"UnplugAtABlock", asShipped, {"unplug-at-block:100"}, "error -2"},
    {"XmosResetFromDFUStall", asShipped, {"stall:xmos-f3"}, "error 1"},
    {"StaysInDFUMode", asShipped, {"stay-in-dfu"}, "error 1"},
    {"ReturnsWithTheOldRevision", asShipped, {"old-revision"}, "error 1"},
    {"SlowReturn", slowReturn, {}, "success"},
    // A unit already at the offered revision is plugged in during the download: only the updated unit
    // passes the check after the write, whatever else is on the bus.
    {"SlowReturnBesideAnUpToDateUnit", slowReturn, {}, "success", Retry::None, true, nullptr, 0,
     {"T3B0000003", 0x145, true}},
    {"GoneBesideAnUpToDateUnit", asShipped, {}, "error 1", Retry::None, true, nullptr, 0,
     {"T3B0000003", 0x145, true, true}},
    {"StaysInDFUModeBesideAnUpToDateUnit", asShipped, {"stay-in-dfu"}, "error 1", Retry::None, true, nullptr, 0,
     {"T3B0000003", 0x145, true}},
};

void PrintTo(RoadCase const& c, std::ostream* out)
{
    *out << c.name;
}

class UpdateRoad : public ::testing::TestWithParam<RoadCase> {};

TEST_P(UpdateRoad, EndsInItsOutcome)
{
    RoadCase const& c = GetParam();
    EmulatedBus& bus = EmulatedBus::shared(); // before the first libusb call, with or without a device
    T3DeviceSettings settings;
    c.configure(settings);
    FaultPlan faults;
    for (std::string const& fault : c.faults)
        faults.add(fault);
    EmulatedDevice* device = c.withDevice ? &bus.addDevice(settings, faults) : nullptr;
    EmulatedDevice* updated = device;
    EmulatedDevice* bystander = nullptr;
    std::thread plugBystander;
    if (c.bystander.serial) {
        plugBystander = std::thread([&] {
            // Off the bus into DFU mode, off again for its reset after manifestation, then back.
            auto backFromManifestation = [&] { return device->waitForReturn(DeviceMode::Application, 2, 120s); };
            if (c.bystander.duringTheDownload ? !device->waitForReturn(DeviceMode::Dfu, 1, 120s)
                                              : !backFromManifestation())
                return;
            T3DeviceSettings other;
            other.serial = c.bystander.serial;
            other.revisionBefore = c.bystander.revision;
            bystander = &bus.addDevice(other);
            if (c.bystander.updatedLeaves && backFromManifestation())
                device->unplug();
        });
    }

    DFUDetailLines lines;
    std::string steps;
    UpdateRoadOutcome outcome;
    {
        ZQ::PX3UpdaterUpgradeLogic logic;
        UpdateRoadOptions options;
        options.print = [&](std::string const& line) { steps += line + "\n"; };
        options.retries = c.retry == Retry::PowerCycle ? 1 : 0;
        options.beforeRetry = [&](unsigned) {
            // The same unit, power-cycled with its update button held: in DFU mode, behaving.
            device->unplug();
            T3DeviceSettings clean;
            clean.serial = settings.serial;
            clean.startMode = DeviceMode::Dfu;
            updated = &bus.addDevice(clean);
        };
        outcome = runUpdateRoad(logic, options);
    }
    if (plugBystander.joinable())
        plugBystander.join();
    SCOPED_TRACE(steps + lines.text());
    EXPECT_EQ(outcome.text(), c.outcome);
    if (c.logged) {
        EXPECT_TRUE(lines.has(c.logged));
    }
    if (c.bystander.serial) {
        ASSERT_NE(bystander, nullptr) << "the second unit was never plugged in";
        // The pages show the updated unit to the end, and the other unit is left alone.
        EXPECT_EQ(outcome.serial, settings.serial);
        EXPECT_EQ(outcome.serialAfter, settings.serial);
        if (outcome.kind == UpdateRoadOutcome::Kind::Error) {
            EXPECT_EQ(outcome.installedAfter, outcome.installedBefore);
        }
        T3DeviceReport const other = bystander->report();
        EXPECT_EQ(other.count(Kind::DfuDetach) + other.count(Kind::XmosResetFromDfu), 0u);
        EXPECT_EQ(other.revision, c.bystander.revision);
    }
    if (!updated)
        return;

    T3DeviceReport const report = updated->report();
    SCOPED_TRACE(report.toJson(2));
    // A device slow to come back is found by the wizard's second try, 5 s after the first.
    if (c.configure == slowReturn) {
        EXPECT_NE(steps.find("not back yet"), std::string::npos);
    }
    if (c.blocks != 0) {
        EXPECT_EQ(report.count(Kind::DfuDnload), c.blocks);
        EXPECT_EQ(report.lastDownloadBlocks, c.blocks);
    }
    if (outcome.kind == UpdateRoadOutcome::Kind::Success) {
        EXPECT_TRUE(report.imageCommitted);
        EXPECT_EQ(report.revision, 0x145);
        EXPECT_EQ(report.finalMode, "application");
        EXPECT_EQ(outcome.installedAfter, "1.4.5");
    }
    if (c.retry == Retry::PowerCycle) {
        EXPECT_NE(steps.find("resetIntoUpdateMode: refused"), std::string::npos);
        EXPECT_NE(steps.find("RETRY 1: connectInUpdateMode: connected"), std::string::npos);
        EXPECT_EQ(device->report().count(Kind::DfuDnload), 0u);
    }
    if (outcome.kind == UpdateRoadOutcome::Kind::NoNewerFirmware ||
        outcome.kind == UpdateRoadOutcome::Kind::NotInUpdateMode) {
        EXPECT_EQ(report.count(Kind::DfuDnload), 0u);
        EXPECT_FALSE(report.imageCommitted);
    }
    if (outcome.kind == UpdateRoadOutcome::Kind::Error && outcome.error == -2) {
        EXPECT_FALSE(report.imageCommitted);
        if (report.finalMode == "unplugged") {
            // Attempted on a device that has gone, so never received.
            EXPECT_EQ(report.count(Kind::DfuAbort), 0u);
            EXPECT_TRUE(lines.has("DFU_ABORT failed"));
            EXPECT_TRUE(lines.has("XMOS_DFU_RESETFROMDFU failed"));
        } else {
            EXPECT_EQ(report.count(Kind::DfuAbort), 1u);
            EXPECT_EQ(report.count(Kind::XmosResetFromDfu), 1u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, UpdateRoad, ::testing::ValuesIn(kRoad),
                         [](::testing::TestParamInfo<RoadCase> const& info) {
                             return std::string(info.param.name);
                         });

} // namespace
