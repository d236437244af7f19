#pragma once
// The updater's configuration: its fixed texts, the version of the running bundle, and the eight
// callbacks bound to the update logic.

#include <memory>

namespace ZQ {

struct FirmwareUpdaterConfig;
class PX3UpdaterUpgradeLogic;

// The logic must outlive the configuration.
std::unique_ptr<FirmwareUpdaterConfig> makeFirmwareUpdaterConfig(PX3UpdaterUpgradeLogic& logic);

} // namespace ZQ
