#include "zq/app/PX3UpdaterAppModule.h"

#include "zq/app/FirmwareUpdaterApp.h"
#include "zq/app/FirmwareUpdaterConfig.h"
#include "zq/app/FirmwareUpdaterConfigFactory.h"
#include "zq/app/FirmwareUpdaterSkin.h"
#include "zq/app/PX3UpdaterUpgradeLogic.h"
#include "zq/apx/Lib.h"
#include "zq/fnd/Lib.h"
#include "zq/wdg/Lib.h"

namespace ZQ {

PX3UpdaterAppModule theModule;

namespace {
constexpr FND::FileTypeMacMagic kSignature(('Q' << 24) | ('P' << 16) | ('X' << 8) | '3');
} // namespace

PX3UpdaterAppModule::PX3UpdaterAppModule() = default;

PX3UpdaterAppModule::~PX3UpdaterAppModule()
{
    releaseConfigAndLogic();
}

bool PX3UpdaterAppModule::init()
{
    if (!FND::Lib::init(kSignature, "OSKARA T3 UPDATER") || !APX::Lib::init() || !WDG::Lib::init())
        return false;
    WDG::Lib::setSearchSkinDirectory(true);
    registerFirmwareUpdaterSkin();
    // A logic held from before waits for its worker as it goes.
    m_pUpgradeLogic = std::make_unique<PX3UpdaterUpgradeLogic>();
    m_pConfig = makeFirmwareUpdaterConfig(*m_pUpgradeLogic);
    return attachApplication(new FirmwareUpdaterApp(*m_pConfig));
}

void PX3UpdaterAppModule::deInit(bool /*initResult*/)
{
    // The worker writes its result into the wizard and uses the logic until it ends; it ends at
    // its final wait once the quit question interrupted it.
    if (m_pUpgradeLogic)
        m_pUpgradeLogic->waitForWorker();
    destroyApplication();
    releaseConfigAndLogic();
    WDG::Lib::deInit();
    APX::Lib::deInit();
    FND::Lib::deInit();
}

void PX3UpdaterAppModule::releaseConfigAndLogic()
{
    m_pConfig.reset();
    m_pUpgradeLogic.reset();
}

} // namespace ZQ
