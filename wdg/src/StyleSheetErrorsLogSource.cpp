/*
 * Passes each logged message to every registered sink in order; without sinks, it is dropped.
 */
#include "zq/wdg/StyleSheetErrorsLogSource.h"

namespace ZQ::WDG {

std::vector<StyleSheetErrorsLogSource::tSink> StyleSheetErrorsLogSource::m_logSinks;

void StyleSheetErrorsLogSource::log(const std::string& message)
{
    for (const auto& sink : m_logSinks)
        sink(message);
}

} // namespace ZQ::WDG
