#pragma once
// A pluggable settings store. Nothing is installed unless a caller installs an implementation.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ZQ::FND {

class IRegistryImpl;

class Registry {
public:
    enum eGetMode {
        eFirstValue = 0, // the first value stored under the key
        eAllValues = 1,  // every value stored under the key
    };

    // Fills values from the installed store; false when the key is unknown or no store is installed.
    static bool get(const char* key, std::vector<std::string>& values, eGetMode mode);
    // Closes and destroys the installed store; always true.
    static bool deInit();
    // Installs a store, closing and destroying the one installed before.
    static void install(std::unique_ptr<IRegistryImpl> impl);

    static IRegistryImpl* s_pImpl;
};

// What a settings store offers.
class IRegistryImpl {
public:
    virtual ~IRegistryImpl() = default;
    virtual bool get(const char* key, std::vector<std::string>& values, Registry::eGetMode mode) = 0;
    virtual void close() = 0;
};

namespace DETAIL {
struct Autolock {
    static std::recursive_mutex s_mutex;
};
} // namespace DETAIL

} // namespace ZQ::FND
