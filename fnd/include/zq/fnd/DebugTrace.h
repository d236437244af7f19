#pragma once
// Group-filtered diagnostic lines on standard error (or on s_fErr when one is set).

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "zq/fnd/CharSequence.h"

namespace ZQ::FND {

// Optional output file for diagnostics, in place of standard error.
extern FILE* s_fErr;
// Closes and forgets s_fErr. Only ours: the C library's own fcloseall would also close the
// standard streams.
void fcloseall();

class DebugTrace {
public:
    // 1: only groups in the set; 2: every group except '-' groups that are not in the set;
    // anything else: none. Null, empty and '+' groups always print.
    static std::int32_t s_theMode;
    static std::set<std::string> s_setDebugTraceGroups;

    static bool isGroupEnabled(const char* group);
    // Writes "group: text" (the group without a leading '-' or '+'), or the text alone when
    // no group remains, as one line.
    static void printLine(const char* group, const CharSequence<char>& text);
    static void clearGroupFilter();
};

} // namespace ZQ::FND
