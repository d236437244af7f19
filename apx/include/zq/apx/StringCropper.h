#pragma once
// The foundation's string cropper, measuring with a font.

#include "zq/fnd/CharSequence.h"
#include "zq/fnd/StringCropper.h"

#include <string>

namespace ZQ::APX {

class Font;

class StringCropper {
public:
    std::string cropString(const FND::CharSequence<char>& text, const Font& font, int width) const;

private:
    FND::StringCropper m_cropper;
};

} // namespace ZQ::APX
