/*
 * Tests processor detection and system information without depending on the machine where
 * possible. CPUID decoding takes a callback, so a fake processor can answer from a table of
 * leaves, and one test compares the real host with the kernel's own flags. The core counts come
 * from files, so a fixture writes small sys and proc trees and points the file system root at
 * them. Results land in static members shared by the tests, which is why the fixture resets the
 * root and the retrieval flag after each test. Locale and version checks use environment variables
 * and uname.
 */
#include "zq/fnd/SystemInfo.h"
#include "zq/fnd/IA32.h"

#include "support/FixtureTree.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>

#include <fstream>
#include <map>
#include <sstream>

using namespace ZQ::FND;
using IA32::CPUIDRegisters;

namespace {

// A processor described by its CPUID leaves; absent leaves answer zeros.
struct FakeProcessor {
    std::map<uint32_t, CPUIDRegisters> leaves;

    // Packs four characters with the first in the lowest byte, the way CPUID returns text: "Genu"
    // becomes 0x756E6547. The casts to uint8_t keep a negative char from spreading its sign into
    // the upper bytes.
    static uint32_t text4(const char* t)
    {
        return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
               uint32_t(uint8_t(t[3])) << 24;
    }
    FakeProcessor(const char* vendor12, uint32_t maxLeaf, uint32_t maxExtended)
    {
        // The vendor text is spread over EBX, EDX and ECX in that order, while the struct lists
        // ECX before EDX. The last four characters therefore come before the middle four: "Genu",
        // "ntel", "ineI".
        leaves[0] = {maxLeaf, text4(vendor12), text4(vendor12 + 8), text4(vendor12 + 4)};
        leaves[0x80000000u] = {maxExtended, 0, 0, 0};
    }
    void brand(const std::string& text)
    {
        std::string padded = text;
        // The brand text fills exactly three leaves of 16 bytes, so it is padded with NULs to 48,
        // and text4 stays within the buffer for short names.
        padded.resize(48, '\0');
        for (uint32_t i = 0; i < 3; ++i) {
            const char* p = padded.data() + 16 * i;
            leaves[0x80000002u + i] = {text4(p), text4(p + 4), text4(p + 8), text4(p + 12)};
        }
    }
    IA32::CPUCaps decode() const
    {
        // The second argument, the subleaf, is ignored: a leaf has one answer here.
        return IA32::decodeCPUCaps([this](uint32_t leaf, uint32_t) {
            auto it = leaves.find(leaf);
            return it == leaves.end() ? CPUIDRegisters{} : it->second;
        });
    }
};

// Stepping, model and family start at bits 0, 4 and 8, so (6, 12, 3) gives 0x6C3.
constexpr uint32_t leaf1Eax(uint32_t family, uint32_t model, uint32_t stepping)
{
    return family << 8 | model << 4 | stepping;
}
// Bit 28 of EDX in leaf 1, which says that the logical processor count in bits 16 to 23 of EBX is
// meaningful.
constexpr uint32_t kHTT = 1u << 28;

} // namespace

TEST(CPUIDDecoding, IntelFamilySixModelDecidesTheTypeAndLeafFourTheTopology)
{
    // 12 and 13 lie on either side of the model at which the expected type changes from 1 to 3.
    for (uint32_t model : {12u, 13u}) {
        FakeProcessor cpu("GenuineIntel", 4, 0x80000004u);
        // All SIMD bits of leaf 1, 16 logical processors per package, 8 cores (leaf 4: 7 + 1).
        const uint32_t edx = 1u << 23 | 1u << 25 | 1u << 26 | kHTT;
        const uint32_t ecx = 1u << 0 | 1u << 9 | 1u << 13 | 1u << 19 | 1u << 20 | 1u << 28;
        cpu.leaves[1] = {leaf1Eax(6, model, 3), 16u << 16, ecx, edx};
        // Bits 26 to 31 hold the number of cores minus one, so 7 means 8. The 16 logical
        // processors from leaf 1 divided by 8 give the two units per core expected below.
        cpu.leaves[4] = {7u << 26, 0, 0, 0};
        // ECX bit 6 and EDX bit 30 are the two AMD SIMD bits. They are set here to show that they
        // are ignored for this vendor, which leaves 0x004 and 0x040 out of the mask.
        cpu.leaves[0x80000001u] = {0, 0, 1u << 6, 1u << 29 | 1u << 20 | 1u << 30};
        cpu.brand("Intel(R) Core(TM)2 CPU");

        IA32::CPUCaps caps = cpu.decode();
        SCOPED_TRACE(model);
        EXPECT_EQ(caps.vendor, 1u);
        EXPECT_EQ(caps.type, model < 13 ? 1u : 3u);
        EXPECT_EQ(caps.family, 6u);
        EXPECT_EQ(caps.model, model);
        EXPECT_EQ(caps.revision, 3u);
        EXPECT_EQ(caps.simd, 0x3BBu); // every bit but the two AMD ones
        EXPECT_EQ(caps.features, 0x1Fu);
        EXPECT_EQ(caps.coresPerPackage, 8u);
        EXPECT_EQ(caps.unitsPerCore, 2u);
        EXPECT_EQ(caps.name, "Intel(R) Core(TM)2 CPU");
        EXPECT_EQ(caps.maxStandardLeaf, 4u);
        EXPECT_EQ(caps.maxExtendedLeaf, 0x80000004u);
    }
}

TEST(CPUIDDecoding, IntelFamilyFifteenWithoutLeafFourKeepsOneCorePerPackage)
{
    // The highest extended leaf is 0x80000000, so there is no brand text to read and the
    // placeholder name is expected.
    FakeProcessor cpu("GenuineIntel", 2, 0x80000000u);
    cpu.leaves[1] = {leaf1Eax(15, 2, 9), 2u << 16, 0, kHTT};
    cpu.leaves[4] = {7u << 26, 0, 0, 0}; // beyond the maximum: never asked for

    IA32::CPUCaps caps = cpu.decode();
    EXPECT_EQ(caps.type, 2u);
    // Without leaf 4 the package counts as one core, and its two logical processors become 2 / 1 =
    // 2 units per core.
    EXPECT_EQ(caps.coresPerPackage, 1u);
    EXPECT_EQ(caps.unitsPerCore, 2u);
    EXPECT_EQ(caps.features, 0u);
    EXPECT_EQ(caps.name, "<Unkown>");
}

TEST(CPUIDDecoding, AMDTypesExtendedSIMDAndCoreCountFromLeaf80000008)
{
    // In ecx8, bits 12 to 15 hold the APIC-id size and the low bits the core count minus one. A
    // size of 3 gives 1 << 3 = 8 cores and beats 5 + 1 = 6. The feature 0x08 is expected only in
    // the rows with several cores, although leaf 1 does not set the bit for it.
    struct Case {
        uint32_t family, ecx8, type, cores, features;
    } cases[] = {
        {15, 3u << 12 | 5u, 5, 8, 0x08}, // the APIC-id size wins over the core count
        {6, 3u, 4, 4, 0x08},             // size 0: count + 1
        {16, 0u, 0, 1, 0x00},
    };
    for (const Case& c : cases) {
        FakeProcessor cpu("AuthenticAMD", 1, 0x80000008u);
        cpu.leaves[1] = {leaf1Eax(c.family, 1, 0), 0, 0, 1u << 23};
        cpu.leaves[0x80000001u] = {0, 0, 1u << 6, 1u << 30};
        cpu.leaves[0x80000008u] = {0, 0, c.ecx8, 0};
        IA32::CPUCaps caps = cpu.decode();
        SCOPED_TRACE(c.family);
        EXPECT_EQ(caps.vendor, 2u);
        EXPECT_EQ(caps.type, c.type);
        EXPECT_EQ(caps.coresPerPackage, c.cores);
        EXPECT_EQ(caps.features, c.features);
        // 0x001 comes from leaf 1, the other two from leaf 0x80000001, where the Intel test
        // expects them to be ignored.
        EXPECT_EQ(caps.simd, 0x001u | 0x004u | 0x040u);
    }
}

TEST(CPUIDDecoding, UnknownVendorGetsNoTypeNorVendorSpecificBits)
{
    // The trailing blank counts: the vendor text has to be twelve characters, because that is how
    // many the constructor reads.
    FakeProcessor cpu("VIA VIA VIA ", 4, 0x80000004u);
    cpu.leaves[1] = {leaf1Eax(6, 9, 1), 8u << 16, 0, kHTT};
    // Announces four cores, and leaf 1 announces eight logical processors, yet both counts below
    // stay at one because the vendor is not known.
    cpu.leaves[4] = {3u << 26, 0, 0, 0};
    cpu.leaves[0x80000001u] = {0, 0, 1u << 6, 1u << 30};
    cpu.brand("          VIA Nano");

    IA32::CPUCaps caps = cpu.decode();
    EXPECT_EQ(caps.vendor, 0u);
    EXPECT_EQ(caps.type, 0u);
    EXPECT_EQ(caps.simd, 0u);
    EXPECT_EQ(caps.coresPerPackage, 1u);
    EXPECT_EQ(caps.unitsPerCore, 1u);
    EXPECT_EQ(caps.name, "VIA Nano"); // leading blanks dropped
}

TEST(CPUIDDecoding, HostFlagsAgreeWithProcCpuinfo)
{
    std::ifstream in("/proc/cpuinfo");
    std::string line, flags;
    while (std::getline(in, line))
        if (line.rfind("flags", 0) == 0) {
            // The blanks at both ends make the last flag searchable like the others. Only the
            // first processor's line is read.
            flags = " " + line.substr(line.find(':') + 1) + " ";
            break;
        }
    if (flags.empty())
        GTEST_SKIP() << "no x86 flags in /proc/cpuinfo";

    IA32::CPUCaps caps = IA32::decodeCPUCaps(&IA32::hostCPUID);
    const struct {
        const char* flag;
        uint32_t bits;
        // Selects the mask in which the bits are looked up: features when true, simd otherwise.
        bool feature;
    } table[] = {{"mmx", 0x001, false},    {"sse", 0x002, false},   {"sse2", 0x008, false},
                 {"pni", 0x010, false},    {"ssse3", 0x020, false}, {"sse4_1", 0x080, false},
                 {"sse4_2", 0x100, false}, {"avx", 0x200, false},   {"lm", 0x02, true},
                 {"nx", 0x04, true},       {"cx16", 0x10, true}};
    for (const auto& t : table) {
        // Searching with a blank on each side keeps "sse" from matching inside "sse2" or "ssse3".
        const bool listed = flags.find(std::string(" ") + t.flag + " ") != std::string::npos;
        const bool decoded = ((t.feature ? caps.features : caps.simd) & t.bits) != 0;
        EXPECT_EQ(decoded, listed) << t.flag;
    }
}

namespace {

// /sys and /proc of a machine with the given topology; cpufreq only when a speed is given.
void writeMachine(const TEST::FixtureTree& tree, unsigned packages, unsigned cores, unsigned threads,
                  const std::string& coresField, unsigned long maxKHz)
{
    std::ostringstream cpuinfo;
    // Runs on across packages, while core_id starts again at 0 in each one. A physical core is
    // therefore identified by package and core together: with 2 packages, 4 cores and 2 threads,
    // cpu0 and cpu8 both have core_id 0.
    unsigned n = 0;
    for (unsigned p = 0; p < packages; ++p)
        for (unsigned c = 0; c < cores; ++c)
            for (unsigned t = 0; t < threads; ++t, ++n) {
                const std::string cpu = "sys/devices/system/cpu/cpu" + std::to_string(n);
                tree.write(cpu + "/topology/physical_package_id", std::to_string(p) + "\n");
                tree.write(cpu + "/topology/core_id", std::to_string(c) + "\n");
                // The extra blanks before the model name have to be trimmed by the reader. The
                // cores field is a separate text, so a test can make it disagree with the topology
                // folders.
                cpuinfo << "processor\t: " << n << "\nmodel name\t:    Fixture CPU @ 2.00GHz\n"
                        << "cpu cores\t: " << coresField << "\n\n";
            }
    tree.makeFolder("sys/devices/system/cpu/cpufreq"); // not a cpuN folder
    tree.write("proc/cpuinfo", cpuinfo.str());
    if (maxKHz != 0)
        tree.write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", std::to_string(maxKHz) + "\n");
}

// Redirects the file reads to a temporary tree for the duration of one test. Tests write their
// machine first and then call initAgain.
struct SystemInfoFromFixture : ::testing::Test {
    TEST::FixtureTree tree;
    void SetUp() override { SystemInfo2::setFileSystemRoot(tree.root().string()); }
    void TearDown() override
    {
        SystemInfo2::setFileSystemRoot("/");
        // Cleared so that the next init() reads the machine again and does not keep the fixture's
        // figures.
        SystemInfo2::s_calledRetrieveCPUInfo = false;
    }
    void initAgain()
    {
        SystemInfo2::s_calledRetrieveCPUInfo = false;
        // A fatal failure here leaves only this helper, so the calling test carries on with its
        // checks.
        ASSERT_TRUE(SystemInfo::init());
    }
};

} // namespace

TEST_F(SystemInfoFromFixture, TwoPackagesOfFourCoresWithTwoThreadsAndNoCpufreq)
{
    writeMachine(tree, 2, 4, 2, "4", 0);
    initAgain();
    // 2 packages * 4 cores * 2 threads are 16 logical processors, and 2 * 4 are 8 physical cores.
    // With no cpufreq file the speed stays at 0.
    EXPECT_EQ(SystemInfo2::s_numLogicalCores, 16u);
    EXPECT_EQ(SystemInfo2::s_numPhysicalCores, 8u);
    EXPECT_EQ(SystemInfo2::s_processorSpeed, 0u);
    EXPECT_EQ(SystemInfo::s_uNumberOfProcessingUnits, 16u);
    EXPECT_EQ(SystemInfo::s_uNumberOfCores, 8u);
    EXPECT_EQ(SystemInfo::s_uNumberOfPackages, 2u);
    EXPECT_EQ(SystemInfo::s_uNumberOfCoresPerPackage, 4u);
    EXPECT_EQ(SystemInfo::s_uNumberOfUnitsPerCore, 2u);
    EXPECT_EQ(SystemInfo::s_strProcessorName, "Fixture CPU @ 2.00GHz");
    EXPECT_EQ(SystemInfo::s_eOSType, 4u);
}

TEST_F(SystemInfoFromFixture, ZeroCoresPerPackageCountsOnePackageAndCpufreqGivesMegahertz)
{
    writeMachine(tree, 1, 2, 1, "0", 3400000);
    initAgain();
    // "cpu cores" is 0 here and cannot serve as a divisor, so one package is assumed. The
    // frequency file is in kHz: 3400000 / 1000 = 3400.
    EXPECT_EQ(SystemInfo2::s_numProcessorPacks, 1u);
    EXPECT_EQ(SystemInfo2::s_processorSpeed, 3400u);
    EXPECT_EQ(SystemInfo::s_uNumberOfCores, 2u);
}

TEST_F(SystemInfoFromFixture, AnUnreadableTopologyFallsBackToTheHostCount)
{
    // Nothing was written, so the tree has no processor folders. The raw count stays 0, while the
    // public counts fall back to the host. That number varies by machine, so only lower bounds are
    // checked, and each unit counts as a core.
    initAgain();
    EXPECT_EQ(SystemInfo2::s_numLogicalCores, 0u);
    EXPECT_GE(SystemInfo::s_uNumberOfProcessingUnits, 1u);
    EXPECT_EQ(SystemInfo::s_uNumberOfCores, SystemInfo::s_uNumberOfProcessingUnits);
    EXPECT_GE(SystemInfo::s_uNumberOfPackages * SystemInfo::s_uNumberOfCoresPerPackage, 1u);
}

TEST(SystemInfo, LanguageOfALocaleIdentifier)
{
    // Only the part before '_' or '.' matters, and a bare language works too. "C", the empty text
    // and null share the value 5 with pt_BR.
    const struct {
        const char* identifier;
        uint32_t language;
    } cases[] = {{"de_AT", 2}, {"pt_BR", 5}, {"it", 6}, {"en_US.UTF-8", 0}, {"fr", 1}, {"ja_JP", 3},
                 {"es_ES", 4}, {"C", 5},     {"", 5},   {nullptr, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(SystemInfo::convertMacLocaleToSystemLanguage(c.identifier), c.language)
            << (c.identifier ? c.identifier : "(null)");
}

TEST(SystemInfo, OperatingSystemVersionFromUname)
{
    zq::commons::VersionNumber v{{10, 15, 7, 0}};
    EXPECT_FALSE(zq::commons::isNull(v));
    EXPECT_TRUE(zq::commons::isNull(zq::commons::VersionNumber{}));

    SystemInfo2::retrieveOSInfo();
    utsname info{};
    ASSERT_EQ(uname(&info), 0);
    // Compares the major number with the release text up to and including its first dot: a release
    // of 5.15.0 gives "5.".
    EXPECT_EQ(std::to_string(SystemInfo2::s_osVersion.components[0]) + ".",
              std::string(info.release).substr(0, std::string(info.release).find('.') + 1));
    EXPECT_EQ(SystemInfo2::s_osVersion.components[3], 0u);
    EXPECT_EQ(SystemInfo2::s_osTargetISA, std::string(info.machine) == "x86_64" ? 2u : 0u);
}

TEST(SystemInfo, LanguageAndLocaleFromTheEnvironment)
{
    // Remembers whether a variable was set at all, since an unset variable and an empty one must
    // be restored differently.
    struct Variable {
        const char* name;
        std::string saved;
        bool had;
    } variables[] = {
        {"LANGUAGE", "", false}, {"LC_ALL", "", false}, {"LC_CTYPE", "", false}, {"LANG", "", false}};
    for (Variable& v : variables)
        if (const char* value = std::getenv(v.name)) {
            // Copies the value, because the pointer from getenv may stop being valid once the
            // environment is changed below.
            v.saved = value;
            v.had = true;
        }
    // The first row sets three sources at once: the language comes from the first entry of
    // LANGUAGE, "it", and the locale from LC_ALL, which wins over LANG. In the other rows LANG
    // alone decides both.
    const struct {
        const char* language;
        const char* lcAll;
        const char* lang;
        uint32_t osLanguage, osLocale;
    } cases[] = {
        {"it:de", "fr_FR.UTF-8", "en_US.UTF-8", 6, 1},
        {nullptr, nullptr, "de_AT.UTF-8", 2, 2},
        {nullptr, nullptr, "C", 5, 5},
    };
    for (const auto& c : cases) {
        // Clears the four variables before each row, so neither the host's settings nor the
        // previous row can decide the result.
        for (const Variable& v : variables)
            unsetenv(v.name);
        if (c.language)
            setenv("LANGUAGE", c.language, 1);
        if (c.lcAll)
            setenv("LC_ALL", c.lcAll, 1);
        setenv("LANG", c.lang, 1);
        ASSERT_TRUE(SystemInfo::init());
        EXPECT_EQ(SystemInfo::s_eOSLanguage, c.osLanguage) << c.lang;
        EXPECT_EQ(SystemInfo::s_eOSLocale, c.osLocale) << c.lang;
    }
    for (const Variable& v : variables)
        v.had ? setenv(v.name, v.saved.c_str(), 1) : unsetenv(v.name);
    char host[256] = {};
    // Leaving out the last byte keeps the zero from the initializer there, so the name stays
    // terminated even if it is cut short.
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(SystemInfo::s_strComputerName, host);
}
