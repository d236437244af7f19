// The configuration the module builds: the product's texts, the version without a bundle, and
// every callback bound to the update logic.

#include "zq/app/FirmwareUpdaterConfig.h"
#include "zq/app/FirmwareUpdaterConfigFactory.h"
#include "zq/app/PX3UpdaterUpgradeLogic.h"

#include <gtest/gtest.h>

#include <cctype>

namespace ZQ {
namespace {

TEST(FirmwareUpdaterConfigFactoryTest, CarriesTheProductTextsAndBindsEveryCallback)
{
    PX3UpdaterUpgradeLogic logic;
    const auto config = makeFirmwareUpdaterConfig(logic);
    EXPECT_EQ(config->m_deviceName, "Oskara T3");
    EXPECT_EQ(config->m_productCode, "PX3");
    EXPECT_EQ(config->m_secondProductCode, "PX3");
    EXPECT_EQ(config->m_updaterName, "Oskara T3 Updater");
    EXPECT_EQ(config->m_applicationTitle, "OSKARA T3 UPDATER");
    EXPECT_EQ(config->m_windowTitle, config->m_updaterName);
    // The test program runs from no bundle, so the built-in version stays.
    EXPECT_EQ(config->m_version, "1.5.0 (R219)");
    EXPECT_TRUE(config->m_contributors[4].empty());
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(config->m_contributors[i].find(','), std::string::npos) << i;
    // "PX3Updater-" and a GUID: upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12.
    const std::string& id = config->m_instanceIdentifier;
    ASSERT_EQ(id.size(), 11u + 36u) << id;
    EXPECT_EQ(id.substr(0, 11), "PX3Updater-");
    for (size_t i = 11; i < id.size(); ++i) {
        const size_t at = i - 11;
        if (at == 8 || at == 13 || at == 18 || at == 23)
            EXPECT_EQ(id[i], '-') << id;
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(id[i])) && !std::islower(static_cast<unsigned char>(id[i])))
                << id;
    }

    EXPECT_FALSE(config->m_isUpdateRunning());
    config->m_applicationCloseRequest();
    EXPECT_TRUE(config->m_connectInNormalMode && config->m_resetIntoUpdateMode && config->m_connectInUpdateMode &&
                config->m_performUpdate && config->m_getDeviceInfo && config->m_createDebugWindow);
}

} // namespace
} // namespace ZQ
