#pragma once
// Case-insensitive name comparison for lookups. Names come from outside (disks, dialogs, URLs), so
// malformed UTF-8 is no match rather than an error.

#include <string>

namespace ZQ::FND::DETAIL {

bool equalNamesNoCase(const std::string& a, const std::string& b);

} // namespace ZQ::FND::DETAIL
