#pragma once
// A style property as the sheets store it: a typed value, its interned name, and the unit that
// says how the value was written (and so which kind it holds).

#include "zq/fnd/Rect.h"
#include "zq/fnd/Symbol.h"
#include "zq/wdg/LazyPicture.h"

#include <boost/blank.hpp>
#include <boost/variant.hpp>

#include <cstdint>
#include <string>

namespace ZQ::APX {
class Font;
}

namespace ZQ::WDG {

class Property {
public:
    enum eUnit : int32_t {
        eNone = 0,        // a number without unit
        ePixels = 1,      // "px"
        ePercent = 2,     // "%"
        eBool = 3,        // true or false
        eUrl = 4,         // url("...")
        eWord = 5,        // a bare word
        eColor = 6,       // rgb(), rgba(), #hex
        eFont = 7,        // composite font
        ePicture = 8,     // composite picture
        eDisplacement = 9 // composite displacement
    };
    // Empty, or exactly one of these; readers get nothing for another alternative.
    using Value = boost::variant<boost::blank, float, uint32_t, int32_t, bool, std::string,
                                 const ZQ::APX::Font*, ZQ::FND::Point, LazyPicture>;

    Property() = default;
    Property(zq::symbol name, Value value, eUnit unit) : m_value(std::move(value)), m_name(name), m_unit(unit)
    {
    }

    const Value& getValue() const { return m_value; }
    zq::symbol getName() const { return m_name; }
    eUnit getUnit() const { return m_unit; }
    bool isEmpty() const { return m_value.which() == 0; }

    template <typename T> const T* get() const { return boost::get<T>(&m_value); }

    // The boolean reading: a bool, a unit-less number (0 false), or the words yes/true/no/false.
    const bool* getBoolValue() const;

    static const bool s_bValues[2];

private:
    Value m_value;
    zq::symbol m_name;
    eUnit m_unit = eNone;
};

} // namespace ZQ::WDG
