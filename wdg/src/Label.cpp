/*
 * Sets up a label in one chainable call: the text panel painter, the text, then the named style.
 */
#include "zq/wdg/Label.h"

namespace ZQ::WDG {

zq::symbol Label::getClassName()
{
    static const zq::symbol name(std::string("Label"));
    return name;
}

Label& Label::style(const std::string& text, const char* styleName)
{
    setTextPanelPainter();
    setInvalid(0);
    setText(text);
    styleDefault(styleName);
    return *this;
}

} // namespace ZQ::WDG
