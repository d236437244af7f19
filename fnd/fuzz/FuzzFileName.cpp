// Feeds arbitrary text to the file-name parser, the POSIX and URL conversions and the percent-decoder,
// and checks that every name split into parts keeps full = volume + path + name + extension (a volume
// name keeps its text as the volume and ":" as its path).
#include "zq/fnd/FileName.h"
#include "zq/fnd/FileTypeManager.h"
#include "zq/fnd/URI.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void checkParts(const ZQ::FND::FileName& name)
{
    if (name.getMode() != ZQ::FND::FileName::eVolume &&
        name.getFull() != name.getVolume() + name.getPath() + name.getName() + name.getExtension())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialised = ZQ::FND::FileTypeManager::init();
    (void)initialised;
    const std::string text(reinterpret_cast<const char*>(data), size);

    ZQ::FND::FileName colon(text);
    checkParts(colon);
    colon.setPath(":x:" + text, ZQ::FND::FileName::ePathAfterVolume);
    checkParts(colon);
    ZQ::FND::FileTypeManager::determineType(colon);

    const ZQ::FND::FileName posix{boost::filesystem::path(text)};
    checkParts(posix);
    if (!posix.getSubpath().empty())
        std::abort();

    ZQ::FND::util::decodeURI(text);
    ZQ::FND::URI uri;
    uri.createCanonicalLocation(text);
    ZQ::FND::FileName fromUrl;
    if (uri.getFileName(fromUrl)) {
        checkParts(fromUrl);
        if (!fromUrl.getSubpath().empty())
            std::abort();
    }
    const ZQ::FND::URI back(posix);
    back.get();
    return 0;
}
