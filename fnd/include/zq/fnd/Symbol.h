#pragma once
// Interned strings. Every distinct text is stored once, for the life of the process, in one
// table; a symbol is a pointer to its stored entry, so equality, ordering and hashing never
// touch the text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace zq {

namespace detail {

struct symbol_link {
    symbol_link* next;
};

// Linked into its bucket's chain once and never changed or freed afterwards.
struct symbol_entry : symbol_link {
    std::string text;
    std::uint64_t hash;
};

// h = h * 65599 + byte over the bytes taken as signed, modulo 2^64.
std::uint64_t symbol_text_hash(const char* text, std::size_t length);

} // namespace detail

class symbol {
public:
    // The symbol of the empty text.
    symbol();
    explicit symbol(const std::string& text);
    // Interns exactly `length` bytes at `text`.
    symbol(const char* text, unsigned long length);

    const std::string& string() const { return m_entry->text; }
    std::uint64_t hash() const { return m_entry->hash; }

    // Compares the stored text with a NUL-terminated text; a null text equals no symbol.
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }

    bool operator==(const symbol& other) const { return m_entry == other.m_entry; }
    bool operator!=(const symbol& other) const { return m_entry != other.m_entry; }
    // Identity order: stable within one run, not alphabetical.
    bool operator<(const symbol& other) const
    {
        return reinterpret_cast<std::uintptr_t>(m_entry) < reinterpret_cast<std::uintptr_t>(other.m_entry);
    }

private:
    const detail::symbol_entry* m_entry;
};

std::ostream& operator<<(std::ostream& out, const symbol& s);

} // namespace zq

template <> struct std::hash<zq::symbol> {
    std::size_t operator()(const zq::symbol& s) const noexcept { return static_cast<std::size_t>(s.hash()); }
};
