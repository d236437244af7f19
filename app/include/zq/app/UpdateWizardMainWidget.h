#pragma once
// The updater's whole user interface: one widget tree whose look comes from the stylesheet, and
// the state machine that walks the user page by page from an absent device to an updated one
// through the update callbacks. It knows nothing of USB.

#include "zq/app/FirmwareUpdaterConfig.h"
#include "zq/hwa2/USBDeviceInfo.h"
#include "zq/wdg/Bar.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ZQ {

namespace WDG {
class Button;
class Label;
class MultilineLabel;
} // namespace WDG

class SpinningProgressWheel;

class UpdateWizardMainWidget : public WDG::Bar {
public:
    enum eWizardState : int32_t {
        eNoDeviceConnected = 0,
        eNoUpdateAvailable = 1,
        eUpdateAvailable = 2,
        eUpdating = 3,
        eNoUpdateMode = 4,
        eUpdateSuccessful = 5,
        eUpdateFailed = 6,
    };

    // The trace group of the line "WizardPage: <state>" written when a page is shown.
    static constexpr const char* kPageTraceGroup = "-WizardPage";

    UpdateWizardMainWidget(const std::string& deviceName, std::string productCode, std::string secondProductCode,
                           std::string updaterName, std::string title, std::string yearNotice, std::string version,
                           std::string contributor1, std::string contributor2, std::string contributor3,
                           std::string contributor4, std::string contributor5);
    ~UpdateWizardMainWidget() override;

    // Stores the callbacks, shows the first page and looks for the device at once.
    void run(FirmwareUpdaterConfig::ConnectFunction connectInNormalMode,
             FirmwareUpdaterConfig::ConnectFunction resetIntoUpdateMode,
             FirmwareUpdaterConfig::ConnectFunction connectInUpdateMode,
             FirmwareUpdaterConfig::PerformUpdateFunction performUpdate,
             FirmwareUpdaterConfig::DeviceInfoFunction getDeviceInfo);
    // What the quit button asks the application to do; until it is set the button quits nothing.
    void setQuitFunction(std::function<void()> quit) { m_quit = std::move(quit); }

    void onAction();
    void onQuit();
    // Polls the worker's result once per tick while the update runs.
    void onTimer() override;
    void showAbout();
    void hideAbout();
    void addContributorLine(WDG::Bar& bar, const std::string& text);
    // Centres the info text in the info panel once it has a height.
    void onChildsAligned() override;

    eWizardState getState() const { return m_state; }
    int32_t getUpdateResult() const { return m_updateResult.load(std::memory_order_acquire); }

private:
    void createTitle();
    void createBody();
    void createFirmwarePanel(WDG::Bar& body);
    void createInfoPanel(WDG::Bar& body);
    void createButtonPanel(WDG::Bar& body);
    void createAboutOverlay();

    // Shows the page of that state (info panel, buttons, revision state, icon, wheel, focus) and
    // enters the state.
    void showPage(eWizardState page);
    void resetFirmwareRevisionsAndSerialNumber();
    // What getDeviceInfo reports about the connected device.
    struct tDeviceReading {
        HWA2::USBDeviceInfo info;
        std::string installed;
        std::string newest;
        bool updateNeeded = false;
    };
    tDeviceReading readDevice();
    // Shows the reading's serial and revisions.
    void showDevice(const tDeviceReading& reading);
    void enterUpdating();
    void verifyUpdate();
    // True when the device the pages are about is connected again in normal mode; reading then holds
    // what it reports.
    bool reconnectUpdatedDevice(tDeviceReading& reading);
    std::string pageText(eWizardState page, const char* pattern) const;
    void setInfoPanel(const char* background, const char* icon, const std::string& text);
    void setFocusOnButton(const WDG::Widget& button);

    // Texts.
    std::string m_deviceName;
    std::string m_productCode;
    std::string m_secondProductCode;
    std::string m_updaterName;
    std::string m_title;
    std::string m_yearNotice;
    std::string m_version;
    FirmwareUpdaterConfig::Contributors m_contributors;

    // Widgets that pages and the About box change.
    std::shared_ptr<WDG::Bar> m_titleBar;
    std::shared_ptr<WDG::Button> m_aboutButton;
    std::shared_ptr<WDG::Bar> m_bodyBar;
    std::shared_ptr<WDG::Bar> m_firmwarePanel;
    std::shared_ptr<WDG::Bar> m_deviceImagePanel;
    std::shared_ptr<WDG::Label> m_deviceImageOverlay;
    std::shared_ptr<WDG::Label> m_newestRevisionValue;
    std::shared_ptr<WDG::Label> m_installedRevisionValue;
    std::shared_ptr<WDG::Label> m_serialNumberValue;
    std::shared_ptr<WDG::Bar> m_infoPanel;
    std::shared_ptr<WDG::Label> m_infoIcon;
    std::shared_ptr<WDG::MultilineLabel> m_infoLabel;
    std::shared_ptr<WDG::Bar> m_buttonPanel;
    std::shared_ptr<WDG::Button> m_actionButton;
    std::shared_ptr<WDG::Button> m_quitButton;
    std::shared_ptr<WDG::Button> m_aboutOverlay;
    std::shared_ptr<WDG::Bar> m_aboutPanel;
    std::shared_ptr<WDG::Label> m_aboutTitle;
    std::shared_ptr<WDG::Bar> m_aboutInfos;
    std::shared_ptr<WDG::Label> m_aboutVersion;
    std::shared_ptr<WDG::Label> m_aboutCopyright;
    std::shared_ptr<WDG::Label> m_aboutFirmwareRevision;
    std::shared_ptr<SpinningProgressWheel> m_progressWheel;

    // Flow.
    FirmwareUpdaterConfig::ConnectFunction m_connectInNormalMode;
    FirmwareUpdaterConfig::ConnectFunction m_resetIntoUpdateMode;
    FirmwareUpdaterConfig::ConnectFunction m_connectInUpdateMode;
    FirmwareUpdaterConfig::PerformUpdateFunction m_performUpdate;
    FirmwareUpdaterConfig::DeviceInfoFunction m_getDeviceInfo;
    std::function<void()> m_quit;
    eWizardState m_state = eNoDeviceConnected;
    // The serial number of the device found on the first page: the one that is updated and checked.
    std::string m_deviceSerial;
    // Written once by the update worker at its end, read here once per tick.
    std::atomic<int32_t> m_updateResult{0};
};

} // namespace ZQ
