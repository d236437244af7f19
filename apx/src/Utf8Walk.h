#pragma once
// Walks UTF-8 text one character at a time. Malformed or cut sequences are skipped whole,
// like the text conversions do: they are no characters and have no width.

#include <boost/locale/utf.hpp>

namespace ZQ::APX::DETAIL {

struct Utf8Char {
    char32_t code;    // valid only when `valid`
    const char* next; // the byte after the sequence
    bool valid;
};

inline Utf8Char decodeUtf8(const char* p, const char* end)
{
    const char* it = p;
    const boost::locale::utf::code_point c = boost::locale::utf::utf_traits<char>::decode(it, end);
    if (it == p)
        ++it; // never stand still
    const bool valid = c != boost::locale::utf::illegal && c != boost::locale::utf::incomplete;
    return {valid ? char32_t(c) : U'\0', it, valid};
}

} // namespace ZQ::APX::DETAIL
