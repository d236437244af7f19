/*
 * Runs the life of an application module. The first module constructed becomes the current one;
 * AppModuleStartup finds it through getCurrentModule, creates it, and later hands its stored init
 * result back to deInit. A module owns the application attached to it and deletes it in
 * destroyApplication.
 */
#include "zq/apx/AppModule.h"

#include "zq/apx/IApplication.h"
#include "zq/apx/ResourceFacade.h"
#include "zq/fnd/Bundle.h"
#include "zq/fnd/FileName.h"
#include "zq/fnd/Lib.h"
#include "zq/fnd/Registry.h"
#include "zq/fnd/TLS.h"

#include <vector>

namespace ZQ::APX {

AppModule* AppModule::s_pCurrentModule = nullptr;

namespace {
const char* const kUnknownVersion = "?.??.???";
}

AppModule::AppModule()
{
    if (!s_pCurrentModule)
        s_pCurrentModule = this;
}

AppModule::~AppModule()
{
    // The application goes first, while getCurrentModule still finds this module.
    destroyApplication();
    // Nobody may reach a module that is gone.
    if (s_pCurrentModule == this)
        s_pCurrentModule = nullptr;
}

AppModule* AppModule::getCurrentModule()
{
    return s_pCurrentModule;
}

std::string AppModule::getLocale(bool useRegistry)
{
    return useRegistry ? getLocaleInRegistry() : std::string();
}

bool AppModule::create()
{
    // The order matters: the registry result decides where getLocale looks, and the locale and
    // FND::TLS are set up before init runs.
    const bool useRegistry = initRegistry();
    if (FND::getCurrentDSOHandle()) {
        const std::string locale = getLocale(useRegistry);
        FND::Lib::initLocale(locale.c_str());
    } else {
        FND::Lib::initLocale(nullptr);
    }
    FND::TLS::init();
    m_bInitResult = init();
    return m_bInitResult;
}

bool AppModule::attachApplication(IApplication* application)
{
    if (m_pApplication)
        return false;
    m_pApplication = application;
    // The owner is set before init, so the application can already reach its module there.
    application->setModuleOwner(this);
    if (application->init())
        return true;
    application->deInit(false);
    return false;
}

void AppModule::destroyApplication()
{
    if (!m_pApplication)
        return;
    // The member is cleared before the delete, so the module no longer holds the pointer while the
    // destructor runs.
    IApplication* application = m_pApplication;
    application->deInit(m_bInitResult);
    application->setModuleOwner(nullptr);
    m_pApplication = nullptr;
    delete application;
}

std::string AppModule::getLocaleInRegistry()
{
    std::vector<std::string> languages;
    if (!FND::Registry::get("AppleLanguages", languages, FND::Registry::eFirstValue) || languages.empty())
        return {};
    return languages.front();
}

bool AppModule::getVersionInfo(std::string& text)
{
    const FND::Bundle* bundle = FND::getCurrentDSOHandle();
    std::string version;
    // The short version string is preferred; the bundle version is read only when that one is
    // missing.
    if (!bundle || !(bundle->getInfoString("CFBundleShortVersionString", version) ||
                     bundle->getInfoString("CFBundleVersion", version))) {
        text += kUnknownVersion;
        return false;
    }
    // Keeps the text before the first comma: "1.2.3, beta" gives "1.2.3". With no comma, find
    // returns npos and the whole string stays.
    text = version.substr(0, version.find(','));
    return true;
}

namespace DETAIL {

bool AppModuleStartup::init()
{
    AppModule* module = AppModule::getCurrentModule();
    return module && module->create();
}

void AppModuleStartup::deInit()
{
    if (AppModule* module = AppModule::getCurrentModule())
        module->deInit(module->getInitResult());
    // Runs even when there is no current module.
    ResourceFacade::clearResourceMap();
}

} // namespace DETAIL

int CLI::s_argc = 0;
char** CLI::s_argv = nullptr;
std::string CLI::s_strOpenFileName;

void CLI::setCommandLineArguments(int argc, char** argv)
{
    s_argc = argc;
    s_argv = argv;
}

void CLI::setCommandLineFile(const FND::FileName& file)
{
    s_strOpenFileName = file.getFull();
}

int& AppTarget::instance()
{
    // Returned by reference, so a caller can set the value as well as read it.
    static int s_kind = 0;
    return s_kind;
}

} // namespace ZQ::APX
