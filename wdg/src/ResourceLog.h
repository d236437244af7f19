#pragma once
// Where the resource manager's messages go.

#include <string>

namespace ZQ::WDG::DETAIL {

void logResourceMessage(const std::string& message);

} // namespace ZQ::WDG::DETAIL
