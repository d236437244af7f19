#include "zq/hwa2/USBDescriptor.h"

#include <cstdio>

namespace ZQ::HWA2::USB {

const DescriptorHeader* Descriptor::getNext(const DescriptorHeader* current, unsigned int& remaining)
{
    if (!current)
        return nullptr;
    // A length below 2 cannot even hold the header; taking it would stall the walk or read past it.
    if (current->bLength < 2 || current->bLength > remaining) {
        std::printf("invalid descriptor size: pStart->bLength = %d, uRemainingSize = %d\n", current->bLength,
                    remaining);
        return nullptr;
    }
    remaining -= current->bLength;
    if (remaining == 0)
        return nullptr;
    const auto* next = reinterpret_cast<const DescriptorHeader*>(
        reinterpret_cast<const unsigned char*>(current) + current->bLength);
    // Only the first byte of the next descriptor is known to lie inside the buffer.
    if (next->bLength > remaining) {
        std::printf("invalid descriptor size: pNext->bLength = %d, uRemainingSize = %d\n", next->bLength,
                    remaining);
        remaining = 0;
        return nullptr;
    }
    return next;
}

} // namespace ZQ::HWA2::USB
