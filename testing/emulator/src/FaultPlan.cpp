/*
 * Turns textual fault specs such as "stall:getstatus@3" into Fault values and answers, for a
 * running device, which planned fault applies. parse() looks the part before the colon up in
 * namedTypes, whose argument column decides how the rest is read. onRequest() serves faults tied
 * to a request kind and its running count, while find() serves those that change behaviour as a
 * whole. Malformed specs end in FaultSpecError.
 */
#include "zq/testing/FaultPlan.h"

#include <cstdlib>

namespace ZQ {
namespace Testing {

namespace {

// Base 0 lets the prefix choose the radix, so "16" and "0x10" both give 16 while "010" gives 8.
// Empty text is tested first because end is still null then and must not be dereferenced.
unsigned parseNumber(std::string const& text, std::string const& spec)
{
    char* end = nullptr;
    unsigned long value = text.empty() ? 0 : std::strtoul(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0' || value > 0xFFFFFFFFUL)
        throw FaultSpecError("fault '" + spec + "': '" + text + "' is not a number");
    return static_cast<unsigned>(value);
}

// Returns 0 for "every", which is why a typed 0 is refused: it would otherwise turn into "every"
// unnoticed.
unsigned parseOccurrence(std::string const& text, std::string const& spec)
{
    if (text.empty() || text == "first")
        return 1;
    if (text == "every")
        return 0;
    unsigned n = parseNumber(text, spec);
    if (n == 0)
        throw FaultSpecError("fault '" + spec + "': occurrences count from 1");
    return n;
}

struct NamedType {
    char const* name;
    Fault::Type type;
    enum { None, Kind, Number, Text } argument;
};

NamedType const namedTypes[] = {
    {"stall", Fault::Type::Stall, NamedType::Kind},
    {"ignore", Fault::Type::Ignore, NamedType::Kind},
    {"short", Fault::Type::Short, NamedType::Kind},
    {"bstatus", Fault::Type::BadStatus, NamedType::Number},
    {"bstate", Fault::Type::BadState, NamedType::Number},
    {"endless-busy", Fault::Type::EndlessBusy, NamedType::None},
    {"unplug-at-block", Fault::Type::UnplugAtBlock, NamedType::Number},
    {"serial-after-reenum", Fault::Type::SerialAfterReenumeration, NamedType::Text},
    {"no-serial-after-reenum", Fault::Type::NoSerialAfterReenumeration, NamedType::None},
    {"no-dfu-interface", Fault::Type::NoDfuInterface, NamedType::None},
    {"stuck-in-manifest", Fault::Type::StuckInManifest, NamedType::None},
    {"old-revision", Fault::Type::OldRevision, NamedType::None},
    {"stay-in-dfu", Fault::Type::StayInDfu, NamedType::None},
    {"slow-reenum", Fault::Type::SlowReenumeration, NamedType::Number},
    {"transfer-size", Fault::Type::TransferSize, NamedType::Number},
};

} // namespace

Fault FaultPlan::parse(std::string const& spec)
{
    // For "stall:getstatus@3", head becomes "stall", argument "getstatus" and when "3".
    std::string head = spec, argument, when;
    std::size_t colon = spec.find(':');
    if (colon != std::string::npos) {
        head = spec.substr(0, colon);
        argument = spec.substr(colon + 1);
    }
    for (NamedType const& named : namedTypes) {
        if (head != named.name)
            continue;
        Fault fault;
        fault.type = named.type;
        if (named.argument == NamedType::None) {
            // Tests the colon and not the argument, so "endless-busy:" is refused as well.
            if (colon != std::string::npos)
                throw FaultSpecError("fault '" + spec + "' takes no argument");
            return fault;
        }
        // Text is taken whole before the split at '@', so a serial may itself contain '@'.
        if (named.argument == NamedType::Text) {
            fault.text = argument;
            return fault;
        }
        std::size_t at = argument.find('@');
        if (at != std::string::npos) {
            when = argument.substr(at + 1);
            argument = argument.substr(0, at);
        }
        if (named.argument == NamedType::Kind) {
            std::optional<RequestKind> kind = requestKindFromName(argument);
            if (!kind)
                throw FaultSpecError("fault '" + spec + "': unknown request kind '" + argument + "'");
            fault.request = *kind;
        } else {
            fault.value = static_cast<int>(parseNumber(argument, spec));
            // These two faults alter a status reply, so they are matched against status requests
            // without the spec naming a kind.
            if (fault.type == Fault::Type::BadStatus || fault.type == Fault::Type::BadState)
                fault.request = RequestKind::DfuGetStatus;
        }
        fault.occurrence = parseOccurrence(when, spec);
        return fault;
    }
    throw FaultSpecError("unknown fault '" + spec + "'");
}

std::optional<Fault> FaultPlan::onRequest(RequestKind kind, unsigned count) const
{
    // Plan order decides: when two faults match the same request, the earlier one is returned.
    for (Fault const& fault : m_faults) {
        switch (fault.type) {
        case Fault::Type::Stall:
        case Fault::Type::Ignore:
        case Fault::Type::Short:
        case Fault::Type::BadStatus:
        case Fault::Type::BadState:
            if (fault.request == kind && fault.firesOn(count))
                return fault;
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

// Ignores the fault's occurrence and returns the first entry of that type.
std::optional<Fault> FaultPlan::find(Fault::Type type) const
{
    for (Fault const& fault : m_faults)
        if (fault.type == type)
            return fault;
    return std::nullopt;
}

} // namespace Testing
} // namespace ZQ
