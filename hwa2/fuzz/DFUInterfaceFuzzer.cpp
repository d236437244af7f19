// Arbitrary bytes as a configuration descriptor, searched for the DFU interface: the search must stay
// inside exactly the bytes it was given, end, and report only what the bytes say. A broken promise
// aborts, which libFuzzer reports as a crash.

#include "zq/hwa2/DFUDevice.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

using Info = ZQ::HWA2::DFUDevice::tDFUInfo;

namespace {

constexpr std::uint16_t kUntouched = 0xBEEF;

std::uint16_t le16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// The mode an interface descriptor's protocol and number give.
std::uint8_t modeOf(const std::uint8_t* interface)
{
    if (interface[7] == 1)
        return 1;
    if (interface[7] == 2)
        return 2;
    return interface[2] != 0 ? 1 : 2;
}

// True when the bytes hold a DFU interface descriptor directly followed by a functional descriptor,
// both whole, that give exactly what info reports.
bool bytesHoldTheReportedPair(const std::uint8_t* bytes, std::size_t size, const Info& info)
{
    for (std::size_t at = 0; at + 9 <= size; ++at) {
        const std::uint8_t* interface = bytes + at;
        const std::size_t next = at + interface[0];
        if (interface[0] < 9 || interface[1] != 4 || interface[5] != 0xFE || interface[6] != 1 ||
            interface[7] > 2 || next + 7 > size)
            continue;
        const std::uint8_t* functional = bytes + next;
        if (functional[0] >= 7 && functional[1] == 0x21 && next + functional[0] <= size &&
            interface[2] == info.interfaceNumber && modeOf(interface) == info.mode &&
            functional[2] == info.bmAttributes && le16(functional + 3) == info.wDetachTimeOut &&
            le16(functional + 5) == info.wTransferSize)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 65535)
        return 0;
    // An exact-size heap copy: any read past the end is a sanitizer report.
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size ? size : 1]);
    std::copy(data, data + size, bytes.get());
    Info info{7, 0xAA, kUntouched, kUntouched, kUntouched};
    ZQ::HWA2::DFUDevice::findDFUInterface(reinterpret_cast<const ZQ::HWA2::USB::DescriptorHeader*>(bytes.get()),
                                          static_cast<unsigned>(size), info);
    if (info.mode > 2)
        std::abort();
    if (info.mode == 0) {
        // Nothing found: the functional fields are cleared, the interface number is left alone.
        if (info.bmAttributes != 0 || info.wDetachTimeOut != 0 || info.wTransferSize != 0 ||
            info.interfaceNumber != kUntouched)
            std::abort();
    } else if (!bytesHoldTheReportedPair(bytes.get(), size, info)) {
        std::abort();
    }
    return 0;
}
