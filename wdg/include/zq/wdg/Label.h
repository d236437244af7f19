#pragma once
// A passive caption: one text on a styled panel.

#include "zq/wdg/TextPanel.h"

namespace ZQ::WDG {

class Label : public TextPanel<Label> {
public:
    static zq::symbol getClassName();
    zq::symbol getClass() const override { return getClassName(); }

    // Sets the text, then the style name (null: none), and re-reads the stylesheet.
    virtual Label& style(const std::string& text, const char* styleName);
};

} // namespace ZQ::WDG
