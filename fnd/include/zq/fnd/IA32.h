#pragma once
// Processor capabilities from the CPUID instruction. The decoding is a pure function of the
// register values, so any processor can be described by a table of leaves.

#include <cstdint>
#include <functional>
#include <string>

namespace ZQ::FND::IA32 {

struct CPUIDRegisters {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

// Answers one CPUID query (leaf, sub-leaf).
using CPUIDReader = std::function<CPUIDRegisters(uint32_t leaf, uint32_t subLeaf)>;

struct CPUCaps {
    uint32_t simd = 0;
    uint32_t features = 0;
    uint32_t coresPerPackage = 1;
    uint32_t unitsPerCore = 1;
    uint32_t vendor = 0;
    uint32_t type = 0;
    uint32_t family = 0;
    uint32_t model = 0;
    uint32_t revision = 0;
    std::string name;
    uint32_t maxStandardLeaf = 0;
    uint32_t maxExtendedLeaf = 0;
};

enum eVendor : uint32_t {
    eVendorUnknown = 0,
    eVendorIntel = 1,
    eVendorAMD = 2,
    eVendorCyrix = 5,
    eVendorTransmeta = 6,
};

enum eSIMD : uint32_t {
    eSIMD_MMX = 0x001,
    eSIMD_SSE = 0x002,
    eSIMD_3DNowExt = 0x004,
    eSIMD_SSE2 = 0x008,
    eSIMD_SSE3 = 0x010,
    eSIMD_SSSE3 = 0x020,
    eSIMD_SSE4a = 0x040,
    eSIMD_SSE41 = 0x080,
    eSIMD_SSE42 = 0x100,
    eSIMD_AVX = 0x200,
};

enum eFeature : uint32_t {
    eFeatureHyperThreading = 0x01,
    eFeature64Bit = 0x02,
    eFeatureNoExecute = 0x04,
    eFeatureMultiCore = 0x08,
    eFeatureCmpXchg16B = 0x10,
};

struct CPUID {
    struct Standard {
        static uint32_t uMaxCall;
    };
    struct Extended {
        static uint32_t uMaxCall;
    };
};

// Decodes the capabilities from whatever `cpuid` answers; leaves beyond the reported
// maxima are never asked for.
CPUCaps decodeCPUCaps(const CPUIDReader& cpuid);

// The host processor's CPUID (all zeros on a processor without the instruction).
CPUIDRegisters hostCPUID(uint32_t leaf, uint32_t subLeaf);

// Probes the host processor; also keeps the highest standard and extended leaves in CPUID.
void getCPUCaps(uint32_t& simd, uint32_t& features, uint32_t& coresPerPackage, uint32_t& unitsPerCore,
                uint32_t& vendor, uint32_t& type, uint32_t& family, uint32_t& model, uint32_t& revision,
                std::string& name);

} // namespace ZQ::FND::IA32
