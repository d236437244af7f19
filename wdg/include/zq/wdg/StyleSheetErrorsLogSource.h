#pragma once
// Where the toolkit's stylesheet errors, missing-resource warnings and layout contradictions go:
// every message is handed to the registered sinks, in order. With no sink it reaches nobody.

#include <functional>
#include <string>
#include <vector>

namespace ZQ::WDG {

class StyleSheetErrorsLogSource {
public:
    using tSink = std::function<void(std::string)>;

    static void log(const std::string& message);

    // Main thread only, like the rest of the style sheets.
    static std::vector<tSink> m_logSinks;
};

} // namespace ZQ::WDG
