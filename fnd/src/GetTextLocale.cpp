// Choosing the catalogue language and finding a domain's catalogue in the bundle.
#include "GetTextOSImpl.h"
#include "zq/fnd/FileName.h"
#include "zq/fnd/FileStream.h"
#include "zq/fnd/GetTextDomain.h"
#include "zq/fnd/GetTextLoader.h"

#include <cstring>

namespace ZQ::FND {

void GetTextLoader::initLocale(const char* locale)
{
    const bool given = locale != nullptr && locale[0] != '\0';
    std::string code;
    // With a bundle there is always a code: the given locale, else the best match, else ENG.
    // Without one, only a given locale counts and the code may stay empty.
    if (DETAIL::GetTextOSImpl::hasBundle()) {
        if (given) {
            code = getLocaleIdentifier(locale);
        } else {
            const std::string preferred = DETAIL::choosePreferredLocalisation(
                DETAIL::GetTextOSImpl::userLanguages(), DETAIL::GetTextOSImpl::bundleLocalisations());
            code = preferred.empty() ? "ENG" : getLocaleIdentifier(preferred.c_str());
        }
    } else if (given) {
        code = getLocaleIdentifier(locale);
    }
    // Clearing the whole buffer keeps the text terminated, because at most 15 characters are
    // copied into it.
    std::memset(s_Locale, 0, sizeof s_Locale);
    // The first byte 1 tells "no language chosen" apart from the zero of a buffer that was never
    // set.
    if (code.empty())
        s_Locale[0] = 1; // chosen: none
    else
        std::strncpy(s_Locale, code.c_str(), sizeof s_Locale - 1);
}

void GetTextLoader::loadLocaleDomain(const char* domain, const char* code)
{
    const std::string path = DETAIL::GetTextOSImpl::cataloguePath(domain, code);
    if (path.empty())
        return;
    FileStream stream;
    if (!stream.open(FileName(boost::filesystem::path(path)), IStorage::eRead, IStorage::eNoLock))
        return;
    stream.setByteOrder(Endian::eLittleEndian);
    loadDomain(stream);
}

GetTextDomain<const char*, std::string>& GetLibraryTextDomain()
{
    // Built on the first call, so it can be used from other static initialisers regardless of
    // their order.
    static GetTextDomain<const char*, std::string> s_Text("lib");
    return s_Text;
}

} // namespace ZQ::FND
