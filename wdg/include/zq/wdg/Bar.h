#pragma once
// The toolkit's container: stacks its children in one direction with a fixed spacing, and can
// size itself across that direction to fit its largest child.

#include "zq/wdg/PanelDrawer.h"
#include "zq/wdg/WidgetAlignment.h"
#include "zq/wdg/WidgetTemplate.h"

#include <functional>

namespace ZQ::WDG {

class Bar : public WidgetTemplate<Bar> {
public:
    using BreadthFunction = std::function<void(Bar&)>;

    static zq::symbol getClassName();
    zq::symbol getClass() const override { return getClassName(); }

    eWidgetAlignment getDirection() const { return m_direction; }
    int32_t getSpacing() const { return m_spacing; }
    // Sets the stacking direction and the style name (null: none); re-reads the stylesheet.
    Bar& style(eWidgetAlignment direction, const char* styleName);
    // Makes the breadth follow the largest child, before and after every layout pass.
    Bar& styleBreadthMax();
    // Sizes the bar across its direction to its largest active child.
    void setBreadthMax();

    void onAlign() override;
    void onStyleSheetChanged() override;
    void setArrangedWidth(int width) override;
    void setArrangedHeight(int height) override;

protected:
    eWidgetAlignment m_direction = eAlignTopToBottom;
    int32_t m_spacing = 0;
    // The child that takes the length the others leave; -1 for none.
    int32_t m_flexibleChild = -1;
    BreadthFunction m_breadthFunction;
    // The length along the direction is the bar's own; the parent's stacking doesn't set it.
    bool m_automaticLength = false;
    PanelDrawer m_panelDrawer;

private:
    void fitFlexibleChild();
    void warnComputedProperty(const zq::symbol& name, const char* computedBy) const;
};

} // namespace ZQ::WDG
