/*
 * Gives read access to resources compiled into the program. init looks up the bytes by number or
 * by name, and openOver wraps them in a MemoryStorage to which read, write and seek64 are passed
 * on. After such a call the inner storage's state is copied back, so that both objects agree.
 */
#include "zq/fnd/ResourceStorage.h"

#include "zq/fnd/CompiledResources.h"

#include <exception>
#include <iostream>
#include <string>

namespace ZQ::FND {

ResourceStorage::~ResourceStorage() = default;

void ResourceStorage::openOver(const unsigned char* data, size_t size)
{
    // Drops the storage of an earlier init. A lookup that fails does not get here and leaves the
    // earlier resource in place.
    m_inner = std::make_unique<MemoryStorage>();
    // The compiled-in bytes are read in place; read access keeps writes away from them.
    m_inner->init(eRead, const_cast<unsigned char*>(data), size);
    m_accessMode = eRead;
    m_state = 1;
}

// This platform has no bundle resource map: the bundle argument finds nothing of its own, and the
// compiled-in resources are the only source.
bool ResourceStorage::init(void*, unsigned int id, const char* type)
{
    const std::string typeText = type ? type : "";
    try {
        const auto data = zq::compiled_resources::resolve_resource_data(zq::symbol(typeText), id);
        // A null pointer counts as not found and returns false without a message; a non-null
        // pointer with size 0 still opens.
        if (!data.data())
            return false;
        openOver(data.data(), data.size());
        return true;
    } catch (const std::exception&) {
        std::cerr << "cannot resolve resource: " << typeText << ' ' << id << std::endl;
        return false;
    }
}

bool ResourceStorage::init(void*, const char* name, const char* type)
{
    const std::string typeText = type ? type : "";
    const std::string nameText = name ? name : "";
    try {
        const auto data = zq::compiled_resources::resolve_resource_data(zq::symbol(nameText));
        if (!data.data())
            return false;
        openOver(data.data(), data.size());
        return true;
    } catch (const std::exception&) {
        std::cerr << "cannot resolve resource: " << typeText << ' ' << nameText << std::endl;
        return false;
    }
}

size_t ResourceStorage::read(void* buffer, size_t length)
{
    if (!m_inner || !canTransfer())
        return 0;
    const size_t count = m_inner->read(buffer, length);
    m_state = m_inner->getState();
    return count;
}

size_t ResourceStorage::write(const void* data, size_t length)
{
    if (!m_inner || !canTransfer())
        return 0;
    const size_t count = m_inner->write(data, length);
    m_state = m_inner->getState();
    return count;
}

int64_t ResourceStorage::getPos64() const
{
    return m_inner && isOpen() ? m_inner->getPos64() : -1;
}

void ResourceStorage::seek64(int64_t offset, eSeekMode mode)
{
    // A relative seek needs the same condition as a transfer, while seeks from the start or the
    // end need only a non-zero state.
    if (!m_inner || m_state == 0 || (mode == eSeekCur && !canTransfer()))
        return;
    m_inner->seek64(offset, mode);
    m_state = m_inner->getState();
}

} // namespace ZQ::FND
