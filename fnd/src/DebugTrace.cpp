/*
 * Writes trace lines to s_fErr, or to stderr while that is null, after filtering them by group.
 * The filter combines s_theMode, the set of group names and a '+' or '-' prefix on the group.
 */
#include "zq/fnd/DebugTrace.h"

#include <cstring>

namespace ZQ::FND {

FILE* s_fErr = nullptr;

void fcloseall()
{
    if (s_fErr) {
        std::fclose(s_fErr);
        s_fErr = nullptr;
    }
}

std::int32_t DebugTrace::s_theMode = 0;
std::set<std::string> DebugTrace::s_setDebugTraceGroups;

namespace {

// An entry matches the group itself and its '.'-separated subgroups: "USB" matches "USB" and
// "USB.DFU", not "USBX".
bool matchesEntry(const char* group)
{
    for (const std::string& entry : DebugTrace::s_setDebugTraceGroups) {
        // strncmp has matched the whole entry, so group holds at least entry.size() characters and
        // the index below stays within it or on its terminator.
        if (!entry.empty() && std::strncmp(group, entry.c_str(), entry.size()) == 0) {
            const char next = group[entry.size()];
            if (next == '\0' || next == '.')
                return true;
        }
    }
    return false;
}

} // namespace

// Lines without a group or with a '+' prefix pass in every mode. Mode 1 passes listed groups; mode
// 2 passes everything except '-' groups that are not listed. Other modes pass nothing more.
bool DebugTrace::isGroupEnabled(const char* group)
{
    if (!group || group[0] == '\0' || group[0] == '+')
        return true;
    switch (s_theMode) {
    case 1:
        return matchesEntry(group[0] == '-' ? group + 1 : group);
    case 2:
        return group[0] != '-' || matchesEntry(group + 1);
    default:
        return false;
    }
}

void DebugTrace::printLine(const char* group, const CharSequence<char>& text)
{
    if (!isGroupEnabled(group))
        return;
    FILE* out = s_fErr ? s_fErr : stderr;
    // The prefix steers the filter and is not printed.
    if (group && (group[0] == '-' || group[0] == '+'))
        ++group;

    // Holds the stream's lock over several writes, so lines from different threads do not mix.
    flockfile(out);
    if (group && group[0] != '\0') {
        std::fputs(group, out);
        std::fputs(": ", out);
    }
    if (!text.empty())
        std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    funlockfile(out);

    if (out == s_fErr)
        std::fflush(out);
}

void DebugTrace::clearGroupFilter()
{
    s_setDebugTraceGroups.clear();
}

} // namespace ZQ::FND
