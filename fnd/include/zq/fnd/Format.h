/*
 * Fills a pattern's placeholders and returns the finished string, either from raw pattern text
 * with one argument or from an already parsed format with several.
 */
#pragma once
// One-call wrappers around boost::format for texts with placeholders.

#include <boost/format.hpp>
#include <string>

namespace ZQ::FND::DETAIL {

template <typename Char>
struct FormatHelper {
    using FormatResultStringType = std::basic_string<Char>;
};

template <typename Char, typename T>
typename FormatHelper<Char>::FormatResultStringType BasicFormat(const Char* pattern, const T& argument)
{
    boost::basic_format<Char> format(pattern);
    format % argument;
    return format.str();
}

template <typename Char>
struct FormatApply {
    // Taking the format by value leaves the caller's parsed format unfed and reusable; "%1% of
    // %2%" with 3 and 7 gives "3 of 7".
    template <typename... A>
    static typename FormatHelper<Char>::FormatResultStringType apply(boost::basic_format<Char> format,
                                                                     const A&... arguments)
    {
        (format % ... % arguments);
        // By default boost throws here when placeholders remain unfilled.
        return format.str();
    }
};

} // namespace ZQ::FND::DETAIL
