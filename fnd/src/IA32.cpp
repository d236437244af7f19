/*
 * Decodes the processor's CPUID answers into vendor, family, instruction-set flags, core counts
 * and brand name. decodeCPUCaps takes the reader as a parameter, so it can run on any source of
 * register values; getCPUCaps feeds it hostCPUID and copies the result out. Beyond the two leaves
 * that report the limits, a leaf is queried only if the processor's reported maximum covers it.
 */
#include "zq/fnd/IA32.h"

#include <cstring>

namespace ZQ::FND::IA32 {

// Both maxima start at 0 and are filled in by getCPUCaps.
uint32_t CPUID::Standard::uMaxCall = 0;
uint32_t CPUID::Extended::uMaxCall = 0;

namespace {

constexpr uint32_t kExtendedBase = 0x80000000u;

bool bit(uint32_t value, unsigned n)
{
    return (value >> n) & 1u;
}

// Both ends are included: bits(v, 11, 8) shifts right by 8 and masks with 0xF. The range must be
// narrower than 32 bits, because a shift by the full width is undefined.
uint32_t bits(uint32_t value, unsigned high, unsigned low)
{
    return (value >> low) & ((1u << (high - low + 1)) - 1u);
}

uint32_t vendorFromText(const char* text)
{
    static const struct {
        const char* text;
        uint32_t code;
    } vendors[] = {{"GenuineIntel", eVendorIntel},
                   {"AuthenticAMD", eVendorAMD},
                   {"CyrixInstead", eVendorCyrix},
                   {"GenuineTMx86", eVendorTransmeta}};
    for (const auto& v : vendors)
        if (std::strcmp(text, v.text) == 0)
            return v.code;
    return eVendorUnknown;
}

void appendRegisterText(std::string& text, uint32_t value)
{
    // The lowest byte holds the first character, so 0x64636261 appends "abcd".
    for (int i = 0; i < 4; ++i)
        text.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The brand text ends at its first NUL and loses its leading blanks.
std::string tidyBrand(const std::string& raw)
{
    // Without a NUL, find gives npos and substr keeps the whole text. Text of blanks only comes
    // back empty.
    std::string text = raw.substr(0, raw.find('\0'));
    size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

} // namespace

CPUCaps decodeCPUCaps(const CPUIDReader& cpuid)
{
    CPUCaps caps;

    CPUIDRegisters leaf0 = cpuid(0, 0);
    caps.maxStandardLeaf = leaf0.eax;
    std::string vendorText;
    // The vendor text is spread over EBX, EDX and ECX in that order, unlike the brand text below.
    appendRegisterText(vendorText, leaf0.ebx);
    appendRegisterText(vendorText, leaf0.edx);
    appendRegisterText(vendorText, leaf0.ecx);
    caps.vendor = vendorFromText(vendorText.c_str());

    // Declared outside the block because the Intel branch further down reads it again.
    CPUIDRegisters leaf1;
    if (caps.maxStandardLeaf >= 1) {
        leaf1 = cpuid(1, 0);
        // Only the base fields are taken, without the extended family and model bits: 0x000306A9
        // gives family 6, model 10, revision 9.
        caps.family = bits(leaf1.eax, 11, 8);
        caps.model = bits(leaf1.eax, 7, 4);
        caps.revision = bits(leaf1.eax, 3, 0);
        static const struct {
            bool ecx;
            unsigned bitNumber;
            uint32_t flag;
        } simdBits[] = {{false, 23, eSIMD_MMX},  {false, 25, eSIMD_SSE}, {false, 26, eSIMD_SSE2},
                        {true, 0, eSIMD_SSE3},   {true, 9, eSIMD_SSSE3}, {true, 19, eSIMD_SSE41},
                        {true, 20, eSIMD_SSE42}, {true, 28, eSIMD_AVX}};
        for (const auto& s : simdBits)
            if (bit(s.ecx ? leaf1.ecx : leaf1.edx, s.bitNumber))
                caps.simd |= s.flag;
        if (bit(leaf1.ecx, 13))
            caps.features |= eFeatureCmpXchg16B;
    }

    caps.maxExtendedLeaf = cpuid(kExtendedBase, 0).eax;
    // A processor without extended leaves reports a maximum below the one asked for, so every
    // extended step is skipped.
    auto hasExtended = [&](uint32_t leaf) { return caps.maxExtendedLeaf >= leaf && leaf >= kExtendedBase; };
    CPUIDRegisters ext1;
    if (hasExtended(kExtendedBase + 1)) {
        ext1 = cpuid(kExtendedBase + 1, 0);
        if (bit(ext1.edx, 29))
            caps.features |= eFeature64Bit;
        if (bit(ext1.edx, 20))
            caps.features |= eFeatureNoExecute;
    }
    std::string brand;
    if (hasExtended(kExtendedBase + 2)) {
        // Three leaves of 16 bytes each make up to 48 characters of brand text.
        for (uint32_t leaf = kExtendedBase + 2; leaf <= kExtendedBase + 4 && hasExtended(leaf); ++leaf) {
            CPUIDRegisters part = cpuid(leaf, 0);
            appendRegisterText(brand, part.eax);
            appendRegisterText(brand, part.ebx);
            appendRegisterText(brand, part.ecx);
            appendRegisterText(brand, part.edx);
        }
    }

    if (caps.vendor == eVendorIntel) {
        if (caps.family == 6)
            caps.type = caps.model < 13 ? 1 : 3;
        else if (caps.family == 15)
            caps.type = 2;
        // This flag tells that the logical processor count in EBX is meaningful; without it the
        // core and unit counts keep their defaults.
        if (bit(leaf1.edx, 28)) {
            uint32_t logicalPerPackage = bits(leaf1.ebx, 23, 16);
            caps.unitsPerCore = logicalPerPackage;
            if (caps.maxStandardLeaf >= 4) {
                CPUIDRegisters leaf4 = cpuid(4, 0);
                // The field holds the count less one, so the result is at least 1 and the division
                // below cannot be by zero.
                caps.coresPerPackage = bits(leaf4.eax, 31, 26) + 1;
                if (caps.coresPerPackage > 1)
                    caps.features |= eFeatureMultiCore;
                // With 8 logical processors and a field of 3 there are 4 cores, hence 2 units per
                // core and hyper-threading is reported.
                caps.unitsPerCore = logicalPerPackage / caps.coresPerPackage;
                if (caps.unitsPerCore > 1)
                    caps.features |= eFeatureHyperThreading;
            }
        }
    } else if (caps.vendor == eVendorAMD) {
        if (caps.family == 6)
            caps.type = 4;
        else if (caps.family == 15)
            caps.type = 5;
        if (bit(ext1.edx, 30))
            caps.simd |= eSIMD_3DNowExt;
        if (bit(ext1.ecx, 6))
            caps.simd |= eSIMD_SSE4a;
        if (hasExtended(kExtendedBase + 8)) {
            CPUIDRegisters ext8 = cpuid(kExtendedBase + 8, 0);
            uint32_t idSize = bits(ext8.ecx, 15, 12);
            // A nonzero size n stands for 2 to the power n, so 3 gives 8 cores. At zero the low
            // byte plus one is used, so 5 gives 6.
            caps.coresPerPackage = idSize != 0 ? (1u << idSize) : bits(ext8.ecx, 7, 0) + 1;
            if (caps.coresPerPackage > 1)
                caps.features |= eFeatureMultiCore;
        }
    }

    caps.name = tidyBrand(brand);
    // Covers both a missing brand text and a blank one, so the name is never empty.
    if (caps.name.empty())
        caps.name = "<Unkown>";
    return caps;
}

void getCPUCaps(uint32_t& simd, uint32_t& features, uint32_t& coresPerPackage, uint32_t& unitsPerCore,
                uint32_t& vendor, uint32_t& type, uint32_t& family, uint32_t& model, uint32_t& revision,
                std::string& name)
{
    // Each call decodes afresh and rewrites the two static maxima along with the caller's
    // variables.
    CPUCaps caps = decodeCPUCaps(&hostCPUID);
    CPUID::Standard::uMaxCall = caps.maxStandardLeaf;
    CPUID::Extended::uMaxCall = caps.maxExtendedLeaf;
    simd = caps.simd;
    features = caps.features;
    coresPerPackage = caps.coresPerPackage;
    unitsPerCore = caps.unitsPerCore;
    vendor = caps.vendor;
    type = caps.type;
    family = caps.family;
    model = caps.model;
    revision = caps.revision;
    name = caps.name;
}

} // namespace ZQ::FND::IA32
