#include "zq/app/PX3UpdaterUpgradeLogic.h"

#include "zq/fnd/Format.h"
#include "zq/hwa2/Clock.h"
#include "zq/hwa2/USBDeviceDB.h"
#include "zq/hwa2/USBDeviceFactory.h"

#include <boost/chrono.hpp>

// The built-in image, ZQ::FW::OskaraT3, with internal linkage in this translation unit.
#include "zq/fw/OskaraT3Image.inc"

namespace ZQ {

namespace {

constexpr HWA2::Clock::Duration kSettleAfterUpdate = std::chrono::milliseconds(5000);
// Bounds how long isUpdateRunning and applicationCloseRequest can block their caller.
constexpr auto kJoinWait = boost::chrono::milliseconds(500);

} // namespace

PX3UpdaterUpgradeLogic::~PX3UpdaterUpgradeLogic()
{
    waitForWorker();
}

void PX3UpdaterUpgradeLogic::waitForWorker()
{
    // The worker runs a member function of this object, so the destructor must not finish before
    // it does. Joining a thread that is not joinable would throw, hence the test.
    if (m_worker.joinable())
        m_worker.join();
}

std::string PX3UpdaterUpgradeLogic::releaseText(uint16_t release)
{
    // The high byte and the two low nibbles are the three numbers: 0x0145 gives "1.4.5".
    return FND::DETAIL::FormatApply<char>::apply(boost::format("%d.%d.%d"), int(release >> 8),
                                                 int((release >> 4) & 0xF), int(release & 0xF));
}

bool PX3UpdaterUpgradeLogic::isConnectedInDFUMode() const
{
    return m_device.isConnected() && m_device.getDFUMode() == HWA2::DFUDevice::eModeDFU;
}

bool PX3UpdaterUpgradeLogic::connectInNormalMode()
{
    // Once a device has been connected, only that device is taken again (by its serial number, as the
    // road into DFU mode follows it): the check after an update must read the device that was updated,
    // not another one beside it. Before that, of several matching devices the last one reported stays.
    m_rememberedSerial = m_device.getDeviceInfo().serialNumber;
    m_rememberedFound = false;
    HWA2::USBDeviceFactory factory;
    factory.setCallbacks([this](HWA2::USBDeviceOSHandle const& handle,
                                HWA2::USBDeviceFilter const& filter) { onDeviceFound(handle, filter); },
                         {});
    factory.initWithDeviceFilter(HWA2::USBDeviceDB::OskaraT3, false);
    factory.deInit();
    return m_device.isConnected();
}

void PX3UpdaterUpgradeLogic::onDeviceFound(HWA2::USBDeviceOSHandle const& handle,
                                           HWA2::USBDeviceFilter const& filter)
{
    if (m_rememberedFound)
        return;
    if (!m_rememberedSerial.empty()) {
        HWA2::USBDeviceInfo found;
        if (!filter.getDeviceInfoForOSHandle(handle, found, true) ||
            found.serialNumber != m_rememberedSerial)
            return;
    }
    m_device.connect(handle);
    m_rememberedFound = !m_rememberedSerial.empty() && m_device.isConnected();
}

bool PX3UpdaterUpgradeLogic::resetIntoUpdateMode()
{
    if (!m_device.isConnected())
        return false;
    if (isConnectedInDFUMode()) {
        // A transfer size of zero counts as unable to download, here and after each reconnect.
        if (m_device.getTransferSize() != 0)
            return true;
        // Already in DFU mode but unable to download: look for the device again instead.
    } else if (!m_device.sendDFUDetach()) {
        return false;
    }
    return m_device.reconnectInDFUMode() && m_device.getTransferSize() != 0;
}

// Sends no detach request, unlike resetIntoUpdateMode, so it suits a device that is already in DFU
// mode, for example after a power cycle.
bool PX3UpdaterUpgradeLogic::connectInUpdateMode()
{
    if (isConnectedInDFUMode() && m_device.getTransferSize() != 0)
        return true;
    return m_device.reconnectInDFUMode() && m_device.getTransferSize() != 0;
}

// True means only that the worker has started. The worker keeps a reference to result, which must
// therefore outlive it.
bool PX3UpdaterUpgradeLogic::performUpdate(std::atomic<int32_t>& result)
{
    if (!isConnectedInDFUMode()) {
        result.store(kResultNotInUpdateMode, std::memory_order_release);
        return false;
    }
    // Stored before the thread exists, so it cannot overwrite the outcome of a worker that ends
    // quickly.
    result.store(kResultRunning, std::memory_order_release);
    try {
        // Built in a local first: if the thread cannot be created, m_worker is still untouched.
        boost::thread worker(&PX3UpdaterUpgradeLogic::flashFirmwares, this, boost::ref(result));
        if (m_worker.joinable())
            m_worker.detach();
        m_worker = std::move(worker);
    } catch (boost::thread_resource_error const&) {
        // Nothing above us could handle it; the wizard shows the failure page instead.
        result.store(kResultNotInUpdateMode, std::memory_order_release);
        return false;
    }
    return true;
}

void PX3UpdaterUpgradeLogic::flashFirmwares(std::atomic<int32_t>& result)
{
    int32_t outcome = kResultNotInUpdateMode;
    if (isConnectedInDFUMode()) {
        outcome = kResultDone;
        // With no update needed nothing is written, and the outcome is still kResultDone.
        if (m_updateNeeded) {
            HWA2::DFU::GetStatus status;
            if (!m_device.writeImage(FW::OskaraT3, sizeof(FW::OskaraT3), status)) {
                m_device.sendDFUAbort();
                outcome = kResultDownloadFailed;
            }
        }
        // Runs after a failed write too, so the device is asked to leave DFU mode either way.
        m_device.returnToAPPMode();
        m_device.disconnect();
        // The only interruption point: an interruption ends the worker here, leaving result as it was.
        HWA2::Clock::current().interruptibleSleepFor(kSettleAfterUpdate);
    }
    // Published last; the release order makes the worker's earlier writes visible to a reader that
    // loads the result with acquire.
    result.store(outcome, std::memory_order_release);
}

void PX3UpdaterUpgradeLogic::getDeviceInfo(HWA2::USBDeviceInfo& info, std::string& installed,
                                           std::string& newest, bool& updateNeeded)
{
    // Filled in even without a device, because the wizard shows it on its first page. The format
    // matches releaseText, so the two texts can be compared.
    newest = FND::DETAIL::FormatApply<char>::apply(boost::format("%d.%d.%d"), 1, 4, 5);
    if (!m_device.isConnected()) {
        info.releaseNumber = 0;
        updateNeeded = false;
        return;
    }
    info = m_device.getDeviceInfo();
    installed = releaseText(info.releaseNumber);
    updateNeeded = isUpdateNeeded(info.releaseNumber);
    // Kept for flashFirmwares, which decides by it whether to write the image.
    m_updateNeeded = updateNeeded;
}

bool PX3UpdaterUpgradeLogic::isUpdateRunning()
{
    if (!m_worker.joinable())
        return false;
    // A successful join leaves m_worker not joinable, so later calls return false at once.
    return !m_worker.try_join_until(boost::chrono::steady_clock::now() + kJoinWait);
}

void PX3UpdaterUpgradeLogic::createDebugWindow(DebugWindow*) {}

void PX3UpdaterUpgradeLogic::applicationCloseRequest()
{
    if (!m_worker.joinable())
        return;
    if (!m_worker.try_join_until(boost::chrono::steady_clock::now() + kJoinWait))
        m_worker.interrupt();
}

} // namespace ZQ
