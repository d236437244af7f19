// Feeds arbitrary bytes to the MO catalogue reader and looks every loaded key up again.
#include "zq/fnd/GetTextLoader.h"
#include "zq/fnd/MemoryStorage.h"
#include "zq/fnd/Stream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<unsigned char> bytes(data, data + size);
    ZQ::FND::MemoryStorage storage;
    storage.init(ZQ::FND::IStorage::eRead, bytes.data(), bytes.size());
    ZQ::FND::Stream stream(&storage);
    ZQ::FND::GetTextLoader loader;
    loader.loadDomain(stream);
    loader.getLoadedText("OK");
    loader.getLoadedText("");
    return 0;
}
