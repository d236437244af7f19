/*
 * Passes a failed internal check on to Assertion::DoFail, which must not return because failCheck
 * is declared [[noreturn]].
 */
#include "Common/CheckFailure.h"

#include "zq/fnd/Assertion.h"

namespace ZQ::FND::DETAIL {

void failCheck(const char* file, int line, const char* text)
{
    Assertion::DoFail(file, line, text);
}

} // namespace ZQ::FND::DETAIL
