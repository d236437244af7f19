/*
 * Converts UTF-16 to UTF-8 through Boost.Locale; a null pointer or a zero count gives an empty
 * string.
 */
#include "USB/TextConversion.h"

#include <boost/locale/encoding_utf.hpp>

namespace ZQ::HWA2 {

std::string utf16ToUtf8(const char16_t* units, std::size_t count)
{
    if (!units || count == 0)
        return {};
    return boost::locale::conv::utf_to_utf<char>(units, units + count, boost::locale::conv::skip);
}

} // namespace ZQ::HWA2
