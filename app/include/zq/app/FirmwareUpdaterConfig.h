#pragma once
// The updater's fixed texts and the callbacks through which the application and the wizard reach
// the update logic; the only path from the user interface to the device.

#include "zq/app/DebugWindow.h"
#include "zq/hwa2/USBDeviceInfo.h"

#include <boost/function.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace ZQ {

struct FirmwareUpdaterConfig {
    using ConnectFunction = boost::function<bool()>;
    // Starts the worker, which stores its outcome in the result when it ends (release order).
    using PerformUpdateFunction = boost::function<bool(std::atomic<int32_t>& result)>;
    using DeviceInfoFunction = boost::function<void(HWA2::USBDeviceInfo& info, std::string& installed,
                                                    std::string& newest, bool& updateNeeded)>;
    using UpdateRunningFunction = boost::function<bool()>;
    using DebugWindowFunction = boost::function<void(DebugWindow*)>;
    using CloseRequestFunction = boost::function<void()>;
    using Contributors = std::array<std::string, 5>;

    FirmwareUpdaterConfig(std::string deviceName, std::string productCode, std::string secondProductCode,
                          std::string updaterName, std::string applicationTitle, std::string yearNotice,
                          std::string version, std::string contributor1, std::string contributor2,
                          std::string contributor3, std::string contributor4, std::string contributor5,
                          std::string instanceIdentifier, ConnectFunction connectInNormalMode,
                          ConnectFunction resetIntoUpdateMode, ConnectFunction connectInUpdateMode,
                          PerformUpdateFunction performUpdate, DeviceInfoFunction getDeviceInfo,
                          UpdateRunningFunction isUpdateRunning, DebugWindowFunction createDebugWindow,
                          CloseRequestFunction applicationCloseRequest);

    std::string m_deviceName;
    std::string m_productCode;
    std::string m_secondProductCode;
    std::string m_updaterName;
    std::string m_applicationTitle;
    std::string m_yearNotice;
    std::string m_version;
    Contributors m_contributors;
    // A copy of the updater name.
    std::string m_windowTitle;
    std::string m_instanceIdentifier;

    ConnectFunction m_connectInNormalMode;
    ConnectFunction m_resetIntoUpdateMode;
    ConnectFunction m_connectInUpdateMode;
    PerformUpdateFunction m_performUpdate;
    DeviceInfoFunction m_getDeviceInfo;
    UpdateRunningFunction m_isUpdateRunning;
    DebugWindowFunction m_createDebugWindow;
    CloseRequestFunction m_applicationCloseRequest;
};

} // namespace ZQ
