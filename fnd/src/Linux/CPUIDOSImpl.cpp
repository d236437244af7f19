// The host's CPUID through the compiler's <cpuid.h>; other architectures answer zeros,
// which decode as a processor of unknown vendor without any leaves.
#include "zq/fnd/IA32.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace ZQ::FND::IA32 {

CPUIDRegisters hostCPUID(uint32_t leaf, uint32_t subLeaf)
{
    CPUIDRegisters r;
#if defined(__x86_64__) || defined(__i386__)
    __cpuid_count(leaf, subLeaf, r.eax, r.ebx, r.ecx, r.edx);
#else
    (void)leaf;
    (void)subLeaf;
#endif
    return r;
}

} // namespace ZQ::FND::IA32
