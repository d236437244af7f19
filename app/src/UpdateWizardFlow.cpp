// The wizard's pages and its state machine: which callback each click calls, the polling of the
// worker's result on the widget timer, and the reconnect and revision check after the write.

#include "zq/app/SpinningProgressWheel.h"
#include "zq/app/UpdateWizardMainWidget.h"
#include "zq/fnd/DebugTrace.h"
#include "zq/fnd/Format.h"
#include "zq/hwa2/Clock.h"
#include "zq/wdg/Button.h"
#include "zq/wdg/Label.h"
#include "zq/wdg/MultilineLabel.h"

#include <chrono>

namespace ZQ {

namespace {

// Before the second reconnect after the write: the device may still be restarting.
constexpr HWA2::Clock::Duration kReconnectRetryWait = std::chrono::seconds(5);
// The action button's title while it is hidden.
const char* const kDisabledTitle = "<disabled>";

// Unchanged is for the updating page, where both buttons are inactive and neither should gain the
// focus mark.
enum class eFocus { Action, Quit, Unchanged };

// The info panel's "background" and the icon label's "icon".
struct tInfoLook {
    const char* background;
    const char* icon;
};
// kInfo and kFailure use the same icon name, so only the background tells them apart.
constexpr tInfoLook kInfo{"info", "error"};
constexpr tInfoLook kSuccess{"ok", "ok"};
constexpr tInfoLook kFailure{"error", "error"};

// What one page shows and enables. A null in an "unchanged" field keeps whatever an earlier page
// set, so the look can depend on the path taken. A new state needs its row at its own position in
// the table.
struct tPage {
    tInfoLook info;
    const char* text;
    const char* actionText; // null: the action button is hidden
    bool quitActive;
    const char* quitText;       // null: unchanged
    const char* installedState; // null: unchanged
    bool hidesDeviceImageOverlay;
    bool updating; // the wheel turns in place of the icon
    eFocus focus;
};

// Indexed by the wizard state.
const tPage kPages[] = {
    {kInfo, "Please connect your %1% and click RESCAN.", "RESCAN", true, nullptr, nullptr, false, false,
     eFocus::Action},
    {kSuccess, "Currently there is no newer firmware for your %1%.", nullptr, true, nullptr, "success", true,
     false, eFocus::Quit},
    {kInfo,
     "A firmware update is available for your %1%. To update the firmware now, close all internet browser "
     "software and click UPDATE. To update the firmware later, click QUIT.",
     "UPDATE", true, nullptr, "fail", true, false, eFocus::Action},
    {kInfo, "Please stand by while your %1% is being updated and do not disconnect it from USB.", nullptr,
     false, nullptr, "neutral", false, true, eFocus::Unchanged},
    {kFailure,
     "Your %1% failed to boot into firmware update mode and could not be properly updated. To boot your %1% "
     "into firmware update mode, please power-cycle it and click RETRY.",
     "RETRY", true, nullptr, "neutral", false, false, eFocus::Action},
    {kSuccess, "The firmware of your %1% was successfully updated.", nullptr, true, "FINISH", "success",
     false, false, eFocus::Quit},
    {kFailure,
     "An error occurred while updating your %1% (error %2%). Please disconnect the %1%, unpower it and quit the "
     "%3%. Then reconnect the %1%, restart %3% and try performing the update again. Alternatively contact the ZQ "
     "Technical Support.",
     nullptr, true, nullptr, nullptr, false, false, eFocus::Quit},
};

} // namespace

void UpdateWizardMainWidget::run(FirmwareUpdaterConfig::ConnectFunction connectInNormalMode,
                                 FirmwareUpdaterConfig::ConnectFunction resetIntoUpdateMode,
                                 FirmwareUpdaterConfig::ConnectFunction connectInUpdateMode,
                                 FirmwareUpdaterConfig::PerformUpdateFunction performUpdate,
                                 FirmwareUpdaterConfig::DeviceInfoFunction getDeviceInfo)
{
    // The callbacks are stored before the first page is shown, because that page already calls
    // m_getDeviceInfo. They are called without a test for empty, so all five must be set.
    m_connectInNormalMode = std::move(connectInNormalMode);
    m_resetIntoUpdateMode = std::move(resetIntoUpdateMode);
    m_connectInUpdateMode = std::move(connectInUpdateMode);
    m_performUpdate = std::move(performUpdate);
    m_getDeviceInfo = std::move(getDeviceInfo);
    showPage(eNoDeviceConnected);
    // Makes the first scan without waiting for a click. If a device is found, the wizard moves
    // straight on to one of the two revision pages.
    onAction();
}

void UpdateWizardMainWidget::onAction()
{
    switch (m_state) {
    case eNoDeviceConnected: {
        if (!m_connectInNormalMode())
            return;
        const tDeviceReading reading = readDevice();
        showDevice(reading);
        m_deviceSerial = reading.info.serialNumber;
        showPage(reading.updateNeeded ? eUpdateAvailable : eNoUpdateAvailable);
        return;
    }
    case eUpdateAvailable:
        if (m_resetIntoUpdateMode())
            enterUpdating();
        else
            showPage(eNoUpdateMode);
        return;
    case eNoUpdateMode:
        // RETRY: the user power-cycled the device, which may come back in either mode.
        if (m_connectInUpdateMode() || (m_connectInNormalMode() && m_resetIntoUpdateMode()))
            enterUpdating();
        return;
    case eUpdating:
        m_updateResult.store(0, std::memory_order_release);
        if (m_performUpdate(m_updateResult))
            setTimer(1);
        else
            showPage(eUpdateFailed);
        return;
    case eNoUpdateAvailable:
    case eUpdateSuccessful:
    case eUpdateFailed:
        return;
    }
}

void UpdateWizardMainWidget::enterUpdating()
{
    // The page comes first because showPage sets m_state, and onAction must see eUpdating to start
    // the worker.
    showPage(eUpdating);
    onAction();
}

void UpdateWizardMainWidget::onQuit()
{
    // Quitting is refused while the update runs, whatever the button's state. An empty m_quit is
    // ignored.
    if (m_state != eUpdating && m_quit)
        m_quit();
}

void UpdateWizardMainWidget::onTimer()
{
    // A tick that arrives after the page has changed is dropped and sets no new timer, so the
    // polling ends.
    if (m_state != eUpdating)
        return;
    // Acquire pairs with the worker's release store, so whatever the worker wrote before
    // publishing is visible here.
    const int32_t result = m_updateResult.load(std::memory_order_acquire);
    if (result == 0) {
        // The wheel is driven from here, so it turns at half the polling rate and stops as soon as
        // an outcome is seen. The timer is set again for each further poll.
        m_progressWheel->onTimer();
        setTimer(1);
    } else if (result < 0) {
        showPage(eUpdateFailed);
    } else {
        verifyUpdate();
    }
}

void UpdateWizardMainWidget::verifyUpdate()
{
    // The main thread blocks for the wait: no events, painting or timers run meanwhile.
    tDeviceReading reading;
    bool back = reconnectUpdatedDevice(reading);
    if (!back) {
        HWA2::Clock::current().sleepFor(kReconnectRetryWait);
        back = reconnectUpdatedDevice(reading);
    }
    if (!back) {
        showPage(eUpdateFailed);
        return;
    }
    showDevice(reading);
    showPage(reading.installed == reading.newest ? eUpdateSuccessful : eUpdateFailed);
}

bool UpdateWizardMainWidget::reconnectUpdatedDevice(tDeviceReading& reading)
{
    if (!m_connectInNormalMode())
        return false;
    reading = readDevice();
    // Another unit on the bus says nothing about the updated one; the pages keep showing that one.
    return reading.info.serialNumber == m_deviceSerial;
}

UpdateWizardMainWidget::tDeviceReading UpdateWizardMainWidget::readDevice()
{
    tDeviceReading reading;
    m_getDeviceInfo(reading.info, reading.installed, reading.newest, reading.updateNeeded);
    return reading;
}

void UpdateWizardMainWidget::showDevice(const tDeviceReading& reading)
{
    m_serialNumberValue->setText(reading.info.serialNumber);
    m_installedRevisionValue->setText(reading.installed);
    m_newestRevisionValue->setText(reading.newest);
}

void UpdateWizardMainWidget::resetFirmwareRevisionsAndSerialNumber()
{
    const tDeviceReading reading = readDevice();
    m_installedRevisionValue->setText("-");
    m_serialNumberValue->setText("-");
    m_newestRevisionValue->setText(reading.newest);
}

// Puts the widgets into the look of the page and then makes it the current state. Callers that go
// on to onAction depend on the state being set when this returns.
void UpdateWizardMainWidget::showPage(eWizardState page)
{
    const tPage& look = kPages[page];
    if (page == eNoDeviceConnected)
        resetFirmwareRevisionsAndSerialNumber();
    const std::string text = pageText(page, look.text);
    setInfoPanel(look.info.background, look.info.icon, text);
    m_actionButton->setText(look.actionText ? look.actionText : kDisabledTitle);
    m_actionButton->setActive(look.actionText != nullptr);
    m_quitButton->setActive(look.quitActive);
    if (look.quitText)
        m_quitButton->setText(look.quitText);
    if (look.installedState)
        m_installedRevisionValue->setAttribute("state", look.installedState);
    // Only ever hides the overlay: once a page has found a device's revision, later pages leave it
    // hidden.
    if (look.hidesDeviceImageOverlay)
        m_deviceImageOverlay->setActive(false);
    m_infoIcon->setActive(!look.updating);
    m_progressWheel->setActive(look.updating);
    // start() also resets the step count, so a second attempt begins the wheel's sequence anew.
    if (look.updating)
        m_progressWheel->start();
    else
        m_progressWheel->stop();
    if (look.focus == eFocus::Action)
        setFocusOnButton(*m_actionButton);
    else if (look.focus == eFocus::Quit)
        setFocusOnButton(*m_quitButton);
    m_state = page;
    // Off unless a test turns the group on: the end-to-end tests follow the pages through it.
    FND::DebugTrace::printLine(kPageTraceGroup, std::to_string(int(page)));
}

std::string UpdateWizardMainWidget::pageText(eWizardState page, const char* pattern) const
{
    // Only this page's pattern uses three arguments, and boost::format by default throws when
    // given more than the pattern uses. With "Oskara T3" and -2 the text reads "updating your
    // Oskara T3 (error -2)".
    if (page == eUpdateFailed)
        return FND::DETAIL::FormatApply<char>::apply(boost::format(pattern), m_deviceName,
                                                     m_updateResult.load(std::memory_order_acquire),
                                                     m_updaterName);
    return FND::DETAIL::BasicFormat<char, std::string>(pattern, m_deviceName);
}

void UpdateWizardMainWidget::setInfoPanel(const char* background, const char* icon, const std::string& text)
{
    m_infoPanel->setAttribute("background", background);
    m_infoIcon->setAttribute("icon", icon);
    m_infoLabel->setText(text);
}

void UpdateWizardMainWidget::setFocusOnButton(const WDG::Widget& button)
{
    // Compared by address, so at most one button is marked. Writing both attributes each time
    // clears the mark from the other button.
    const bool action = &button == m_actionButton.get();
    const bool quit = &button == m_quitButton.get();
    m_actionButton->setAttribute("hasFocus", action ? "true" : "false");
    m_quitButton->setAttribute("hasFocus", quit ? "true" : "false");
}

} // namespace ZQ
