#pragma once
// The platform half of bundles: reading Info.plist and finding the running executable.

#include <map>
#include <string>

namespace ZQ::FND::DETAIL::BundleOSImpl {

// The string values of the top-level dictionary of an XML property list. False with a
// message in `error` when the file cannot be read or parsed.
bool readInfoStrings(const std::string& path, std::map<std::string, std::string>& strings,
                     std::string& error);

// The absolute path of the running executable; empty when unknown.
std::string currentExecutablePath();

} // namespace ZQ::FND::DETAIL::BundleOSImpl
