/*
 * Restricts text to the characters 1 to 127: appendCharASCII skips others, while toAscii returns
 * an empty string as soon as it meets one.
 */
#include "zq/fnd/StringUtil.h"

namespace ZQ::FND::StringUtil {
namespace {

bool isAscii(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 1 && byte <= 127;
}

} // namespace

void appendCharASCII(std::string& text, char c)
{
    if (isAscii(c))
        text += c;
}

std::string toAscii(const std::string& text)
{
    for (char c : text) {
        if (!isAscii(c))
            return {};
    }
    return text;
}

void removeFirst(std::string& text, unsigned long n)
{
    // A count beyond the length empties the text.
    text.erase(0, n);
}

} // namespace ZQ::FND::StringUtil
