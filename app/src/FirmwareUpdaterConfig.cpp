/*
 * Moves the texts and callbacks it is given into the structure that the application and the wizard
 * read; there is no other logic here.
 */
#include "zq/app/FirmwareUpdaterConfig.h"

#include <utility>

namespace ZQ {

// Members are initialised in the order the structure declares them, not in the order of this list.
// The window title is copied from the member m_updaterName, since the parameter has been moved
// from by then; m_updaterName must therefore stay declared before m_windowTitle. Callbacks are
// stored unchecked: an empty one is accepted here and throws only when it is called.
FirmwareUpdaterConfig::FirmwareUpdaterConfig(
    std::string deviceName, std::string productCode, std::string secondProductCode, std::string updaterName,
    std::string applicationTitle, std::string yearNotice, std::string version, std::string contributor1,
    std::string contributor2, std::string contributor3, std::string contributor4, std::string contributor5,
    std::string instanceIdentifier, ConnectFunction connectInNormalMode, ConnectFunction resetIntoUpdateMode,
    ConnectFunction connectInUpdateMode, PerformUpdateFunction performUpdate, DeviceInfoFunction getDeviceInfo,
    UpdateRunningFunction isUpdateRunning, DebugWindowFunction createDebugWindow,
    CloseRequestFunction applicationCloseRequest)
    : m_deviceName(std::move(deviceName)),
      m_productCode(std::move(productCode)),
      m_secondProductCode(std::move(secondProductCode)),
      m_updaterName(std::move(updaterName)),
      m_applicationTitle(std::move(applicationTitle)),
      m_yearNotice(std::move(yearNotice)),
      m_version(std::move(version)),
      m_contributors{std::move(contributor1), std::move(contributor2), std::move(contributor3),
                     std::move(contributor4), std::move(contributor5)},
      m_windowTitle(m_updaterName),
      m_instanceIdentifier(std::move(instanceIdentifier)),
      m_connectInNormalMode(std::move(connectInNormalMode)),
      m_resetIntoUpdateMode(std::move(resetIntoUpdateMode)),
      m_connectInUpdateMode(std::move(connectInUpdateMode)),
      m_performUpdate(std::move(performUpdate)),
      m_getDeviceInfo(std::move(getDeviceInfo)),
      m_isUpdateRunning(std::move(isUpdateRunning)),
      m_createDebugWindow(std::move(createDebugWindow)),
      m_applicationCloseRequest(std::move(applicationCloseRequest))
{
}

} // namespace ZQ
