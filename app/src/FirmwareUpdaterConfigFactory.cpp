/*
 * Builds the one object that joins the user interface to the update logic: literal texts, a
 * version looked up at run time, and member functions bound to the logic passed in.
 */
#include "zq/app/FirmwareUpdaterConfigFactory.h"

#include "zq/app/FirmwareUpdaterConfig.h"
#include "zq/app/PX3UpdaterUpgradeLogic.h"
#include "zq/apx/AppModule.h"

#include <boost/bind/bind.hpp>

namespace ZQ {

namespace {

// Only its being non-empty matters: the running copies are told apart by the bundle identifier.
constexpr const char* kInstanceGUID = "6F1C2B9E-4A7D-4E21-9C35-0B8D7A61E4F2";

// The bundle's version; a bundle without one keeps the built-in text.
std::string versionText()
{
    // Used only when the lookup returns true; otherwise the result is "1.5.0 (R219)", whatever the
    // lookup left in here.
    std::string version;
    return APX::AppModule::getVersionInfo(version) ? version : "1.5.0 (R219)";
}

} // namespace

std::unique_ptr<FirmwareUpdaterConfig> makeFirmwareUpdaterConfig(PX3UpdaterUpgradeLogic& logic)
{
    using boost::placeholders::_1;
    using boost::placeholders::_2;
    using boost::placeholders::_3;
    using boost::placeholders::_4;
    using Logic = PX3UpdaterUpgradeLogic;
    // Each bind stores the plain address of the logic and owns nothing. The placeholders pass
    // their arguments on by reference, so the worker's result and the four values of getDeviceInfo
    // are written straight into the caller's variables.
    return std::make_unique<FirmwareUpdaterConfig>(
        "Oskara T3", "PX3", "PX3", "Oskara T3 Updater", "OSKARA T3 UPDATER",
        "\xC2\xA9 2009-2026 Trellan", versionText(),
        "Firmware: Ines Vogel, Marek Dobrowolski, Chen Liang",
        "Application: Tomas Lindqvist, Aiko Murata",
        "Design: Lucia Ferreira, Jonas Keller, Priya Raman",
        "Testing: Olumide Adeyemi, Hanna Sorensen", "",
        std::string("PX3Updater-") + kInstanceGUID,
        boost::bind(&Logic::connectInNormalMode, &logic), boost::bind(&Logic::resetIntoUpdateMode, &logic),
        boost::bind(&Logic::connectInUpdateMode, &logic), boost::bind(&Logic::performUpdate, &logic, _1),
        boost::bind(&Logic::getDeviceInfo, &logic, _1, _2, _3, _4), boost::bind(&Logic::isUpdateRunning, &logic),
        boost::bind(&Logic::createDebugWindow, &logic, _1), boost::bind(&Logic::applicationCloseRequest, &logic));
}


} // namespace ZQ
