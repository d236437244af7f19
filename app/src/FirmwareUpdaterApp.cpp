/*
 * Carries the updater from the single-instance check to the quit question, reaching the update
 * logic only through the configuration's callbacks. init builds the wizard, starts it and then
 * puts it into a fixed-size window; when the base start-up or the instance check fails, none of
 * these is made. Control then arrives through onEvent, which offers quit queries and menu commands
 * to two helpers and passes other events to the base class. The configuration is held by pointer,
 * so it must outlive this object.
 */
#include "zq/app/FirmwareUpdaterApp.h"

#include "PaneTimerSuspension.h"
#include "zq/app/FirmwareUpdaterConfig.h"
#include "zq/app/UpdateWizardMainWidget.h"
#include "zq/apx/AppModule.h"
#include "zq/apx/ApplicationInstanceSingleton.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/EventRecords.h"
#include "zq/apx/External.h"
#include "zq/apx/HMenuBar.h"
#include "zq/apx/HPopupMenu.h"
#include "zq/apx/StandaloneWindow.h"
#include "zq/fnd/Message.h"
#include "zq/wdg/StyleSheetManager.h"
#include "zq/wdg/Window.h"

#include <boost/bind/bind.hpp>

namespace ZQ {

namespace {

// The maker's web site, a build setting; the Help menu adds the page paths.
constexpr const char* kMakerHost = ZQ_HELP_HOST;

// Packed with the first character highest, this gives 0x61626F75, well clear of 40000 and 40001,
// so one switch can tell the three commands apart.
constexpr int32_t kCommandAbout = ('a' << 24) | ('b' << 16) | ('o' << 8) | 'u';
constexpr const char* kStyleSheetName = "FirmwareUpdaterStyles.txt";
constexpr const char* kWizardId = "FirmwareUpdaterMainWidget";
constexpr const char* kQuitDuringUpdateQuestion =
    "An update is currently in progress. Interrupting the update process may damage the device.\n"
    "Do you really want to quit ?";

// The view's size.
constexpr int32_t kWindowWidth = 627;
constexpr int32_t kWindowHeight = 335;

using WizardWindow = WDG::Window<APX::StandaloneWindow>;

} // namespace

FirmwareUpdaterApp::FirmwareUpdaterApp(const FirmwareUpdaterConfig& config) : m_pConfig(&config) {}

FirmwareUpdaterApp::~FirmwareUpdaterApp()
{
    m_fnShowAbout.clear();
}

std::string FirmwareUpdaterApp::knowledgeBaseURL()
{
    return std::string(kMakerHost) + "/knowledge/";
}

std::string FirmwareUpdaterApp::makerSiteURL()
{
    return std::string(kMakerHost) + "/";
}

bool FirmwareUpdaterApp::init()
{
    setApplicationTitle(m_pConfig->m_applicationTitle.c_str());
    if (!WDG::App::init())
        return false;
    // Checked before the wizard runs, so a second instance ends here without looking for the
    // device that the first may be updating.
    if (APX::ApplicationInstanceSingleton::hasConflictingInstance(m_pConfig->m_instanceIdentifier,
                                                                  APX::ApplicationInstanceSingleton::eDefault))
        return false;
    WDG::StyleSheetManager::get()->loadDefault(kStyleSheetName);

    installHelpMenu();

    const FirmwareUpdaterConfig& c = *m_pConfig;
    auto wizard = std::make_shared<UpdateWizardMainWidget>(
        c.m_deviceName, c.m_productCode, c.m_secondProductCode, c.m_updaterName, c.m_applicationTitle,
        c.m_yearNotice, c.m_version, c.m_contributors[0], c.m_contributors[1], c.m_contributors[2],
        c.m_contributors[3], c.m_contributors[4]);
    // The bind stores a copy of the shared pointer, so the wizard lives at least until the
    // destructor clears m_fnShowAbout. m_wizard is weak and adds no owner.
    m_fnShowAbout = boost::bind(&UpdateWizardMainWidget::showAbout, wizard);
    wizard->setQuitFunction([this] { postQuit(); });
    // Looks for the device right here, before the window exists, so the window opens on a page
    // that already reflects the result.
    wizard->run(c.m_connectInNormalMode, c.m_resetIntoUpdateMode, c.m_connectInUpdateMode, c.m_performUpdate,
                c.m_getDeviceInfo);

    auto* window = new WizardWindow;
    window->setAutoDelete(true);
    window->setRoot(wizard, kWizardId);
    APX::WindowBase::CreateData create;
    create.setTitle(c.m_windowTitle.c_str());
    create.m_rect = FND::Rect(0, 0, kWindowWidth, kWindowHeight);
    // The flag eFlag4 has no effect on this platform.
    create.m_nFlags |= APX::WindowBase::CreateData::eSizeGiven | APX::WindowBase::CreateData::eFlag4;
    create.m_nStyle |= APX::WindowBase::CreateData::eFixedSize;
    window->create(create);
    window->setWindowIcon(APX::AppModule::getCurrentModule(), 1);
    window->show(true);
    m_wizard = wizard;
    return true;
}

void FirmwareUpdaterApp::installHelpMenu()
{
    APX::HMenuBar menuBar;
    menuBar.create();
    APX::HPopupMenu helpMenu;
    helpMenu.create();
    helpMenu.insertCommandAt(-1, "Visit the Knowledge Base", kCommandKnowledgeBase, 0, 0);
    helpMenu.insertCommandAt(-1, "Visit Trellan on the web", kCommandMakerSite, 0, 0);
    menuBar.insertSubMenuAt(-1, "&Help", helpMenu);
    setMenu(menuBar);
}

void FirmwareUpdaterApp::deInit(bool initResult)
{
    WDG::App::deInit(initResult);
}

bool FirmwareUpdaterApp::onEvent(unsigned code, APX::EventData* data)
{
    if (code == APX::eEventQuitQuery)
        return answerQuitQuery(data);
    if (code == APX::eEventCommand && data && answerCommand(static_cast<APX::CommandEventData*>(data)->command))
        return true;
    return WDG::App::onEvent(code, data);
}

// m_isUpdateRunning can block for up to 500 ms while it tries to join the worker; an update that
// ends within that time raises no question. After asking, the result is true for either answer, so
// the base class does not see the query.
bool FirmwareUpdaterApp::answerQuitQuery(APX::EventData* data)
{
    if (!m_pConfig->m_isUpdateRunning())
        return WDG::App::onEvent(APX::eEventQuitQuery, data);
    // Declared outside the block so that the timer suspension ends before the answer is acted on.
    FND::Message::eButton answer;
    {
        // The box runs a main loop of its own; the wizard must not poll, change page or sleep
        // under the question.
        const auto wizard = m_wizard.lock();
        PaneTimerSuspension suspension(wizard ? wizard->getPane() : nullptr);
        answer = FND::Message::show(kQuitDuringUpdateQuestion, FND::Message::eTypeYesNo, FND::Message::eButtonNo,
                                    FND::Message::eIconInformation, nullptr);
    }
    // Yes leaves allow as the sender set it. The close request gives the worker another 500 ms and
    // then interrupts it, which takes effect only at its final wait, so a download under way still
    // runs to its end.
    if (answer == FND::Message::eButtonYes)
        m_pConfig->m_applicationCloseRequest();
    else if (data)
        static_cast<APX::QueryEventData*>(data)->allow = false;
    return true;
}

bool FirmwareUpdaterApp::answerCommand(int32_t command)
{
    switch (command) {
    case kCommandKnowledgeBase:
        APX::External::openURL(knowledgeBaseURL().c_str());
        return true;
    case kCommandMakerSite:
        APX::External::openURL(makerSiteURL().c_str());
        return true;
    case kCommandAbout:
        m_fnShowAbout();
        return true;
    default:
        return false;
    }
}

} // namespace ZQ
