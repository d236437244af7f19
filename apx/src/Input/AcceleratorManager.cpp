#include "zq/apx/AcceleratorManager.h"

namespace ZQ::APX {

namespace {
// Drops bits 17-23: the keypad bit and the unused bits beside it; keeps the key and the modifiers.
constexpr unsigned kKeyWithoutPadBits = 0xFF01FFFF;
} // namespace

void AcceleratorManagerImplMap::add(unsigned key, int command)
{
    m_map[key] = command;
}

void AcceleratorManagerImplMap::removeAll()
{
    m_map.clear();
}

int AcceleratorManagerImplMap::getCommand(unsigned key)
{
    auto it = m_map.find(key);
    if (it == m_map.end())
        it = m_map.find(key & kKeyWithoutPadBits);
    return it == m_map.end() ? 0 : it->second;
}

AcceleratorManager::AcceleratorManager() : m_pImpl(std::make_unique<AcceleratorManagerImplMap>()) {}

AcceleratorManager::~AcceleratorManager() = default;

} // namespace ZQ::APX
