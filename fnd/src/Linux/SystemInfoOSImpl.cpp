// Host counters and identity texts from POSIX and GLib.
#include "SystemInfoOSImpl.h"

#include <glib.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace ZQ::FND::DETAIL::SystemInfoOSImpl {

uint32_t hostLogicalProcessors()
{
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<uint32_t>(n) : 1u;
}

std::string firstPreferredLanguage()
{
    // GLib lists the user's languages from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, ending in "C".
    const gchar* const* names = g_get_language_names();
    if (names == nullptr || names[0] == nullptr)
        return std::string();
    if (std::strcmp(names[0], "C") == 0 || std::strcmp(names[0], "POSIX") == 0)
        return std::string();
    return names[0];
}

std::string currentLocaleIdentifier()
{
    // The locale the user's environment asks for, whether or not the process has set it.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = g_getenv(variable);
        if (value != nullptr && value[0] != '\0')
            return value;
    }
    return "C";
}

std::string machineName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return name;
}

} // namespace ZQ::FND::DETAIL::SystemInfoOSImpl
