// Any text read as a stylesheet: the reading ends, at the end of the text, and never crashes.

#include "zq/wdg/StyleParser2.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZQ::WDG::StyleParser2 parser(nullptr);
    if (!parser.processString(std::string(reinterpret_cast<const char*>(data), size)))
        std::abort(); // recovery always reaches the end of the text
    return 0;
}
