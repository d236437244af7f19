#pragma once
// The update policy for the Oskara T3: finds and connects the device, decides from its release number
// whether the built-in image is newer, switches it into DFU mode and downloads the image on a worker.

#include "zq/app/DebugWindow.h"
#include "zq/hwa2/DFUDevice.h"
#include "zq/hwa2/USBDeviceFilter.h"
#include "zq/hwa2/USBDeviceInfo.h"
#include "zq/hwa2/USBDeviceOSHandle.h"

#include <atomic>
#include <boost/thread/thread.hpp>
#include <cstdint>
#include <string>

namespace ZQ {

class PX3UpdaterUpgradeLogic {
public:
    // The revision the built-in image carries.
    static constexpr uint16_t kOfferedRelease = 0x145;
    // Outcomes the worker stores.
    static constexpr int32_t kResultRunning = 0;
    static constexpr int32_t kResultDone = 1;
    static constexpr int32_t kResultNotInUpdateMode = -1;
    static constexpr int32_t kResultDownloadFailed = -2;

    PX3UpdaterUpgradeLogic() = default;
    // Waits for a running worker: it uses this object and the caller's result until it ends.
    ~PX3UpdaterUpgradeLogic();
    PX3UpdaterUpgradeLogic(PX3UpdaterUpgradeLogic const&) = delete;
    PX3UpdaterUpgradeLogic& operator=(PX3UpdaterUpgradeLogic const&) = delete;

    bool connectInNormalMode();
    bool resetIntoUpdateMode();
    bool connectInUpdateMode();
    // result must outlive the worker; the worker stores its outcome there with release order.
    bool performUpdate(std::atomic<int32_t>& result);
    void getDeviceInfo(HWA2::USBDeviceInfo& info, std::string& installed, std::string& newest,
                       bool& updateNeeded);
    bool isUpdateRunning();
    void createDebugWindow(DebugWindow* window);
    void applicationCloseRequest();
    // Blocks until a running worker has ended (at once when none runs).
    void waitForWorker();
    void onDeviceFound(HWA2::USBDeviceOSHandle const& handle, HWA2::USBDeviceFilter const& filter);

    // "major.minor.patch" of a release number: high byte, bits 4 to 7, bits 0 to 3.
    static std::string releaseText(uint16_t release);
    static bool isUpdateNeeded(uint16_t release) { return release < kOfferedRelease; }

private:
    void flashFirmwares(std::atomic<int32_t>& result);
    bool isConnectedInDFUMode() const;

    HWA2::DFUDevice m_device;
    boost::thread m_worker;
    bool m_updateNeeded = false;
    // During a scan: the serial of the device connected before (the only one taken when not empty),
    // and whether it was found again.
    std::string m_rememberedSerial;
    bool m_rememberedFound = false;
};

} // namespace ZQ
