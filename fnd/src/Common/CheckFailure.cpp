#include "Common/CheckFailure.h"

#include <cstdio>
#include <cstdlib>

namespace ZQ::FND::DETAIL {

void failCheck(const char* file, int line, const char* text)
{
    std::fprintf(stderr, "Error %s:%d\n\n%s\n", file ? file : "(null)", line, text ? text : "");
    std::fflush(stderr);
    std::exit(1);
}

} // namespace ZQ::FND::DETAIL
