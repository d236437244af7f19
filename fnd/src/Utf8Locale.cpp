/*
 * Supplies one UTF-8 locale, chosen on first use and then kept, and maps single code points to
 * upper case with it.
 */
#include "zq/fnd/StringUtil.h"

#include <stdexcept>

namespace ZQ::FND::DETAIL {
namespace {

std::locale makeUtf8Locale()
{
    // Many systems carry only C.UTF-8; case mapping must work there too.
    for (const char* name : {"en_US.UTF-8", "C.UTF-8"}) {
        // std::locale throws for a name the system lacks, which moves the loop on to the next
        // candidate.
        try {
            return std::locale(name);
        } catch (const std::runtime_error&) {
        }
    }
    return std::locale::classic();
}

} // namespace

const std::locale& getUtf8Locale()
{
    static const std::locale locale = makeUtf8Locale();
    return locale;
}

char32_t toUpperCodePoint(char32_t c)
{
    static const auto& ctype = std::use_facet<std::ctype<wchar_t>>(getUtf8Locale());
    static_assert(sizeof(wchar_t) == sizeof(char32_t), "wide characters hold code points");
    return static_cast<char32_t>(ctype.toupper(static_cast<wchar_t>(c)));
}

} // namespace ZQ::FND::DETAIL
