/*
 * Guards one process-wide registry implementation with a recursive mutex: install takes ownership
 * of the object, get forwards to it, and deInit closes and deletes it.
 */
#include "zq/fnd/Registry.h"

namespace ZQ::FND {

IRegistryImpl* Registry::s_pImpl = nullptr;
std::recursive_mutex DETAIL::Autolock::s_mutex;

bool Registry::get(const char* key, std::vector<std::string>& values, eGetMode mode)
{
    std::lock_guard<std::recursive_mutex> lock(DETAIL::Autolock::s_mutex);
    return s_pImpl && s_pImpl->get(key, values, mode);
}

bool Registry::deInit()
{
    std::lock_guard<std::recursive_mutex> lock(DETAIL::Autolock::s_mutex);
    if (s_pImpl) {
        s_pImpl->close();
        delete s_pImpl;
        s_pImpl = nullptr;
    }
    return true;
}

void Registry::install(std::unique_ptr<IRegistryImpl> impl)
{
    std::lock_guard<std::recursive_mutex> lock(DETAIL::Autolock::s_mutex);
    // deInit locks the same mutex again, which works only because it is recursive.
    deInit();
    s_pImpl = impl.release();
}

} // namespace ZQ::FND
