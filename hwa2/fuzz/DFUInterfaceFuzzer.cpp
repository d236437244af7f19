// Arbitrary bytes as a configuration descriptor, searched for the DFU interface: the search must stay
// inside exactly the bytes it was given and end.

#include "zq/hwa2/DFUDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 65535)
        return 0;
    // An exact-size heap copy: any read past the end is a sanitizer report.
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size ? size : 1]);
    std::copy(data, data + size, bytes.get());
    ZQ::HWA2::DFUDevice::tDFUInfo info;
    ZQ::HWA2::DFUDevice::findDFUInterface(reinterpret_cast<const ZQ::HWA2::USB::DescriptorHeader*>(bytes.get()),
                                          static_cast<unsigned>(size), info);
    return info.mode > 2 ? 1 : 0;
}
