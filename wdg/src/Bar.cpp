#include "zq/wdg/Bar.h"

namespace ZQ::WDG {

zq::symbol Bar::getClassName()
{
    static const zq::symbol name(std::string("Bar"));
    return name;
}

Bar& Bar::style(eWidgetAlignment direction, const char* styleName)
{
    if (direction != m_direction) {
        m_direction = direction;
        setAlign();
    }
    setInvalid(0);
    styleDefault(styleName);
    return *this;
}

} // namespace ZQ::WDG
