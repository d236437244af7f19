/*
 * Keeps the program's name and signature in static storage, each replaced by its setter.
 */
#include "zq/fnd/Application.h"

#include <cstring>

namespace ZQ::FND {

char Application::s_pAppName[Application::kNameCapacity] = "ZQ Application";
FileTypeMacMagic Application::s_appSignature(0x3F3F3F3F);

void Application::setSignature(FileTypeMacMagic signature)
{
    s_appSignature = signature;
}

void Application::setName(const char* name)
{
    if (!name)
        return;
    // Longer names are cut at kNameCapacity - 1 bytes, leaving room for the terminator.
    const std::size_t length = strnlen(name, kNameCapacity - 1);
    std::memcpy(s_pAppName, name, length);
    s_pAppName[length] = '\0';
}

} // namespace ZQ::FND
