// Conversions between UTF-8 and UTF-16. Each decodes with Boost.Locale's UTF traits, drops the
// reserved illegal and incomplete values and carries on after the bytes the decoder consumed.

#include "zq/fnd/StringUtil.h"

#include <boost/locale/utf.hpp>

#include <iterator>

namespace ZQ::FND {
namespace {

namespace utf = boost::locale::utf;

bool isDecoded(utf::code_point c)
{
    return c != utf::illegal && c != utf::incomplete;
}

template <typename From, typename Out> void transcode(const From* p, const From* end, Out out)
{
    using ToChar = typename Out::container_type::value_type;
    while (p != end) {
        // decode moves p past the bytes it used even when the sequence is malformed, so the loop
        // reaches end.
        const utf::code_point c = utf::utf_traits<From>::decode(p, end);
        if (isDecoded(c))
            out = utf::utf_traits<ToChar>::encode(c, out);
    }
}

} // namespace

namespace StringUtil {

std::string filterUTF8(const CharSequence<char>& text)
{
    std::string result;
    // Enough for the whole result, since dropping malformed sequences can only shorten the text.
    result.reserve(text.size());
    transcode(text.begin(), text.end(), std::back_inserter(result));
    return result;
}

template <> std::string fromUTF_filter<char>(const std::string& text)
{
    return filterUTF8(text);
}

template <> std::string fromUTF<char16_t>(const char16_t* units, unsigned long count)
{
    std::string result;
    // A starting size only: one UTF-16 unit can become three bytes, as U+20AC does, and the string
    // then grows.
    result.reserve(count);
    // With a count of 0 units is not read, so it may be null.
    if (count)
        transcode(units, units + count, std::back_inserter(result));
    return result;
}

template <> std::string fromUTF_filter<char16_t>(const std::u16string& text)
{
    return fromUTF<char16_t>(text.data(), text.size());
}

} // namespace StringUtil

namespace details {

template <typename To>
ConvertedCharSequence<To> utf_to_utf_chseqref<To, char, true>::create(const std::string& text)
{
    std::vector<To> units;
    // An upper bound: one byte gives at most one unit, and a four-byte sequence gives two.
    units.reserve(text.size());
    transcode(text.data(), text.data() + text.size(), std::back_inserter(units));
    return ConvertedCharSequence<To>(std::move(units));
}

// create is defined in this source file, so a target type used from other files needs an explicit
// instantiation here.
template struct utf_to_utf_chseqref<char16_t, char, true>;
template struct utf_to_utf_chseqref<unsigned short, char, true>;

} // namespace details

} // namespace ZQ::FND
