#pragma once
// GNU gettext message catalogues (MO files) from the application bundle's language folders.

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ZQ::FND {

class Stream;

// The three-letter code of a language or language folder name ("de_DE" and "DEU" give "DEU");
// anything unknown gives "ENG".
const char* getLocaleIdentifier(const char* name);

class GetTextLoader {
public:
    // The chosen language code; first byte 0: never chosen, 1: chosen, none; a letter: a code.
    static char s_Locale[16];

    // Chooses the catalogue language: `locale` when given, else the bundle's localisation that
    // the user prefers.
    static void initLocale(const char* locale);

    // Loads the catalogue `domain` of the language `code` from the bundle's resources.
    void loadLocaleDomain(const char* domain, const char* code);
    // Reads one MO file. A damaged file (bad magic or revision, a table or text outside the
    // file, a short read) loads nothing at all.
    void loadDomain(Stream& stream);
    // The translation of `key` with its length, or the key itself when there is none.
    std::pair<const char*, size_t> getLoadedText(const char* key) const;

private:
    std::map<std::string, std::string> m_texts;
};

namespace DETAIL {
// The localisation folder name (without ".lproj") for the user's languages, walked in order:
// "C" and "POSIX" are skipped, as is any language that would fall back to English without
// being English; the first whose code has a folder wins, English only at the end. Empty
// when the bundle has no localisations.
std::string choosePreferredLocalisation(const std::vector<std::string>& userLanguages,
                                        const std::vector<std::string>& localisations);
} // namespace DETAIL

} // namespace ZQ::FND
