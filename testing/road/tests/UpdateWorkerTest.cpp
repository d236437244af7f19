// The update logic's worker and connection rules against the emulated Oskara T3.

#include "zq/app/PX3UpdaterUpgradeLogic.h"
#include "zq/hwa2/Clock.h"
#include "zq/hwa2/USBDeviceDB.h"
#include "zq/hwa2/USBDeviceFactory.h"
#include "zq/testing/EmulatedBus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <boost/thread/thread.hpp>
#include <fstream>
#include <map>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace ZQ::Testing;
using ZQ::PX3UpdaterUpgradeLogic;
using namespace std::chrono_literals;

namespace {

// Polls every 20 ms and gives back the first value other than 0. A return of 0 therefore means the
// limit passed while the result was still unset, and the caller's comparison then fails rather
// than the test hanging.
int32_t waitForResult(std::atomic<int32_t> const& result, std::chrono::seconds limit = 60s)
{
    auto const end = std::chrono::steady_clock::now() + limit;
    int32_t value = 0;
    while ((value = result.load(std::memory_order_acquire)) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    return value;
}

// Connected in DFU mode, ready for performUpdate.
EmulatedDevice& deviceInDFUMode(PX3UpdaterUpgradeLogic& logic, bool readInfo)
{
    // The bus keeps the device, so the returned reference stays usable after this function ends.
    // The checks below are EXPECT and not ASSERT because a fatal assertion needs a function
    // returning void; a failure here is recorded and the test carries on.
    EmulatedDevice& device = EmulatedBus::shared().addDevice();
    EXPECT_TRUE(logic.connectInNormalMode());
    if (readInfo) {
        ZQ::HWA2::USBDeviceInfo info;
        std::string installed, newest;
        bool needed = false;
        logic.getDeviceInfo(info, installed, newest, needed);
        EXPECT_TRUE(needed);
    }
    EXPECT_TRUE(logic.resetIntoUpdateMode());
    return device;
}

// Even with nothing to write the run ends as a success: the result is 1, no download request of
// either kind reaches the device, and exactly one reset takes it back to application mode.
TEST(UpdateWorker, WithoutNeedWritesNothingAndSendsTheDeviceBack)
{
    EmulatedBus::shared();
    PX3UpdaterUpgradeLogic logic;
    EmulatedDevice& device = deviceInDFUMode(logic, false); // getDeviceInfo never said an update is needed
    // 7 is none of the values the tests expect (0, 1, -1). performUpdate has to overwrite it
    // before it returns, or waitForResult would hand back 7 at once.
    std::atomic<int32_t> result{7};
    ASSERT_TRUE(logic.performUpdate(result));
    EXPECT_EQ(waitForResult(result), 1);
    EXPECT_FALSE(logic.isUpdateRunning());
    T3DeviceReport const report = device.report();
    EXPECT_EQ(report.count(RequestKind::DfuDnload), 0u);
    EXPECT_EQ(report.count(RequestKind::DfuClosingDnload), 0u);
    EXPECT_EQ(report.count(RequestKind::XmosResetFromDfu), 1u);
    EXPECT_TRUE(device.waitForMode(DeviceMode::Application, 5s));
}

// The system clock for everything but the worker's final wait, which blocks until interrupted.
class BlockingFinalWait final : public ZQ::HWA2::Clock {
public:
    // Installs itself for its lifetime and puts the earlier clock back afterwards. Declare it
    // before the logic, so that reverse destruction removes the logic while this clock still
    // exists.
    BlockingFinalWait() : m_previous(install(this)) {}
    ~BlockingFinalWait() override { install(m_previous); }
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    void sleepFor(Duration duration) override { std::this_thread::sleep_for(duration); }
    void interruptibleSleepFor(Duration) override
    {
        reached = true;
        // Boost's sleep is an interruption point, which the std sleep in sleepFor is not. An
        // interrupt ends it with an exception; without one it lasts 60 s, far longer than the test
        // needs.
        boost::this_thread::sleep_for(boost::chrono::seconds(60));
    }
    std::atomic<bool> reached{false};

private:
    Clock* m_previous;
};

TEST(UpdateWorker, InterruptedInItsFinalWaitLeavesTheResultAlone)
{
    EmulatedBus::shared();
    BlockingFinalWait clock;
    PX3UpdaterUpgradeLogic logic;
    EmulatedDevice& device = deviceInDFUMode(logic, true);
    std::atomic<int32_t> result{7};
    ASSERT_TRUE(logic.performUpdate(result));
    // The start has already replaced 7 with 0, and the worker, held in its final wait, cannot
    // finish and store anything else.
    EXPECT_EQ(result.load(), 0);
    while (!clock.reached)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(logic.isUpdateRunning()); // waits 500 ms, the worker sleeps on

    auto const start = std::chrono::steady_clock::now();
    logic.applicationCloseRequest();
    // The close request must itself wait for the worker, for about 500 ms; the bound leaves 10 ms
    // of tolerance.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 490ms);
    bool running = true;
    // Each call may wait up to 500 ms, so 20 rounds give the interrupted worker about 10 s to end.
    for (int i = 0; i < 20 && running; ++i)
        running = logic.isUpdateRunning();
    EXPECT_FALSE(running);
    EXPECT_FALSE(logic.isUpdateRunning());
    EXPECT_EQ(result.load(), 0);
    // The image was committed before the wait, so the 0 above means an unreported result, not an
    // unfinished write.
    EXPECT_TRUE(device.report().imageCommitted);
}

TEST(UpdateWorker, ThreadCreationFailureIsAFailedStart)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer runtimes need more address space than the limit leaves";
#else
    EmulatedBus::shared();
    PX3UpdaterUpgradeLogic logic;
    deviceInDFUMode(logic, true);
    // Room for small allocations but not for a thread's stack.
    long pages = 0;
    // The first field of statm is the whole address space in pages, the same quantity that
    // RLIMIT_AS limits.
    std::ifstream("/proc/self/statm") >> pages;
    rlimit const previous = [] {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        return limit;
    }();
    rlimit tight = previous;
    // Leaves 2 MiB above current use: 50,000 pages of 4,096 bytes give 204,800,000 + 2,097,152 =
    // 206,897,152 bytes. Only the soft limit changes, so the process may raise it again.
    tight.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (2 << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    std::atomic<int32_t> result{7};
    bool const started = logic.performUpdate(result);
    // Restored before the checks, because reporting a failure allocates memory too.
    setrlimit(RLIMIT_AS, &previous);
    EXPECT_FALSE(started);
    EXPECT_EQ(result.load(), -1);
    EXPECT_FALSE(logic.isUpdateRunning());
#endif
}

std::vector<std::string> serialsInScanOrder()
{
    std::vector<std::string> serials;
    ZQ::HWA2::USBDeviceFactory factory;
    // The callback writes to locals by reference, so deInit has to come before they go out of
    // scope. Devices whose information cannot be read are left out of the list.
    factory.setCallbacks(
        [&](ZQ::HWA2::USBDeviceOSHandle const& handle, ZQ::HWA2::USBDeviceFilter const& filter) {
            ZQ::HWA2::USBDeviceInfo info;
            if (filter.getDeviceInfoForOSHandle(handle, info, true))
                serials.push_back(info.serialNumber);
        },
        {});
    factory.initWithDeviceFilter(ZQ::HWA2::USBDeviceDB::OskaraT3, false);
    factory.deInit();
    return serials;
}

std::string connectedSerial(PX3UpdaterUpgradeLogic& logic)
{
    ZQ::HWA2::USBDeviceInfo info;
    std::string installed, newest;
    bool needed = false;
    logic.getDeviceInfo(info, installed, newest, needed);
    return info.serialNumber;
}

TEST(UpdateLogicConnection, SeveralDevices)
{
    EmulatedBus& bus = EmulatedBus::shared();
    std::map<std::string, EmulatedDevice*> devices;
    for (char const* serial : {"T3A0000001", "T3A0000002"}) {
        T3DeviceSettings settings;
        settings.serial = serial;
        devices[serial] = &bus.addDevice(settings);
    }
    // A separate factory supplies the order, so the expectation does not come from the logic under
    // test.
    std::vector<std::string> const order = serialsInScanOrder();
    ASSERT_EQ(order.size(), 2u);

    // Without an earlier connection the last one reported stays connected.
    PX3UpdaterUpgradeLogic fresh;
    ASSERT_TRUE(fresh.connectInNormalMode());
    EXPECT_EQ(connectedSerial(fresh), order.back());

    // The device connected before is preferred when it is found again, wherever it is reported: plug
    // it in again until it is no longer the last one reported.
    std::string const remembered = order.back();
    // With the order {1, 2}, device 2 is remembered and replugged until the scan gives {2, 1}.
    // Connecting must then still choose 2, where a fresh logic would take 1.
    EmulatedDevice* device = devices[remembered];
    for (int i = 0; i < 4 && serialsInScanOrder().back() == remembered; ++i) {
        device->unplug();
        // The device must be seen to leave before it returns, otherwise the next scan could still
        // find its old entry.
        ASSERT_TRUE(device->waitUntilAbsent(5s));
        device->plug();
        ASSERT_TRUE(device->waitForMode(DeviceMode::Application, 5s));
    }
    ASSERT_NE(serialsInScanOrder().back(), remembered) << "the remembered device must not be reported last";
    // The same logic object is used again, since it holds the memory of the earlier connection.
    ASSERT_TRUE(fresh.connectInNormalMode());
    EXPECT_EQ(connectedSerial(fresh), remembered);
}

} // namespace
