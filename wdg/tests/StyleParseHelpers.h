#pragma once
// Shared helpers of the stylesheet tests: parse a text and look at what came out.

#include "zq/wdg/StyleParser2.h"
#include "zq/wdg/StyleSheetErrorsLogSource.h"

#include <boost/variant/get.hpp>

#include <string>
#include <utility>
#include <vector>

namespace ZQ::WDG::testing {

// Registers a sink for the test's lifetime and keeps what it receives.
struct LogCapture {
    LogCapture()
    {
        StyleSheetErrorsLogSource::m_logSinks.push_back([this](std::string line) { lines.push_back(line); });
    }
    ~LogCapture() { StyleSheetErrorsLogSource::m_logSinks.pop_back(); }
    std::vector<std::string> lines;
};

using Messages = std::vector<std::pair<unsigned, std::string>>;

inline Messages messagesOf(const StyleParser2& parser)
{
    Messages out;
    for (const auto& file : parser.getErrors())
        for (const auto& entry : file.second)
            out.emplace_back(entry.first, entry.second);
    return out;
}

// The message texts without their "PARSER ERROR at line N: " lead.
inline std::vector<std::string> shortMessagesOf(const StyleParser2& parser)
{
    std::vector<std::string> out;
    for (const auto& m : messagesOf(parser)) {
        const auto colon = m.second.find(": ");
        out.push_back(colon == std::string::npos ? m.second : m.second.substr(colon + 2));
    }
    return out;
}

inline const Property* findProperty(const StyleParser2::tRule& rule, const char* name)
{
    for (const auto& p : rule.properties)
        if (p.getName() == name)
            return &p;
    return nullptr;
}

} // namespace ZQ::WDG::testing
