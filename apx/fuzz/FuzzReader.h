#pragma once
// One libFuzzer entry point per image reader: the input as a little-endian memory stream.

#include "zq/apx/Picture.h"
#include "zq/fnd/MemoryStream.h"

#include <cstdint>
#include <vector>

namespace ZQ::APX::FUZZ {

using Reader = bool (Picture::*)(FND::Stream&, PictureProperties::eOrientation, bool);

inline void readOnce(const uint8_t* data, size_t size, Reader reader)
{
    std::vector<uint8_t> bytes(data, data + size);
    FND::MemoryStream stream;
    stream.getMemoryStorage().init(FND::IStorage::eRead, bytes.data(), bytes.size());
    Picture picture;
    if ((picture.*reader)(stream, PictureProperties::eOrientationVertical, true)) {
        // Touch every pixel so that a short buffer shows up under the sanitizer.
        uint32_t sum = 0;
        for (int i = 0; i < picture.getWidth() * picture.getHeight(); ++i)
            sum += picture.getPixels()[i];
        picture.initEmptyAreaFlags();
        volatile uint32_t sink = sum;
        (void)sink;
    }
}

} // namespace ZQ::APX::FUZZ
