/*
 * Reads a property as a boolean and answers with a pointer into a static pair, so null can mean
 * "not a boolean" as distinct from false.
 */
#include "zq/wdg/Property.h"

namespace ZQ::WDG {

const bool Property::s_bValues[2] = {false, true};

const bool* Property::getBoolValue() const
{
    if (const bool* b = get<bool>())
        return b;
    // Numbers count only without a unit: 3 is true, 0 is false.
    if (const int32_t* i = get<int32_t>())
        return m_unit == eNone ? &s_bValues[*i != 0] : nullptr;
    if (const uint32_t* u = get<uint32_t>())
        return m_unit == eNone ? &s_bValues[*u != 0] : nullptr;
    if (const std::string* word = get<std::string>()) {
        if (m_unit != eWord)
            return nullptr;
        if (*word == "yes" || *word == "true")
            return &s_bValues[1];
        if (*word == "no" || *word == "false")
            return &s_bValues[0];
    }
    return nullptr;
}

} // namespace ZQ::WDG
