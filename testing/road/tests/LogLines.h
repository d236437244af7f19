#pragma once
// Collects the DFU device's detail lines (level 1, category "DFUDevice") for one test.

#include "zq/hwa2/Logging.h"

#include <sstream>
#include <string>

namespace ZQ::Testing {

class DFUDetailLines {
public:
    DFUDetailLines()
    {
        HWA2::Logging::detail::__reportLevelAsUInt = 1;
        HWA2::Logging::detail::allowedCategories.insert("DFUDevice");
        HWA2::Logging::detail::destinationStream[1] = &m_stream;
    }
    ~DFUDetailLines()
    {
        HWA2::Logging::detail::destinationStream[1] = m_previous;
        HWA2::Logging::detail::allowedCategories.erase("DFUDevice");
        HWA2::Logging::detail::__reportLevelAsUInt = 2;
    }
    DFUDetailLines(DFUDetailLines const&) = delete;
    DFUDetailLines& operator=(DFUDetailLines const&) = delete;

    // Read once the worker has ended.
    std::string text() const { return m_stream.str(); }
    bool has(std::string const& part) const { return text().find(part) != std::string::npos; }

private:
    std::ostream* m_previous = HWA2::Logging::detail::destinationStream[1];
    std::ostringstream m_stream;
};

} // namespace ZQ::Testing
