// Processor topology from sysfs and /proc/cpuinfo, clock from cpufreq, version from uname.
// Everything is read below a configurable root so tests can describe any machine.
#include "Linux/FileSystemRoot.h"
#include "zq/fnd/SystemInfo.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <utility>

namespace ZQ::FND {

// Set at the start of retrieveCPUInfo, so it records the attempt and not that anything could be
// read.
bool SystemInfo2::s_calledRetrieveCPUInfo = false;
uint32_t SystemInfo2::s_numPhysicalCores = 0;
uint32_t SystemInfo2::s_numLogicalCores = 0;
uint32_t SystemInfo2::s_numProcessorPacks = 0;
std::string SystemInfo2::s_processorName;
// In MHz; stays 0 when cpufreq gives no maximum for cpu0.
uint32_t SystemInfo2::s_processorSpeed = 0;
zq::commons::VersionNumber SystemInfo2::s_osVersion;
// 2 for an x86_64 machine, 0 for anything else, including a failed uname.
uint32_t SystemInfo2::s_osTargetISA = 0;

namespace {

DETAIL::FileSystemRoot& fileSystemRoot()
{
    // Built on first use, so a caller that runs during static initialisation still finds a
    // constructed root.
    static DETAIL::FileSystemRoot root;
    return root;
}

std::string underRoot(const std::string& absolutePath)
{
    return fileSystemRoot().under(absolutePath);
}

// Leaves value untouched on failure. The local v is needed because a failed extraction may store 0
// in its target.
bool readNumber(const std::string& path, unsigned long long& value)
{
    std::ifstream in(underRoot(path));
    unsigned long long v = 0;
    if (!(in >> v))
        return false;
    value = v;
    return true;
}

// Names of the cpuN folders (N decimal).
std::set<std::string> cpuFolders()
{
    std::set<std::string> names;
    DIR* dir = opendir(underRoot("/sys/devices/system/cpu").c_str());
    if (dir == nullptr)
        return names;
    while (dirent* entry = readdir(dir)) {
        const char* n = entry->d_name;
        // The digit test on the fourth character turns away neighbours such as "cpufreq" and
        // "cpuidle". Each test runs only if the one before it passed, so a short name is not read
        // past its terminator.
        if (n[0] == 'c' && n[1] == 'p' && n[2] == 'u' && std::isdigit(static_cast<unsigned char>(n[3]))) {
            bool digits = true;
            for (const char* p = n + 3; *p; ++p)
                digits = digits && std::isdigit(static_cast<unsigned char>(*p));
            if (digits)
                names.insert(n);
        }
    }
    closedir(dir);
    return names;
}

std::string trimLeft(const std::string& text)
{
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    return text.substr(start);
}

// The value of the first "key : value" line of /proc/cpuinfo with this key.
std::string cpuinfoField(const std::string& key)
{
    std::ifstream in(underRoot("/proc/cpuinfo"));
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // The key is padded with blanks or tabs before the colon. They are cut off so that the
        // comparison can be exact, and "model" does not match "model name".
        std::string name = line.substr(0, colon);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.pop_back();
        if (name == key)
            return trimLeft(line.substr(colon + 1));
    }
    return std::string();
}

} // namespace

void SystemInfo2::setFileSystemRoot(const std::string& root)
{
    fileSystemRoot().set(root);
}

const std::string& SystemInfo2::getFileSystemRoot()
{
    return fileSystemRoot().get();
}

void SystemInfo2::retrieveCPUInfo()
{
    s_calledRetrieveCPUInfo = true;
    // Cleared first, so a second call, perhaps under another root, keeps nothing from the one
    // before.
    s_numPhysicalCores = s_numLogicalCores = s_numProcessorPacks = s_processorSpeed = 0;
    s_processorName.clear();

    // A logical processor is a cpuN folder with a topology; a physical core is one
    // (package, core) pair among them.
    std::set<std::pair<unsigned long long, unsigned long long>> cores;
    uint32_t logical = 0;
    for (const std::string& cpu : cpuFolders()) {
        const std::string topology = "/sys/devices/system/cpu/" + cpu + "/topology/";
        unsigned long long package = 0, core = 0;
        // A processor without readable topology files is left out of both counts.
        if (!readNumber(topology + "physical_package_id", package) || !readNumber(topology + "core_id", core))
            continue;
        ++logical;
        // Core ids may repeat in different packages, hence the pair. Two packages of four cores
        // with two threads each give 16 logical processors but 8 pairs.
        cores.insert({package, core});
    }
    s_numLogicalCores = logical;
    s_numPhysicalCores = static_cast<uint32_t>(cores.size());

    // A missing field reads as 0 and counts as one package. Otherwise 8 physical cores with "cpu
    // cores" at 4 give 8 / 4 = 2 packages.
    const long coresPerPackage = std::strtol(cpuinfoField("cpu cores").c_str(), nullptr, 10);
    s_numProcessorPacks =
        coresPerPackage < 1 ? 1u : s_numPhysicalCores / static_cast<uint32_t>(coresPerPackage);

    std::string name = cpuinfoField("model name");
    if (name.size() > 511)
        name.resize(511);
    s_processorName = name;

    unsigned long long kHz = 0;
    // The file holds kHz: 3600000 becomes 3600.
    if (readNumber("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", kHz))
        s_processorSpeed = static_cast<uint32_t>(kHz / 1000);
}

void SystemInfo2::retrieveOSInfo()
{
    // Reset before uname, so a failure leaves a default version and no stale numbers.
    s_osVersion = zq::commons::VersionNumber();
    s_osTargetISA = 0;
    utsname info{};
    if (uname(&info) != 0)
        return;
    // The kernel release starts with major.minor.patch ("6.1.0-13-amd64").
    const char* p = info.release;
    // "6.1.0-13-amd64" gives 6, 1 and 0. A component not followed by a dot ends the loop, so
    // "6.1-rc2" fills two components and the third keeps its default.
    for (int i = 0; i < 3 && std::isdigit(static_cast<unsigned char>(*p)); ++i) {
        char* end = nullptr;
        s_osVersion.components[i] = static_cast<uint32_t>(std::strtoul(p, &end, 10));
        p = end;
        if (*p != '.')
            break;
        ++p;
    }
    s_osTargetISA = std::string(info.machine) == "x86_64" ? 2u : 0u;
}

} // namespace ZQ::FND
