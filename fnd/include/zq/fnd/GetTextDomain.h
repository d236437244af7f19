#pragma once
// One text domain: the catalogue named after the domain in the chosen language, loaded on
// creation, with a cache of the translations handed out per key pointer.

#include "zq/fnd/GetTextLoader.h"

#include <map>
#include <string>

namespace ZQ::FND {

template <typename Key, typename Value> class GetTextDomain;

template <> class GetTextDomain<const char*, std::string> {
public:
    explicit GetTextDomain(const char* domain)
    {
        if (static_cast<unsigned char>(GetTextLoader::s_Locale[0]) >= 2)
            m_loader.loadLocaleDomain(domain, GetTextLoader::s_Locale);
    }

    // Keys are compared by address (callers pass literals); the reference stays valid as long
    // as the domain.
    const std::string& get(const char* const& key)
    {
        auto it = m_cache.find(key);
        if (it != m_cache.end())
            return it->second;
        const auto text = m_loader.getLoadedText(key);
        return m_cache.emplace(key, std::string(text.first ? text.first : "", text.second)).first->second;
    }

    GetTextLoader& getLoader() { return m_loader; }

private:
    std::map<const char*, std::string> m_cache;
    GetTextLoader m_loader;
};

// The library's own domain "lib" (message-box button titles).
GetTextDomain<const char*, std::string>& GetLibraryTextDomain();

} // namespace ZQ::FND
