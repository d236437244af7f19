#pragma once
// Resources of the program handed out as streams, with an override table in front of the
// compiled-in resources.

#include "zq/fnd/Endian.h"
#include "zq/fnd/Stream.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace ZQ::APX {

struct ResourceMap {
    struct ResEntry {
        const void* data = nullptr;
        size_t size = 0;
    };
    // Resource type (four characters, the first in the highest byte) to resource id to bytes.
    std::map<uint32_t, std::map<uint32_t, ResEntry>> types;
};

class ResourceFacade {
public:
    // The resource of the four-character type and id, or null when there is none.
    static std::unique_ptr<FND::Stream> getResource(uint32_t id, const char* type,
                                                    FND::Endian::eByteOrder order);
    static void clearResourceMap();
    static uint32_t fourCharCode(const char* type);

    static ResourceMap g_theResourceMap;
};

} // namespace ZQ::APX
