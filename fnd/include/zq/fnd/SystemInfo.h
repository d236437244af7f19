#pragma once
// What the library knows about the machine it runs on, gathered once at start-up.

#include "zq/fnd/VersionNumber.h"

#include <cstdint>
#include <string>

namespace ZQ::FND {

class SystemInfo {
public:
    enum eOSType : uint32_t { eOSTypeThisPlatform = 4 };
    // Language codes of the user's language and locale.
    enum eLanguage : uint32_t {
        eLanguageEnglish = 0,
        eLanguageFrench = 1,
        eLanguageGerman = 2,
        eLanguageJapanese = 3,
        eLanguageSpanish = 4,
        eLanguageOther = 5,
        eLanguageItalian = 6,
    };

    static bool init();
    static bool deInit();

    // The language of a locale or language identifier, by its first two characters.
    static eLanguage convertMacLocaleToSystemLanguage(const char* identifier);

    static eOSType s_eOSType;
    static uint32_t s_uMajorVersion;
    static uint32_t s_uMinorVersion;
    static uint32_t s_uMicroVersion;
    static eLanguage s_eOSLanguage;
    static eLanguage s_eOSLocale;
    static std::string s_strComputerName;
    static uint32_t s_uNumberOfProcessingUnits;
    static uint32_t s_uNumberOfCores;
    static uint32_t s_uNumberOfPackages;
    static uint32_t s_uNumberOfCoresPerPackage;
    static uint32_t s_uNumberOfUnitsPerCore;
    static uint32_t s_uProcessorVendor;
    static uint32_t s_uProcessorType;
    static uint32_t s_uProcessorFamilyCode;
    static uint32_t s_uProcessorModelNumber;
    static uint32_t s_uProcessorRevision;
    static std::string s_strProcessorName;
    static uint32_t s_eSIMDSupport;
    static uint32_t s_eProcessorFeatures;
};

// The platform's own counters and texts, read on demand.
class SystemInfo2 {
public:
    static void retrieveCPUInfo();
    static void retrieveOSInfo();

    // The folder under which /proc and /sys are read ("/" normally; a fixture tree in tests).
    static void setFileSystemRoot(const std::string& root);
    static const std::string& getFileSystemRoot();

    static bool s_calledRetrieveCPUInfo;
    static uint32_t s_numPhysicalCores;
    static uint32_t s_numLogicalCores;
    static uint32_t s_numProcessorPacks;
    static std::string s_processorName;
    static uint32_t s_processorSpeed; // MHz
    static zq::commons::VersionNumber s_osVersion;
    static uint32_t s_osTargetISA; // 2 for x86_64
};

} // namespace ZQ::FND
