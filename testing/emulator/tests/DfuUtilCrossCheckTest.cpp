// dfu-util, an independent DFU host, against the emulated device: if it disagrees with the
// emulator, the emulator (or our reading of DFU 1.1) is wrong. Also checks that libusb hot-plug in
// this process sees re-enumeration.
#include "zq/testing/ChildOutcome.h"
#include "zq/testing/EmulatedBus.h"

#include "zq/fw/OskaraT3BuiltIn.h"
#include "zq/hwa2/TargetDeviceIds.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <libusb.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/wait.h>

using namespace ZQ::Testing;
using namespace std::chrono_literals;
namespace Ids = ZQ::HWA2::TargetDeviceIds;

namespace {

// When the program could not be started, `end` stays empty and `output` holds GLib's error
// message, so a failed assertion still prints the cause.
struct CommandRun {
    std::optional<ChildEnd> end; // none when it did not start
    std::string output;
    // Ended with status 0, no signal, no report.
    ::testing::AssertionResult succeeded() const { return endedAs(end, ChildEnd::exited(0), output); }
};

// Blocks until the child has ended. G_SPAWN_DEFAULT does no PATH search, so command[0] must be a
// path. The null environment lets the child inherit this process's, and with it the preload that
// shows it the emulated bus.
CommandRun run(std::vector<std::string> const& command)
{
    std::vector<char*> argv;
    // The pointers borrow from `command`, which outlives the call; the cast is there only because
    // g_spawn_sync takes non-const strings.
    for (std::string const& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint wait = 0;
    CommandRun result;
    GError* error = nullptr;
    if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &out, &err, &wait,
                      &error)) {
        result.output = error->message;
        g_error_free(error);
        return result;
    }
    // g_spawn_sync also returns true for a child that failed. `wait` is the raw wait status, where
    // exit code 1 appears as 256 on Linux, so it has to be decoded.
    result.end = ChildEnd::fromWaitStatus(wait);
    // All of standard output comes first, then all of standard error, whatever order the child
    // wrote them in.
    result.output = std::string(out ? out : "") + (err ? err : "");
    g_free(out);
    g_free(err);
    return result;
}

// Pads to four lower-case digits, the form dfu-util prints: 0x144 becomes "0144".
std::string hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%04x", value);
    return text;
}

// A file that cannot be opened gives an empty vector, which then differs from the image it is
// compared with.
std::vector<unsigned char> readFile(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class DfuUtilCrossCheck : public ::testing::Test {
protected:
    // Runs once for each suite built on this fixture, so the plain tests and the parameterized
    // downloads each get their own directory and image file.
    static void SetUpTestSuite()
    {
        gchar* dir = g_dir_make_tmp("t3-dfu-util-XXXXXX", nullptr);
        s_dir = dir;
        g_free(dir);
        s_image = ZQ::FW::builtInOskaraT3Image();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before dfu-suffix changes it.
        std::ofstream(s_dir + "/image.dfu", std::ios::binary)
            .write(reinterpret_cast<char const*>(s_image.data()),
                   static_cast<std::streamsize>(s_image.size()));
        // The DFU suffix with the ids is appended to the file only; s_image keeps the bare
        // firmware bytes that the device should receive.
        CommandRun suffix = run({ZQ_DFU_SUFFIX, "-v", hex4(Ids::kVendorId), "-p",
                                 hex4(Ids::kOskaraT3DFUProductId), "-a", s_dir + "/image.dfu"});
        ASSERT_TRUE(suffix.succeeded());
    }

    static void TearDownTestSuite()
    {
        // g_rmdir removes only an empty directory, so both files go first. upload.bin may not
        // exist; that failure is ignored.
        g_remove((s_dir + "/image.dfu").c_str());
        g_remove((s_dir + "/upload.bin").c_str());
        g_rmdir(s_dir.c_str());
    }

    // Runs after a failed ASSERT too. The shared bus outlives each test, so a device left on it
    // would show up in the next one.
    void TearDown() override { EmulatedBus::shared().removeAll(); }

    // The -d filter names the run-time ids, then the DFU-mode ids, because the product id changes
    // when the device re-enumerates. -E 1 makes dfu-util wait a second after a detach before it
    // looks for the device again.
    CommandRun dfuUtil(std::vector<std::string> const& arguments)
    {
        std::vector<std::string> command{ZQ_DFU_UTIL, "-E", "1", "-d",
                                         hex4(Ids::kVendorId) + ":" + hex4(Ids::kOskaraT3ProductId) + "," +
                                             hex4(Ids::kVendorId) + ":" + hex4(Ids::kOskaraT3DFUProductId)};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run(command);
    }

    static std::string s_dir;
    static std::vector<unsigned char> s_image;
};

std::string DfuUtilCrossCheck::s_dir;
std::vector<unsigned char> DfuUtilCrossCheck::s_image;

TEST_F(DfuUtilCrossCheck, ListsTheDeviceWithItsIdsAndSerialInBothModes)
{
    struct Case {
        DeviceMode mode;
        std::string line;
    } const cases[] = {
        {DeviceMode::Application,
         "Found Runtime: [" + hex4(Ids::kVendorId) + ":" + hex4(Ids::kOskaraT3ProductId) + "] ver=0144"},
        {DeviceMode::Dfu,
         "Found DFU: [" + hex4(Ids::kVendorId) + ":" + hex4(Ids::kOskaraT3DFUProductId) + "] ver=0144"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(deviceModeName(c.mode));
        T3DeviceSettings settings;
        settings.startMode = c.mode;
        EmulatedBus::shared().addDevice(settings);
        CommandRun list = dfuUtil({"-l"});
        EXPECT_TRUE(list.succeeded());
        EXPECT_NE(list.output.find(c.line), std::string::npos) << list.output;
        EXPECT_NE(list.output.find("serial=\"T3A0012345\""), std::string::npos) << list.output;
        // The next case must find only its own device; both have the same serial, so a leftover
        // could satisfy that check.
        EmulatedBus::shared().removeAll();
    }
}

TEST_F(DfuUtilCrossCheck, ListsSeveralDevicesAtOnce)
{
    for (char const* serial : {"T3A0000001", "T3A0000002"}) {
        T3DeviceSettings settings;
        settings.serial = serial;
        EmulatedBus::shared().addDevice(settings);
    }
    CommandRun list = dfuUtil({"-l"});
    EXPECT_TRUE(list.succeeded());
    EXPECT_NE(list.output.find("serial=\"T3A0000001\""), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("serial=\"T3A0000002\""), std::string::npos) << list.output;
}

TEST_F(DfuUtilCrossCheck, DetachSendsTheDeviceIntoDfuMode)
{
    EmulatedDevice& device = EmulatedBus::shared().addDevice();
    CommandRun detach = dfuUtil({"-e"});
    EXPECT_TRUE(detach.succeeded());
    // Re-enumeration runs on the bus's own time and may outlast dfu-util, so the mode is waited
    // for, not read at once.
    EXPECT_TRUE(device.waitForMode(DeviceMode::Dfu, 5s));
    EXPECT_EQ(device.report().count(RequestKind::DfuDetach), 1u);
}

struct DownloadCase {
    char const* name;
    bool tolerant;
    bool willDetach; // without it dfu-util resets the bus after DETACH
};

class DfuUtilDownload : public DfuUtilCrossCheck, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(DfuUtilDownload, CommitsTheImageAndUploadReadsItBack)
{
    T3DeviceSettings settings;
    // Clears one bit and leaves the others: 0x07 & 0xFB gives 0x03. The cast brings the promoted
    // int from ~ back to a byte.
    if (!GetParam().tolerant)
        settings.dfuFunctional.bmAttributes &=
            static_cast<std::uint8_t>(~DfuFunctional::manifestationTolerant);
    if (!GetParam().willDetach)
        settings.applicationFunctional.bmAttributes &= static_cast<std::uint8_t>(~DfuFunctional::willDetach);
    EmulatedDevice& device = EmulatedBus::shared().addDevice(settings);

    CommandRun download = dfuUtil({"-D", s_dir + "/image.dfu"});
    ASSERT_TRUE(download.succeeded());
    // A device that was reset after manifestation may still be off the bus when dfu-util exits;
    // without this wait finalMode could read "off-bus".
    EXPECT_TRUE(EmulatedBus::shared().settle(5s));
    // A copy taken before the upload below, so its counters cover the download alone.
    T3DeviceReport report = device.report();
    EXPECT_TRUE(report.imageCommitted);
    EXPECT_EQ(report.committedSha256, sha256Hex(s_image.data(), s_image.size()));
    EXPECT_EQ(report.revision, 0x0145);
    EXPECT_EQ(report.earlyStatusPolls, 0u);
    // Not tolerant: dfu-util resets the device waiting for it. Without will-detach: the reset
    // after DETACH is what sends the device into DFU mode.
    EXPECT_EQ(report.count(RequestKind::BusReset),
              (GetParam().tolerant ? 0u : 1u) + (GetParam().willDetach ? 0u : 1u));
    EXPECT_EQ(report.finalMode, GetParam().tolerant ? "dfu" : "application");

    // dfu-util refuses to write an upload over an existing file, and the cases of this suite share
    // one directory.
    g_remove((s_dir + "/upload.bin").c_str());
    CommandRun upload = dfuUtil({"-U", s_dir + "/upload.bin"});
    ASSERT_TRUE(upload.succeeded());
    EXPECT_TRUE(readFile(s_dir + "/upload.bin") == s_image);
}

// Expected bus resets are 0, 1 and 1 in this order, and the final modes dfu, application and dfu.
INSTANTIATE_TEST_SUITE_P(Devices, DfuUtilDownload,
                         ::testing::Values(DownloadCase{"Tolerant", true, true},
                                           DownloadCase{"NotTolerant", false, true},
                                           DownloadCase{"ResetAfterDetach", true, false}),
                         [](auto const& info) { return std::string(info.param.name); });

// `data` must point to exactly the vector type cast to here. Returning 0 keeps the callback
// registered; any other value would remove it.
int countEvent(libusb_context*, libusb_device* device, libusb_hotplug_event event, void* data)
{
    libusb_device_descriptor descriptor{};
    libusb_get_device_descriptor(device, &descriptor);
    auto* seen = static_cast<std::vector<std::pair<libusb_hotplug_event, std::uint16_t>>*>(data);
    seen->emplace_back(event, descriptor.idProduct);
    return 0;
}

TEST(EmulatedBusHotplug, LibusbSeesTheDeviceLeaveAndArriveInDfuMode)
{
    EmulatedDevice& device = EmulatedBus::shared().addDevice();
    libusb_context* context = nullptr;
    ASSERT_EQ(libusb_init(&context), 0);
    std::vector<std::pair<libusb_hotplug_event, std::uint16_t>> seen;
    libusb_hotplug_callback_handle handle;
    // LIBUSB_HOTPLUG_ENUMERATE reports devices already present during this call, so seen[0] is the
    // arrival of the device added above.
    ASSERT_EQ(libusb_hotplug_register_callback(
                  context, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
                  LIBUSB_HOTPLUG_ENUMERATE, Ids::kVendorId, LIBUSB_HOTPLUG_MATCH_ANY,
                  LIBUSB_HOTPLUG_MATCH_ANY, countEvent, &seen, &handle),
              0);
    ASSERT_EQ(seen.size(), 1u);
    device.powerCycle(DeviceMode::Dfu);
    // libusb delivers later events only while its events are being handled, so the callback runs
    // on this thread and `seen` needs no lock. The 50 ms ticks let the five-second limit be
    // checked even when nothing happens.
    for (auto end = std::chrono::steady_clock::now() + 5s;
         seen.size() < 3 && std::chrono::steady_clock::now() < end;) {
        timeval tick{0, 50000};
        libusb_handle_events_timeout_completed(context, &tick, nullptr);
    }
    // Stops the test here if events are missing, since the checks below index up to seen[2].
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].first, LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT);
    EXPECT_EQ(seen[2].first, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED);
    EXPECT_EQ(seen[2].second, Ids::kOskaraT3DFUProductId);
    libusb_hotplug_deregister_callback(context, handle);
    libusb_exit(context);
    // This test does not use the fixture, so it has to clear the shared bus itself.
    EmulatedBus::shared().removeAll();
}

} // namespace
