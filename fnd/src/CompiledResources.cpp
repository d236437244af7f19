/*
 * Keeps a process-wide registry of resource data in two separate maps, one keyed by name and one
 * by type and index. An entry registered under one kind of key is not found through the other. One
 * mutex guards both maps, for registration as well as lookup. A missing key makes the lookup throw
 * std::runtime_error.
 */
#include "zq/fnd/CompiledResources.h"

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace zq::compiled_resources {
namespace {

using type_index_key = std::pair<symbol, unsigned int>;

struct symbol_key_hash {
    std::size_t operator()(const symbol& s) const noexcept { return static_cast<std::size_t>(s.hash()); }
};

struct type_index_key_hash {
    std::size_t operator()(const type_index_key& key) const noexcept
    {
        const std::uint64_t mask = static_cast<std::uint64_t>(key.second) - 1u;
        return static_cast<std::size_t>((key.first.hash() * 0x9E3779B97F4A8000ull) & mask);
    }
};

using resource_map = std::unordered_map<symbol, resource_data, symbol_key_hash>;
using type_index_resource_map = std::unordered_map<type_index_key, resource_data, type_index_key_hash>;

// Registration normally happens at start-up, but nothing forbids it later, so lookups lock too.
std::mutex& get_resource_mutex()
{
    static std::mutex mutex;
    return mutex;
}

// A function-local static is built on first use, so code that registers resources from its own
// static initialisers does not depend on the initialisation order of source files.
resource_map& get_resource_map()
{
    static resource_map map;
    return map;
}

type_index_resource_map& get_type_index_resource_map()
{
    static type_index_resource_map map;
    return map;
}

// The caller must hold the resource mutex. Returning the entry by value means that no reference
// into the map outlives the lock.
template <typename Map, typename Key> resource_data find_or_throw(const Map& map, const Key& key)
{
    const auto it = map.find(key);
    if (it == map.end())
        throw std::runtime_error("resource not found");
    return it->second;
}

} // namespace

resource_data resolve_resource_data(symbol name)
{
    std::lock_guard<std::mutex> lock(get_resource_mutex());
    return find_or_throw(get_resource_map(), name);
}

resource_data resolve_resource_data(symbol type, unsigned int index)
{
    std::lock_guard<std::mutex> lock(get_resource_mutex());
    return find_or_throw(get_type_index_resource_map(), type_index_key(type, index));
}

void register_resource_data(symbol name, resource_data data)
{
    std::lock_guard<std::mutex> lock(get_resource_mutex());
    // Registering a name again replaces the earlier data, so the last registration wins; the type
    // and index overload behaves alike.
    get_resource_map().insert_or_assign(name, data);
}

void register_resource_data(symbol type, unsigned int index, resource_data data)
{
    std::lock_guard<std::mutex> lock(get_resource_mutex());
    get_type_index_resource_map().insert_or_assign(type_index_key(type, index), data);
}

} // namespace zq::compiled_resources
