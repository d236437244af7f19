/*
 * Fills static fields that describe the host: processor topology and features, system version,
 * language, locale and machine name. init collects them from SystemInfo2, IA32 and the platform
 * half; before it runs they hold only their defaults. Nothing here locks, so init has to finish
 * before other threads read the fields.
 */
#include "zq/fnd/SystemInfo.h"

#include "SystemInfoOSImpl.h"
#include "zq/fnd/IA32.h"

namespace ZQ::FND {

SystemInfo::eOSType SystemInfo::s_eOSType = SystemInfo::eOSTypeThisPlatform;
uint32_t SystemInfo::s_uMajorVersion = 0;
uint32_t SystemInfo::s_uMinorVersion = 0;
uint32_t SystemInfo::s_uMicroVersion = 0;
SystemInfo::eLanguage SystemInfo::s_eOSLanguage = SystemInfo::eLanguageOther;
SystemInfo::eLanguage SystemInfo::s_eOSLocale = SystemInfo::eLanguageOther;
std::string SystemInfo::s_strComputerName;
uint32_t SystemInfo::s_uNumberOfProcessingUnits = 0;
uint32_t SystemInfo::s_uNumberOfCores = 0;
uint32_t SystemInfo::s_uNumberOfPackages = 0;
uint32_t SystemInfo::s_uNumberOfCoresPerPackage = 0;
uint32_t SystemInfo::s_uNumberOfUnitsPerCore = 0;
uint32_t SystemInfo::s_uProcessorVendor = 0;
uint32_t SystemInfo::s_uProcessorType = 0;
uint32_t SystemInfo::s_uProcessorFamilyCode = 0;
uint32_t SystemInfo::s_uProcessorModelNumber = 0;
uint32_t SystemInfo::s_uProcessorRevision = 0;
std::string SystemInfo::s_strProcessorName;
uint32_t SystemInfo::s_eSIMDSupport = 0;
uint32_t SystemInfo::s_eProcessorFeatures = 0;

// Compares just the first two characters, and by exact case: "de" and "de_DE" both give German,
// while "DE" gives eLanguageOther. The checks on the first two characters stop the reads at the
// terminator of a short text.
SystemInfo::eLanguage SystemInfo::convertMacLocaleToSystemLanguage(const char* identifier)
{
    if (identifier == nullptr || identifier[0] == '\0' || identifier[1] == '\0')
        return eLanguageOther;
    static const struct {
        char first, second;
        eLanguage language;
    } languages[] = {{'e', 'n', eLanguageEnglish}, {'f', 'r', eLanguageFrench},
                     {'d', 'e', eLanguageGerman},  {'j', 'a', eLanguageJapanese},
                     {'e', 's', eLanguageSpanish}, {'i', 't', eLanguageItalian}};
    for (const auto& l : languages)
        if (identifier[0] == l.first && identifier[1] == l.second)
            return l.language;
    return eLanguageOther;
}

bool SystemInfo::init()
{
    s_uProcessorRevision = 0;
    s_eSIMDSupport = 0;
    const uint32_t hostUnits = DETAIL::SystemInfoOSImpl::hostLogicalProcessors();

    if (!SystemInfo2::s_calledRetrieveCPUInfo)
        SystemInfo2::retrieveCPUInfo();
    // Demands 1 <= packages <= cores <= logical units, which also keeps the divisors in the branch
    // below from being zero.
    const bool sound = SystemInfo2::s_numProcessorPacks >= 1 &&
                       SystemInfo2::s_numPhysicalCores >= SystemInfo2::s_numProcessorPacks &&
                       SystemInfo2::s_numLogicalCores >= SystemInfo2::s_numPhysicalCores;
    // Without a readable topology the host knows only its logical count.
    s_uNumberOfProcessingUnits = sound ? SystemInfo2::s_numLogicalCores : hostUnits;
    s_uNumberOfCores = sound ? SystemInfo2::s_numPhysicalCores : hostUnits;

    // Has to come before the branch below. With a sound topology the branch replaces the
    // per-package and per-core counts and the name; without one it starts from the per-package
    // count obtained here.
    IA32::getCPUCaps(s_eSIMDSupport, s_eProcessorFeatures, s_uNumberOfCoresPerPackage,
                     s_uNumberOfUnitsPerCore, s_uProcessorVendor, s_uProcessorType, s_uProcessorFamilyCode,
                     s_uProcessorModelNumber, s_uProcessorRevision, s_strProcessorName);

    if (sound) {
        s_uNumberOfPackages = SystemInfo2::s_numProcessorPacks;
        s_uNumberOfCoresPerPackage = s_uNumberOfCores / s_uNumberOfPackages;
        s_uNumberOfUnitsPerCore = s_uNumberOfProcessingUnits / s_uNumberOfCores;
        s_strProcessorName = SystemInfo2::s_processorName;
    } else {
        // The processor's own count is an id-space width (a power of two on AMD), which can exceed
        // the cores this host has: then the host is taken as one package of all its cores.
        if (s_uNumberOfCoresPerPackage == 0 || s_uNumberOfCoresPerPackage > s_uNumberOfCores)
            s_uNumberOfCoresPerPackage = s_uNumberOfCores;
        // With 8 host cores, a reported 4 per package gives 2 packages; a reported 16 has been cut
        // to 8 above and gives 1.
        s_uNumberOfPackages = s_uNumberOfCores / s_uNumberOfCoresPerPackage;
    }

    s_eOSType = eOSTypeThisPlatform;
    if (zq::commons::isNull(SystemInfo2::s_osVersion))
        SystemInfo2::retrieveOSInfo();
    s_uMajorVersion = SystemInfo2::s_osVersion.components[0];
    s_uMinorVersion = SystemInfo2::s_osVersion.components[1];
    s_uMicroVersion = SystemInfo2::s_osVersion.components[2];

    // Reset first, so that a repeated init does not keep an old language when no preferred one is
    // found.
    s_eOSLanguage = eLanguageOther;
    const std::string language = DETAIL::SystemInfoOSImpl::firstPreferredLanguage();
    if (!language.empty())
        s_eOSLanguage = convertMacLocaleToSystemLanguage(language.c_str());
    // The temporary string lives until the end of the statement, so its c_str() stays valid during
    // the call.
    s_eOSLocale =
        convertMacLocaleToSystemLanguage(DETAIL::SystemInfoOSImpl::currentLocaleIdentifier().c_str());

    s_strComputerName = DETAIL::SystemInfoOSImpl::machineName();
    return true;
}

// Clears nothing: the fields keep their last values afterwards.
bool SystemInfo::deInit()
{
    return true;
}

} // namespace ZQ::FND
