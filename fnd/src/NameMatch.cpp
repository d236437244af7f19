#include "NameMatch.h"

#include "zq/fnd/StringUtil.h"

#include <stdexcept>

namespace ZQ::FND::DETAIL {

bool equalNamesNoCase(const std::string& a, const std::string& b)
{
    // The code-point comparison stops at a NUL; a name holding one matches only itself.
    if (a.find('\0') != std::string::npos || b.find('\0') != std::string::npos)
        return a == b;
    try {
        return StringUtil::wstrcmpc<char>(a.c_str(), b.c_str(), false) == 0;
    } catch (const std::out_of_range&) {
        return false;
    }
}

} // namespace ZQ::FND::DETAIL
