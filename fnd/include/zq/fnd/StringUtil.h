#pragma once
// Text helpers shared by every layer. All text is UTF-8.
// - Conversions drop what they cannot decode and never fail.
// - Code-point walks (comparison, search, matching count) throw std::out_of_range on malformed
//   UTF-8: clean text from outside with fromUTF_filter<char> before walking it.

#include <cstdint>
#include <locale>
#include <string>
#include <vector>

#include "zq/fnd/CharSequence.h"

namespace ZQ::FND {

namespace StringUtil {

constexpr unsigned long npos = static_cast<unsigned long>(-1);

// UTF-8 → UTF-8 (Char = char) or UTF-16 → UTF-8 (Char = char16_t), invalid sequences dropped.
template <typename Char> std::string fromUTF_filter(const std::basic_string<Char>& text);
template <> std::string fromUTF_filter<char>(const std::string& text);
template <> std::string fromUTF_filter<char16_t>(const std::u16string& text);

// UTF-16 units → UTF-8, unpaired surrogates dropped.
template <typename Char> std::string fromUTF(const Char* units, unsigned long count);
template <> std::string fromUTF<char16_t>(const char16_t* units, unsigned long count);

// The UTF-8 bytes of a view, invalid sequences dropped.
std::string filterUTF8(const CharSequence<char>& text);

// Code-point comparison of two NUL-terminated texts: 0 equal, -1 a before b, 1 a after b.
// Case-insensitively, the upper-case mappings are compared.
template <typename Char> int wstrcmpc(const Char* a, const Char* b, bool caseSensitive);
template <> int wstrcmpc<char>(const char* a, const char* b, bool caseSensitive);

// Byte offset of the first case-insensitive occurrence of sub at or after byte start, or npos.
unsigned long findPosOfSubStringNoCase(const std::string& text, const std::string& sub, unsigned long start);

// Byte length of the longest common prefix of a (from byte start) and b, in whole code points.
unsigned long countMatchingCharacters(const std::string& a, const std::string& b, unsigned long start,
                                      bool caseSensitive);

// Appends c only when it is an ASCII byte 1..127.
void appendCharASCII(std::string& text, char c);
// The text when every byte is in 1..127, else empty.
std::string toAscii(const std::string& text);
// Erases the first n bytes (all of them when n is at least the length).
void removeFirst(std::string& text, unsigned long n);

} // namespace StringUtil

// An owned converted text that hands out its units and length.
template <typename Char> class ConvertedCharSequence {
public:
    explicit ConvertedCharSequence(std::vector<Char> units) : m_units(std::move(units)) {}

    const Char* data() const noexcept { return m_units.data(); }
    std::size_t length() const noexcept { return m_units.size(); }
    CharSequence<Char> view() const noexcept { return CharSequence<Char>(data(), length()); }

private:
    std::vector<Char> m_units;
};

namespace details {

template <typename To, typename From, bool Filter> struct utf_to_utf_chseqref;

// UTF-8 → UTF-16 (char16_t or unsigned short units), invalid sequences dropped.
template <typename To> struct utf_to_utf_chseqref<To, char, true> {
    static_assert(sizeof(To) == 2, "UTF-16 units are 16 bits wide");
    static ConvertedCharSequence<To> create(const std::string& text);
};

extern template struct utf_to_utf_chseqref<char16_t, char, true>;
extern template struct utf_to_utf_chseqref<unsigned short, char, true>;

} // namespace details

template <typename To, typename From>
ConvertedCharSequence<To> utf_to_utf_chseqref(const std::basic_string<From>& text)
{
    return details::utf_to_utf_chseqref<To, From, true>::create(text);
}

namespace DETAIL {

// "en_US.UTF-8", else "C.UTF-8", else the classic locale; never throws.
const std::locale& getUtf8Locale();

// Upper-case mapping under getUtf8Locale(); code points without one map to themselves.
char32_t toUpperCodePoint(char32_t c);

// Reads an unsigned number from toAscii(text) at startPos, decimal or hexadecimal. ok (when
// given) tells success; endPos is npos on failure, the text length when the number ended the
// text, else the position after the number.
template <typename T>
void LexicalCastHelper(const std::string& text, T& value, bool* ok, unsigned long& endPos,
                       unsigned long startPos, bool hex);
template <>
void LexicalCastHelper<unsigned int>(const std::string& text, unsigned int& value, bool* ok,
                                     unsigned long& endPos, unsigned long startPos, bool hex);

} // namespace DETAIL

} // namespace ZQ::FND
