#include "zq/testing/ChildOutcome.h"

#include <cstring>
#include <sstream>
#include <sys/wait.h>

extern char** environ;

namespace ZQ::Testing {

namespace {

// What the sanitizers and the C++ runtime write when they stop a program.
const char* const kReportMarks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                                    "WARNING: ThreadSanitizer", "terminate called"};

} // namespace

ChildEnd ChildEnd::fromWaitStatus(int waitStatus)
{
    return WIFSIGNALED(waitStatus) ? killedBy(WTERMSIG(waitStatus)) : exited(WEXITSTATUS(waitStatus));
}

std::string ChildEnd::describe() const
{
    if (m_signalled) {
        const char* name = strsignal(m_number);
        return "signal " + std::to_string(m_number) + " (" + (name ? name : "?") + ")";
    }
    std::string text = "exit status " + std::to_string(m_number);
    if (m_number == kSanitizerExitStatus)
        text += " (a sanitizer's)";
    return text;
}

std::vector<std::string> withSanitizerExitStatus(std::vector<std::string> environment)
{
    for (const std::string name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const std::string prefix = name + "=";
        const std::string setting = "exitcode=" + std::to_string(kSanitizerExitStatus);
        bool found = false;
        for (std::string& entry : environment) {
            if (entry.rfind(prefix, 0) == 0) {
                // The last setting of an option wins.
                entry += (entry.size() > prefix.size() ? ":" : "") + setting;
                found = true;
            }
        }
        if (!found)
            environment.push_back(prefix + setting);
    }
    return environment;
}

std::vector<std::string> childEnvironment()
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    return withSanitizerExitStatus(environment);
}

std::vector<std::string> faultReports(const std::string& output)
{
    std::vector<std::string> reports;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        for (const char* mark : kReportMarks) {
            if (line.find(mark) != std::string::npos) {
                reports.push_back(line);
                break;
            }
        }
    }
    return reports;
}

::testing::AssertionResult endedAs(const std::optional<ChildEnd>& end, const ChildEnd& expected,
                                   const std::string& output)
{
    const std::vector<std::string> reports = faultReports(output);
    if (end == expected && reports.empty())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    if (!end)
        failure << "the child had not ended (to end with " << expected.describe() << ")";
    else if (*end != expected)
        failure << "the child ended with " << end->describe() << ", not " << expected.describe();
    else
        failure << "the child ended with " << end->describe() << " but reported a fault";
    for (const std::string& report : reports)
        failure << "\n  report: " << report;
    // The end of a long output is where a report or the last words are.
    constexpr std::size_t kShown = 16000;
    if (!output.empty())
        failure << "\n--- what it wrote" << (output.size() > kShown ? " (the end)" : "") << ":\n"
                << output.substr(output.size() > kShown ? output.size() - kShown : 0)
                << (output.back() == '\n' ? "" : "\n") << "---";
    return failure;
}

} // namespace ZQ::Testing
