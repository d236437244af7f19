#pragma once

#include "zq/testing/T3DeviceSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZQ {
namespace Testing {

// What the device says about itself in one enumeration.
struct T3DescriptorSet {
    std::vector<unsigned char> device;        // 18 bytes
    std::vector<unsigned char> configuration; // the whole configuration, wTotalLength bytes
    std::vector<unsigned char> functional;    // the DFU functional descriptor, empty without one
    std::uint8_t dfuInterfaceNumber = 0;
    bool hasDfuInterface = false;
    std::string serial; // empty when the device has no serial string
};

struct T3DescriptorChoices {
    DeviceMode mode = DeviceMode::Application;
    std::uint16_t revision = 0;
    std::optional<std::string> serial; // none: no serial string at all
    bool withoutDfuInterface = false;
    std::optional<std::uint16_t> dfuTransferSize; // replaces the DFU-mode wTransferSize
};

// String indexes of the device.
enum T3StringIndex : std::uint8_t {
    manufacturerString = 1,
    productString = 2,
    serialString = 3,
    dfuInterfaceString = 4
};

T3DescriptorSet buildT3Descriptors(T3DeviceSettings const& settings, T3DescriptorChoices const& choices);

// A string descriptor (bLength, type 3, UTF-16LE) for UTF-8 text; invalid UTF-8 bytes are skipped.
std::vector<unsigned char> stringDescriptor(std::string const& utf8);

} // namespace Testing
} // namespace ZQ
