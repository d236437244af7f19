#pragma once
// A row of a value control followed by its caption, as the wizard's revision rows are made.

#include "zq/wdg/Bar.h"
#include "zq/wdg/Label.h"

#include <memory>
#include <string>

namespace ZQ::GUI {

// A left-to-right row bar as wide as its tallest child, holding the value control (id "Value",
// empty text, handed back through `control`) and the caption label (id "Label").
template <typename Control>
std::shared_ptr<WDG::Bar> createControlWithLabel(std::shared_ptr<Control>& control, const char* controlStyle,
                                                 const char* captionStyle, const std::string& captionText)
{
    auto row = std::make_shared<WDG::Bar>();
    row->styleBreadthMax();
    row->style(WDG::eAlignLeftToRight, nullptr);
    control = std::make_shared<Control>();
    row->insertChildWidget(control, "Value");
    control->style(std::string(), controlStyle);
    auto caption = std::make_shared<WDG::Label>();
    row->insertChildWidget(caption, "Label");
    caption->style(captionText, captionStyle);
    return row;
}

} // namespace ZQ::GUI
