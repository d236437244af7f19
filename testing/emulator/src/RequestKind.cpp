/*
 * Maps request kinds to their spec names and back through one table, with nullopt for a name not
 * found.
 */
#include "zq/testing/RequestKind.h"

namespace ZQ {
namespace Testing {

namespace {
// Indexed by the numeric value of RequestKind, so entries must stay in the enum's order.
char const* const names[requestKindCount] = {
    "get-descriptor", "standard", "detach",  "dnload",  "closing-dnload", "upload", "getstatus", "clrstatus",
    "getstate",       "abort",    "xmos-f2", "xmos-f3", "set-interface",  "reset",  "unknown",
};
}

char const* requestKindName(RequestKind kind)
{
    int index = static_cast<int>(kind);
    return index >= 0 && index < requestKindCount ? names[index] : "unknown";
}

std::optional<RequestKind> requestKindFromName(std::string const& name)
{
    for (int i = 0; i < requestKindCount; ++i)
        if (name == names[i])
            return static_cast<RequestKind>(i);
    return std::nullopt;
}

} // namespace Testing
} // namespace ZQ
