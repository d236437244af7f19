#pragma once
// Walking the descriptors of a configuration descriptor with bounds tests.

#include <cstdint>

namespace ZQ::HWA2::USB {

// The first two bytes of every USB descriptor.
struct DescriptorHeader {
    std::uint8_t bLength;
    std::uint8_t bDescriptorType;
};

struct Descriptor {
    // The descriptor after current, or null at the end or on a malformed length.
    // remaining counts the bytes from current to the end of the configuration descriptor.
    static const DescriptorHeader* getNext(const DescriptorHeader* current, unsigned int& remaining);
};

} // namespace ZQ::HWA2::USB
