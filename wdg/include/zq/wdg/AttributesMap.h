#pragma once
// The attributes a widget carries for stylesheet attribute selectors.

#include "zq/fnd/Symbol.h"

#include <map>
#include <string>

namespace ZQ::WDG {

class AttributesMap {
public:
    // True when the name was new or its value changed.
    bool setAttribute(zq::symbol name, const std::string& value);
    // The stored value, or null when the widget has no such attribute.
    const std::string* find(zq::symbol name) const;
    bool empty() const { return m_values.empty(); }

private:
    std::map<zq::symbol, std::string> m_values;
};

} // namespace ZQ::WDG
