// Times our DFU download (first DNLOAD to the end of manifestation) and dfu-util's on the same emulated
// device, and our whole update road against its floor: the waits it must make plus the device's poll times.
// Runs under umockdev-wrapper (target bench_update_road).

#include "zq/fw/OskaraT3BuiltIn.h"
#include "zq/hwa2/DFUDevice.h"
#include "zq/hwa2/TargetDeviceIds.h"
#include "zq/hwa2/USBDeviceFactory.h"
#include "zq/testing/EmulatedBus.h"
#include "zq/testing/UpdateRoad.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace ZQ::Testing;
using SteadyClock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
namespace Ids = ZQ::HWA2::TargetDeviceIds;

namespace {

constexpr int kRuns = 3;

// Pads to four digits as the dfu tools' arguments are written here: 0x12 becomes "0012".
std::string hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

// Runs a program and waits for it, without a shell or a PATH search, so command[0] must be a path.
// Returns the exit code, or -1 when a signal ended the program; throws when it cannot be started.
int run(std::vector<std::string> const& command)
{
    // The pointers refer to the strings in command, which outlive the spawn. The list has to end
    // with a null pointer.
    std::vector<char*> argv;
    for (std::string const& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // dfu-util's chatter would interleave with the figures.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Passing environ on hands the child the environment set up by umockdev-wrapper, which
    // dfu-util needs to see the emulated device. The call returns its error number instead of
    // setting errno.
    int const error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + command[0]);
    int status = 0;
    // A signal may interrupt the wait before the child has ended, so EINTR means waiting again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Notes, from the device's side, when the first and the closing DNLOAD arrive.
class DownloadWatch {
public:
    // Watching begins at construction, so a watch must exist before the download starts, and the
    // device must outlive it because the thread keeps calling report().
    explicit DownloadWatch(EmulatedDevice& device) : m_thread([this, &device] { watch(device); }) {}
    ~DownloadWatch()
    {
        // The flag must be set before the join, or the loop in watch would never end.
        m_stop = true;
        m_thread.join();
    }
    // Both times are the clock's epoch until the block has been seen, so they are read after the
    // download has finished.
    SteadyClock::time_point firstBlock() const { return m_first.load(); }
    SteadyClock::time_point closingBlock() const { return m_closing.load(); }

private:
    void watch(EmulatedDevice& device)
    {
        while (!m_stop) {
            T3DeviceReport const report = device.report();
            // Taken after the report, so a noted time is never earlier than the block's arrival.
            // It can be late by about one polling pause of 200 microseconds plus the time a report
            // takes.
            auto const now = SteadyClock::now();
            // The default time_point stands for "not seen yet"; once set, the time is not
            // overwritten by later blocks.
            if (m_first.load() == SteadyClock::time_point() && report.count(RequestKind::DfuDnload) > 0)
                m_first = now;
            if (m_closing.load() == SteadyClock::time_point() &&
                report.count(RequestKind::DfuClosingDnload) > 0)
                m_closing = now;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<SteadyClock::time_point> m_first{SteadyClock::time_point()};
    std::atomic<SteadyClock::time_point> m_closing{SteadyClock::time_point()};
    // Declared last so that the flag and both times are initialised before the thread starts using
    // them.
    std::thread m_thread;
};

struct Phase {
    double download = 0; // first DNLOAD to the end of manifestation
    double blocks = 0;   // first DNLOAD to the closing DNLOAD
};

void checkCommitted(EmulatedDevice& device, char const* host)
{
    // The host's own success is not enough: the device has to confirm that it holds the image,
    // otherwise the time would describe an incomplete download.
    if (!device.report().imageCommitted)
        throw std::runtime_error(std::string(host) + " did not get the image committed");
}

Phase ours(T3DeviceSettings const& settings, std::vector<unsigned char> const& image)
{
    EmulatedDevice& emulated = EmulatedBus::shared().addDevice(settings);
    ZQ::HWA2::DFUDevice device;
    ZQ::HWA2::USBDeviceFactory factory;
    // The connection is made inside the callback, so it must have happened by the time the factory
    // is shut down below; the mode check that follows throws if the device did not come up in DFU
    // mode.
    factory.setCallbacks([&](ZQ::HWA2::USBDeviceOSHandle const& handle,
                             ZQ::HWA2::USBDeviceFilter const&) { device.connect(handle); },
                         {});
    ZQ::HWA2::USBDeviceFilter const filter(ZQ::HWA2::eUSBDeviceTypeDFU, "", "IOUSBDevice", Ids::kVendorId,
                                           Ids::kOskaraT3DFUProductId);
    factory.initWithDeviceFilter(filter, false);
    factory.deInit();
    if (device.getDFUMode() != ZQ::HWA2::DFUDevice::eModeDFU)
        throw std::runtime_error("the emulated device is not in DFU mode");
    Phase phase;
    {
        // The inner scope joins the watching thread before removeAll takes away the device it
        // reads from.
        DownloadWatch watch(emulated);
        ZQ::HWA2::DFU::GetStatus status;
        if (!device.writeImage(image.data(), unsigned(image.size()), status))
            throw std::runtime_error("our download failed");
        auto const end = SteadyClock::now();
        phase.download = Seconds(end - watch.firstBlock()).count();
        phase.blocks = Seconds(watch.closingBlock() - watch.firstBlock()).count();
    }
    device.disconnect();
    checkCommitted(emulated, "our download");
    // Leaves the bus empty, so the next host finds a single device with these ids.
    EmulatedBus::shared().removeAll();
    return phase;
}

Phase dfuUtil(T3DeviceSettings const& settings, std::string const& file)
{
    EmulatedDevice& emulated = EmulatedBus::shared().addDevice(settings);
    Phase phase;
    {
        DownloadWatch watch(emulated);
        // Starting the process and finding the device happen before the first DNLOAD and so do not
        // count. Whatever dfu-util does between the end of manifestation and its exit does count,
        // as the end is taken when the process has finished.
        int const status =
            run({ZQ_DFU_UTIL, "-d", hex4(Ids::kVendorId) + ":" + hex4(Ids::kOskaraT3DFUProductId), "-a", "0",
                 "-D", file});
        auto const end = SteadyClock::now();
        if (status != 0)
            throw std::runtime_error("dfu-util -D failed");
        phase.download = Seconds(end - watch.firstBlock()).count();
        phase.blocks = Seconds(watch.closingBlock() - watch.firstBlock()).count();
    }
    checkCommitted(emulated, "dfu-util");
    EmulatedBus::shared().removeAll();
    return phase;
}

// Sorts its own copy and takes the middle element: 3, 1, 2 gives 2. The list must not be empty;
// for an even count it would be the upper of the two middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    try {
        EmulatedBus& bus = EmulatedBus::shared();
        std::vector<unsigned char> const image = ZQ::FW::builtInOskaraT3Image();
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // has chosen.
        char directory[] = "/tmp/update-road-XXXXXX";
        if (!mkdtemp(directory))
            throw std::runtime_error("no temporary directory");
        std::string const file = std::string(directory) + "/image.dfu";
        // The temporary stream closes at the end of this statement, so the file is completely
        // written before dfu-suffix appends to it. The suffix goes into dfu-util's file alone; our
        // download gets the bare image from memory.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<char const*>(image.data()), std::streamsize(image.size()));
        if (run({ZQ_DFU_SUFFIX, "-v", hex4(Ids::kVendorId), "-p", hex4(Ids::kOskaraT3DFUProductId), "-a",
                 file}) != 0)
            throw std::runtime_error("dfu-suffix failed");

        // One device for both hosts: same wTransferSize, poll timeouts and busy rounds.
        T3DeviceSettings settings;
        settings.startMode = DeviceMode::Dfu;
        std::vector<double> oursDownload, oursBlocks, theirsDownload, theirsBlocks;
        for (int i = 0; i < kRuns; ++i) {
            // The hosts take turns within each round, so a slow spell of the machine tends to
            // affect both and not just one.
            Phase const a = ours(settings, image);
            Phase const b = dfuUtil(settings, file);
            oursDownload.push_back(a.download);
            oursBlocks.push_back(a.blocks);
            theirsDownload.push_back(b.download);
            theirsBlocks.push_back(b.blocks);
        }
        // The file goes first, since rmdir removes only an empty directory.
        std::remove(file.c_str());
        rmdir(directory);

        // Rounds up, so a partly filled last block counts: 5000 bytes in blocks of 2048 give (5000
        // + 2047) / 2048 = 3. The empty closing DNLOAD is not included.
        unsigned const blocks = unsigned((image.size() + settings.dfuFunctional.wTransferSize - 1) /
                                         settings.dfuFunctional.wTransferSize);
        std::printf("device: wTransferSize %u, bwPollTimeout %u ms, %u busy round(s) per block, %u blocks, "
                    "manifestation %u ms\n",
                    settings.dfuFunctional.wTransferSize, settings.pollTimeoutMs, settings.busyRounds, blocks,
                    settings.manifestTimeMs);
        std::printf("download phase, first DNLOAD to end of manifestation (median of %d):\n", kRuns);
        std::printf("  ours      %.3f s   (blocks %.3f s)\n", median(oursDownload), median(oursBlocks));
        std::printf("  dfu-util  %.3f s   (blocks %.3f s)\n", median(theirsDownload), median(theirsBlocks));
        std::printf("  ratio ours/dfu-util  %.2f   (blocks %.2f)\n",
                    median(oursDownload) / median(theirsDownload), median(oursBlocks) / median(theirsBlocks));

        // The whole road from the device in application mode.
        T3DeviceSettings roadSettings;
        EmulatedDevice& device = bus.addDevice(roadSettings);
        ZQ::PX3UpdaterUpgradeLogic logic;
        double road = 0, blockPhase = 0;
        {
            DownloadWatch watch(device);
            auto const start = SteadyClock::now();
            UpdateRoadOutcome const outcome = runUpdateRoad(logic, UpdateRoadOptions());
            road = Seconds(SteadyClock::now() - start).count();
            blockPhase = Seconds(watch.closingBlock() - watch.firstBlock()).count();
            if (outcome.kind != UpdateRoadOutcome::Kind::Success || !device.report().imageCommitted)
                throw std::runtime_error("the update road ended in " + outcome.text());
        }
        // Fixed waits of the update road, in seconds, written out here by hand. If the road's own
        // waits change, these must change too, or the floor and the overhead come out wrong.
        double const settle = 2.5, workerWait = 5.0;
        // One wait per busy round of each block, counted as at most a second: 10 blocks with 2
        // rounds of 50 ms give 1.0 s. The block count comes from the earlier settings, which
        // differ from these in the start mode alone.
        double const polls =
            blocks * roadSettings.busyRounds * std::min(roadSettings.pollTimeoutMs, 1000u) / 1000.0;
        // A tolerant device is asked for its state once a second: the steps until manifestation is over, and
        // one more after the dfuMANIFEST-SYNC that follows it.
        double const manifestation = std::ceil(roadSettings.manifestTimeMs / 1000.0) + 1;
        // With 1.0 s of polls and a manifestation of 2500 ms, which counts as ceil(2.5) + 1 = 4
        // steps, the floor is 2.5 + 1 + 4 + 5 = 12.5 s.
        double const floor = settle + polls + manifestation + workerWait;
        // What the blocks cost beyond their poll waits: the control transfers themselves.
        double const transfers = blockPhase - polls;
        // The overhead is relative to the floor: a road of 13.5 s over a floor of 12.5 s is 8 %.
        // The next line splits that second: if the transfers took 0.3 s, the rest is 0.7 s, or 5.6
        // %.
        std::printf(
            "update road: %.3f s, floor %.3f s (%.1f s settle + %.3f s polls + %.0f s manifestation steps + "
            "%.0f s worker wait), overhead %.1f %%\n",
            road, floor, settle, polls, manifestation, workerWait, (road - floor) / floor * 100.0);
        std::printf("  of the overhead, control transfers of the blocks %.3f s; the rest %.3f s (%.1f %% of "
                    "the floor)\n",
                    transfers, road - floor - transfers, (road - floor - transfers) / floor * 100.0);
        return 0;
    } catch (std::exception const& error) {
        // Every failed step above throws, so a run that did not complete ends here with exit code
        // 1.
        std::fprintf(stderr, "update_road: %s\n", error.what());
        return 1;
    }
}
