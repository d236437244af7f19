#pragma once
// The wizard as the program builds it (its configuration's texts, the skin it ships), painted
// headless on the page that a run against the emulated device shows: what the real window must
// match pixel for pixel, and where its buttons are.

#include "support/FakeUpdateCallbacks.h"

#include "zq/app/FirmwareUpdaterConfig.h"
#include "zq/app/FirmwareUpdaterConfigFactory.h"
#include "zq/app/FirmwareUpdaterSkin.h"
#include "zq/app/PX3UpdaterUpgradeLogic.h"
#include "zq/testing/HeadlessWizardPane.h"
#include "zq/wdg/Lib.h"
#include "zq/wdg/StyleSheetManager.h"

#include <memory>
#include <string>

namespace ZQ::TEST {

class WizardReference {
public:
    using State = UpdateWizardMainWidget::eWizardState;

    // What the emulated device reports by default.
    static constexpr const char* kSerial = "T3A0012345";

    WizardReference()
    {
        WDG::Lib::init();
        registerFirmwareUpdaterSkin();
        WDG::StyleSheetManager::get()->loadDefault("FirmwareUpdaterStyles.txt");
        m_config = makeFirmwareUpdaterConfig(m_logic);
        // The version of the bundle's Info.plist, which the program shows.
        m_config->m_version = ZQ_UPDATER_VERSION;
    }
    ~WizardReference()
    {
        m_pane.reset();
        m_wizard.reset();
        WDG::Lib::deInit();
    }
    WizardReference(const WizardReference&) = delete;
    WizardReference& operator=(const WizardReference&) = delete;

    // A fresh wizard walked to `page` the way the emulated device takes the program there;
    // `result` is the worker's outcome on the failure page.
    void showPage(State page, int32_t result = -2)
    {
        m_pane.reset();
        const FirmwareUpdaterConfig& c = *m_config;
        m_wizard = std::make_shared<UpdateWizardMainWidget>(
            c.m_deviceName, c.m_productCode, c.m_secondProductCode, c.m_updaterName, c.m_applicationTitle,
            c.m_yearNotice, c.m_version, c.m_contributors[0], c.m_contributors[1], c.m_contributors[2],
            c.m_contributors[3], c.m_contributors[4]);
        m_fake = {};
        m_fake.serials = {kSerial};
        m_fake.connectNormal = {page != State::eNoDeviceConnected};
        m_fake.installed = {page == State::eNoUpdateAvailable ? "1.4.5" : "1.4.4"};
        m_fake.bind(*m_wizard);
        m_pane = std::make_unique<Testing::HeadlessWizardPane>(m_wizard);
        if (page >= State::eUpdating)
            m_wizard->onAction();
        if (page == State::eUpdateSuccessful || page == State::eUpdateFailed) {
            m_fake.installed = {"1.4.5"};
            m_fake.finishWorker(page == State::eUpdateSuccessful ? 1 : result);
            m_pane->tick();
        }
        m_pane->paintAll();
    }
    void showAbout()
    {
        m_wizard->showAbout();
        m_pane->paintAll();
    }

    Testing::HeadlessWizardPane& pane() { return *m_pane; }
    State state() const { return m_wizard->getState(); }
    // The widget's rectangle in the view.
    FND::Rect rectOf(const char* id) const
    {
        const WDG::Widget* w = m_pane->find(id);
        if (!w)
            return {};
        return FND::Rect(w->getAbsolutePos().x, w->getAbsolutePos().y, w->getAbsolutePos().x + w->getSize().x,
                         w->getAbsolutePos().y + w->getSize().y);
    }
    FND::Point centreOf(const char* id) const
    {
        const FND::Rect r = rectOf(id);
        return FND::Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

private:
    PX3UpdaterUpgradeLogic m_logic;
    std::unique_ptr<FirmwareUpdaterConfig> m_config;
    FakeUpdateCallbacks m_fake;
    std::shared_ptr<UpdateWizardMainWidget> m_wizard;
    std::unique_ptr<Testing::HeadlessWizardPane> m_pane;
};

} // namespace ZQ::TEST
