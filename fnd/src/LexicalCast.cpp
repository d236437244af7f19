/*
 * Parses an unsigned number out of a string from a given position and reports where parsing
 * stopped, or npos on failure.
 */
#include "zq/fnd/StringUtil.h"

#include <boost/interprocess/streams/bufferstream.hpp>

namespace ZQ::FND::DETAIL {

template <>
void LexicalCastHelper<unsigned int>(const std::string& text, unsigned int& value, bool* ok,
                                     unsigned long& endPos, unsigned long startPos, bool hex)
{
    value = 0;
    const std::string ascii = StringUtil::toAscii(text);
    // Reads the text in place, without copying it into the stream.
    boost::interprocess::basic_ibufferstream<char> in(ascii.data(), ascii.size());
    if (startPos != 0)
        in.seekg(static_cast<std::streamoff>(startPos));
    in.setf(hex ? std::ios_base::hex : std::ios_base::dec, std::ios_base::basefield);
    in >> value;

    const bool failed = in.fail() || in.bad();
    if (ok)
        *ok = !failed;
    // For "42" the stream is at eof, where tellg would give -1, so the size 2 is used; "42;" stops
    // before the semicolon and tellg gives 2.
    if (failed)
        endPos = StringUtil::npos;
    else if (in.eof())
        endPos = ascii.size();
    else
        endPos = static_cast<unsigned long>(in.tellg());
}

} // namespace ZQ::FND::DETAIL
