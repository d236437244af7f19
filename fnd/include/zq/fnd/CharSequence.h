#pragma once
// A non-owning view of text: pointer to the first unit and length in units. Need not be
// NUL-terminated. CharSequence<char> is the usual argument type for UTF-8 text.

#include <cstdint>
#include <string>
#include <string_view>

namespace ZQ::FND {

template <typename Char> class CharSequence {
public:
    using size_type = std::uint64_t;

    constexpr CharSequence() noexcept = default;
    constexpr CharSequence(const Char* text, size_type length) noexcept : m_pText(text), m_length(length) {}
    // A NUL-terminated text; null is the empty view.
    CharSequence(const Char* text) noexcept
        : m_pText(text), m_length(text ? std::char_traits<Char>::length(text) : 0)
    {
    }
    CharSequence(const std::basic_string<Char>& text) noexcept : m_pText(text.data()), m_length(text.size())
    {
    }

    constexpr const Char* data() const noexcept { return m_pText; }
    constexpr size_type length() const noexcept { return m_length; }
    constexpr size_type size() const noexcept { return m_length; }
    constexpr bool empty() const noexcept { return m_length == 0; }
    constexpr const Char* begin() const noexcept { return m_pText; }
    constexpr const Char* end() const noexcept { return m_pText + m_length; }
    constexpr const Char& operator[](size_type i) const noexcept { return m_pText[i]; }

    std::basic_string<Char> str() const
    {
        return m_length ? std::basic_string<Char>(m_pText, m_length) : std::basic_string<Char>();
    }

private:
    const Char* m_pText = nullptr;
    size_type m_length = 0;
};

} // namespace ZQ::FND
