#pragma once
// The updater's application module: starts the libraries, creates the update logic and the
// configuration bound to it, and attaches the updater application; shuts them down in reverse.

#include "zq/apx/AppModule.h"

#include <memory>

namespace ZQ {

class PX3UpdaterUpgradeLogic;
struct FirmwareUpdaterConfig;

class PX3UpdaterAppModule : public APX::AppModule {
public:
    PX3UpdaterAppModule();
    ~PX3UpdaterAppModule() override;
    PX3UpdaterAppModule(const PX3UpdaterAppModule&) = delete;
    PX3UpdaterAppModule& operator=(const PX3UpdaterAppModule&) = delete;

    bool init() override;
    // Waits for a running update worker before it frees anything the worker uses.
    void deInit(bool initResult) override;

    PX3UpdaterUpgradeLogic* getUpgradeLogic() const { return m_pUpgradeLogic.get(); }
    FirmwareUpdaterConfig* getConfig() const { return m_pConfig.get(); }

private:
    void releaseConfigAndLogic();

    std::unique_ptr<PX3UpdaterUpgradeLogic> m_pUpgradeLogic;
    std::unique_ptr<FirmwareUpdaterConfig> m_pConfig;
};

extern PX3UpdaterAppModule theModule;

} // namespace ZQ
