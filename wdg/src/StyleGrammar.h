#pragma once
// The stylesheet grammar, kept to one translation unit because it compiles slowly.

#include <string>

namespace ZQ::WDG {

class StyleParser2;

namespace DETAIL {

// Reads [first, last) with a fresh grammar that reports to the parser; selectors carry fileName.
// True when the text was read to its end.
bool runStyleGrammar(StyleParser2& parser, const std::string& fileName, const char* first, const char* last);

} // namespace DETAIL

} // namespace ZQ::WDG
