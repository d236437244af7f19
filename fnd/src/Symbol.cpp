/*
 * Interns strings: equal texts share one heap entry, and a symbol is a pointer to it. The
 * constructors hand their bytes to one hash table, which finds or adds the entry under a mutex;
 * later reads of the text take no lock. Entries are never freed, so a symbol stays readable after
 * the table is gone.
 */
#include "zq/fnd/Symbol.h"

#include <cstring>
#include <mutex>
#include <ostream>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZQ_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(ZQ_LEAK_CHECKED)
// Entries are never freed by design; tell the leak checker so it does not report them at exit.
#include <sanitizer/lsan_interface.h>
#define ZQ_KEEP_FOREVER(p) __lsan_ignore_object(p)
#else
#define ZQ_KEEP_FOREVER(p) ((void)(p))
#endif

namespace zq {
namespace detail {

// Each byte is sign-extended, so 0xFF adds -1 modulo 2^64 and the result does not depend on
// whether plain char is signed. "ab" gives 97 * 65599 + 98 = 6363201.
std::uint64_t symbol_text_hash(const char* text, std::size_t length)
{
    std::uint64_t h = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<std::int64_t>(static_cast<signed char>(text[i]));
        h = h * 65599u + static_cast<std::uint64_t>(byte);
    }
    return h;
}

} // namespace detail

namespace {

using detail::symbol_entry;
using detail::symbol_link;

bool same_bytes(const std::string& stored, const char* text, std::size_t length)
{
    return stored.size() == length && (length == 0 || std::memcmp(stored.data(), text, length) == 0);
}

class symbol_table {
public:
    static constexpr std::size_t bucket_count = 4096;

    symbol_table()
    {
        // An empty chain is a head that points to itself, so a walk ends when it meets its head
        // again.
        for (auto& head : m_buckets)
            head.next = &head;
    }

    // Entries outlive the table: symbols held by objects destroyed after it still read their
    // text, so the chains are only unlinked.
    ~symbol_table()
    {
        for (auto& head : m_buckets) {
            symbol_link* p = head.next;
            while (p != &head) {
                symbol_link* next = p->next;
                p->next = nullptr;
                p = next;
            }
            head.next = &head;
        }
    }

    symbol_table(const symbol_table&) = delete;
    symbol_table& operator=(const symbol_table&) = delete;

    const symbol_entry* intern(const char* text, std::size_t length)
    {
        const std::uint64_t h = detail::symbol_text_hash(text, length);
        // Held across search and insertion; otherwise two threads could each add an entry for the
        // same text.
        std::lock_guard<std::mutex> lock(m_mutex);
        // The mask works because bucket_count is a power of two: hash 6363201 & 4095 picks bucket
        // 2113.
        symbol_link& head = m_buckets[h & (bucket_count - 1)];
        for (symbol_link* p = head.next; p != &head; p = p->next) {
            const auto* entry = static_cast<const symbol_entry*>(p);
            if (entry->hash == h && same_bytes(entry->text, text, length))
                return entry;
        }
        auto* entry = new symbol_entry{{head.next}, std::string(text, length), 0};
        entry->hash = detail::symbol_text_hash(entry->text.data(), entry->text.size());
        ZQ_KEEP_FOREVER(entry);
        head.next = entry;
        return entry;
    }

private:
    symbol_link m_buckets[bucket_count];
    std::mutex m_mutex;
};

symbol_table& get_symbol_table()
{
    static symbol_table table;
    return table;
}

const symbol& get_empty_symbol()
{
    // The string argument selects the interning constructor; the default one would re-enter this
    // function while the static is still being initialised.
    static const symbol empty(std::string{});
    return empty;
}

} // namespace

symbol::symbol() : symbol(get_empty_symbol()) {}

symbol::symbol(const std::string& text) : m_entry(get_symbol_table().intern(text.data(), text.size())) {}

symbol::symbol(const char* text, unsigned long length) : m_entry(get_symbol_table().intern(text, length)) {}

bool symbol::operator==(const char* text) const
{
    if (!text)
        return false;
    // Compares bytes without interning the argument, so the table does not grow.
    return same_bytes(m_entry->text, text, std::strlen(text));
}

std::ostream& operator<<(std::ostream& out, const symbol& s)
{
    return out.write(s.string().data(), static_cast<std::streamsize>(s.string().size()));
}

} // namespace zq
