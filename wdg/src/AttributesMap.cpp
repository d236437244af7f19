/*
 * Stores string attributes by name and reports whether a set changed anything, so storing an equal
 * value again returns false.
 */
#include "zq/wdg/AttributesMap.h"

namespace ZQ::WDG {

bool AttributesMap::setAttribute(zq::symbol name, const std::string& value)
{
    auto [it, inserted] = m_values.try_emplace(name, value);
    if (inserted)
        return true;
    if (it->second == value)
        return false;
    it->second = value;
    return true;
}

// Null tells a missing name from an empty value.
const std::string* AttributesMap::find(zq::symbol name) const
{
    auto it = m_values.find(name);
    return it == m_values.end() ? nullptr : &it->second;
}

} // namespace ZQ::WDG
