/*
 * Opens resources by number and four-character type, first from a process-wide table of in-memory
 * overrides, then through FND::ResourceStream. The table is keyed by the packed codes of
 * fourCharCode, so whoever fills it has to pack the type the same way.
 */
#include "zq/apx/ResourceFacade.h"

#include "zq/fnd/MemoryStream.h"
#include "zq/fnd/ResourceStream.h"

namespace ZQ::APX {

ResourceMap ResourceFacade::g_theResourceMap;

uint32_t ResourceFacade::fourCharCode(const char* type)
{
    uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
        // Testing type first covers a null argument as well as the bytes behind a terminator,
        // which are never read.
        const unsigned char c = type && type[i] ? static_cast<unsigned char>(type[i]) : 0;
        // The first character ends up in the top byte: "TEST" gives 0x54455354.
        code = code << 8 | c;
        if (c == 0)
            type = nullptr; // a shorter text is padded with zero bytes
    }
    return code;
}

std::unique_ptr<FND::Stream> ResourceFacade::getResource(uint32_t id, const char* type,
                                                         FND::Endian::eByteOrder order)
{
    // A miss on the type or on the id falls through to the ResourceStream below.
    if (!g_theResourceMap.types.empty()) {
        const auto typeIt = g_theResourceMap.types.find(fourCharCode(type));
        if (typeIt != g_theResourceMap.types.end()) {
            const auto entry = typeIt->second.find(id);
            if (entry != typeIt->second.end()) {
                auto stream = std::make_unique<FND::MemoryStream>();
                // Read access only: the bytes are never written through this stream.
                stream->getMemoryStorage().init(FND::IStorage::eRead, const_cast<void*>(entry->second.data),
                                                entry->second.size);
                stream->setByteOrder(order);
                return stream;
            }
        }
    }
    auto stream = std::make_unique<FND::ResourceStream>();
    if (!stream->init(nullptr, id, type))
        return nullptr;
    stream->setByteOrder(order);
    return stream;
}

void ResourceFacade::clearResourceMap()
{
    g_theResourceMap.types.clear();
}

} // namespace ZQ::APX
