// Code-point walks. They decode with Boost's strict UTF-8 iterator, which throws
// std::out_of_range on malformed input. Every walked text is NUL-terminated (a C text or a
// std::string's buffer), so a truncated sequence at the end meets the NUL and throws instead of
// reading past the end.

#include "zq/fnd/StringUtil.h"

#include <boost/regex/pending/unicode_iterator.hpp>

namespace ZQ::FND {
namespace {

using Utf8Iterator = boost::u8_to_u32_iterator<const char*, char32_t>;

bool sameCodePoint(char32_t a, char32_t b, bool caseSensitive)
{
    return a == b || (!caseSensitive && DETAIL::toUpperCodePoint(a) == DETAIL::toUpperCodePoint(b));
}

struct PrefixEnd {
    const char* a;
    const char* b;
};

// Walks [a, aEnd) and [b, bEnd) while their code points agree; returns where each walk stopped.
PrefixEnd matchPrefix(const char* a, const char* aEnd, const char* b, const char* bEnd, bool caseSensitive)
{
    Utf8Iterator ia(a);
    Utf8Iterator ib(b);
    while (ia.base() < aEnd && ib.base() < bEnd && sameCodePoint(*ia, *ib, caseSensitive)) {
        ++ia;
        ++ib;
    }
    return {ia.base(), ib.base()};
}

} // namespace

namespace StringUtil {

template <> int wstrcmpc<char>(const char* a, const char* b, bool caseSensitive)
{
    Utf8Iterator ia(a);
    Utf8Iterator ib(b);
    for (;; ++ia, ++ib) {
        char32_t ca = *ia;
        char32_t cb = *ib;
        if (ca == 0 || cb == 0)
            return ca == cb ? 0 : (cb == 0 ? 1 : -1);
        if (ca == cb)
            continue;
        if (!caseSensitive) {
            ca = DETAIL::toUpperCodePoint(ca);
            cb = DETAIL::toUpperCodePoint(cb);
            if (ca == cb)
                continue;
        }
        return ca < cb ? -1 : 1;
    }
}

unsigned long findPosOfSubStringNoCase(const std::string& text, const std::string& sub, unsigned long start)
{
    if (start >= text.size())
        return npos;
    if (sub.empty())
        return start;
    const char* const textEnd = text.data() + text.size();
    const char* const subEnd = sub.data() + sub.size();
    for (Utf8Iterator at(text.data() + start); at.base() < textEnd; ++at) {
        if (matchPrefix(at.base(), textEnd, sub.data(), subEnd, false).b >= subEnd)
            return static_cast<unsigned long>(at.base() - text.data());
    }
    return npos;
}

unsigned long countMatchingCharacters(const std::string& a, const std::string& b, unsigned long start,
                                      bool caseSensitive)
{
    if (b.empty() || start >= a.size())
        return 0;
    const char* from = a.data() + start;
    return static_cast<unsigned long>(
        matchPrefix(from, a.data() + a.size(), b.data(), b.data() + b.size(), caseSensitive).a - from);
}

} // namespace StringUtil
} // namespace ZQ::FND
