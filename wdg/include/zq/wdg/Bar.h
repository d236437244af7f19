#pragma once
// The toolkit's container: stacks its children in one direction.

#include "zq/wdg/WidgetAlignment.h"
#include "zq/wdg/WidgetTemplate.h"

namespace ZQ::WDG {

class Bar : public WidgetTemplate<Bar> {
public:
    static zq::symbol getClassName();
    zq::symbol getClass() const override { return getClassName(); }

    eWidgetAlignment getDirection() const { return m_direction; }
    // Sets the stacking direction and the style name (null: none); re-reads the stylesheet.
    Bar& style(eWidgetAlignment direction, const char* styleName);

protected:
    eWidgetAlignment m_direction = eAlignTopToBottom;
};

} // namespace ZQ::WDG
