// Walks arbitrary bytes as a configuration descriptor the way the DFU interface search does:
// every descriptor handed out must lie inside the buffer and the walk must end.

#include "zq/hwa2/USBDescriptor.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using ZQ::HWA2::USB::Descriptor;
using ZQ::HWA2::USB::DescriptorHeader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 65535)
        return 0;
    // The connection keeps two zero bytes past the end, so a header peeked at the very end stays inside.
    std::vector<std::uint8_t> bytes(data, data + size);
    bytes.resize(size + 2, 0);
    unsigned remaining = static_cast<unsigned>(size);
    unsigned checksum = 0;
    unsigned steps = 0;
    for (const DescriptorHeader* d = reinterpret_cast<const DescriptorHeader*>(bytes.data()); d;
         d = Descriptor::getNext(d, remaining)) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(d);
        const std::size_t offset = static_cast<std::size_t>(p - bytes.data());
        if (offset >= size)
            std::abort();
        // The bytes of a returned descriptor lie within what remains (or, for the last header byte, the pad).
        const unsigned length = d->bLength <= remaining ? d->bLength : 0;
        for (unsigned i = 0; i < length; ++i)
            checksum += p[i];
        checksum += d->bDescriptorType;
        if (++steps > size)
            std::abort(); // each step consumes at least two bytes
    }
    std::fflush(stdout);
    return static_cast<int>(checksum & 0);
}
