// Catalogues are the bundle's Resources/<code>.lproj/<domain>.mo; the user's languages come
// from GLib (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, in that order).
#include "GetTextOSImpl.h"

#include "zq/fnd/Bundle.h"

#include <glib.h>

namespace ZQ::FND::DETAIL::GetTextOSImpl {

bool hasBundle()
{
    return getCurrentDSOHandle() != nullptr;
}

std::vector<std::string> bundleLocalisations()
{
    const Bundle* bundle = getCurrentDSOHandle();
    return bundle ? bundle->getLocalizations() : std::vector<std::string>();
}

std::vector<std::string> userLanguages()
{
    std::vector<std::string> languages;
    for (const gchar* const* name = g_get_language_names(); name && *name; ++name)
        languages.emplace_back(*name);
    return languages;
}

std::string cataloguePath(const char* domain, const char* code)
{
    const Bundle* bundle = getCurrentDSOHandle();
    if (bundle == nullptr || domain == nullptr)
        return std::string();
    return bundle->findResource(domain, "mo", std::string(), code ? code : "");
}

} // namespace ZQ::FND::DETAIL::GetTextOSImpl
