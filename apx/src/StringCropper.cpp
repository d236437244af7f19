/*
 * Crops text to a width by handing m_cropper two callbacks that measure with the given font,
 * positions rounded down.
 */
#include "zq/apx/StringCropper.h"

#include "zq/apx/Font.h"

namespace ZQ::APX {

std::string StringCropper::cropString(const FND::CharSequence<char>& text, const Font& font, int width) const
{
    return m_cropper.cropString(
        text, width, [&font](const char* s) { return font.getStringWidth(s, -1); },
        [&font](const char* s, int x) { return font.getCharPos(s, x, Font::eRoundDown); });
}

} // namespace ZQ::APX
