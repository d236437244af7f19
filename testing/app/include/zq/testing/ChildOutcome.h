#pragma once
// How a test's child process ended, and the one check every test applies to it: exactly the
// expected exit status, no signal, no sanitizer report in what it wrote. Children's sanitizers
// are told to end with a status of their own, so a report cannot pass for an expected failure
// (their default is 1) nor go unseen where the test does not read the child's output.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ZQ::Testing {

// The status a child's AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer ends it with.
constexpr int kSanitizerExitStatus = 86;

class ChildEnd {
public:
    static ChildEnd exited(int status) { return ChildEnd(false, status); }
    static ChildEnd killedBy(int signalNumber) { return ChildEnd(true, signalNumber); }
    // From the status waitpid() reports for a child that has ended.
    static ChildEnd fromWaitStatus(int waitStatus);

    bool signalled() const { return m_signalled; }
    // The exit status, or the signal's number.
    int number() const { return m_number; }
    bool operator==(const ChildEnd& other) const
    {
        return m_signalled == other.m_signalled && m_number == other.m_number;
    }
    bool operator!=(const ChildEnd& other) const { return !(*this == other); }
    // "exit status 1", "signal 11 (Segmentation fault)".
    std::string describe() const;

private:
    ChildEnd(bool signalled, int number) : m_signalled(signalled), m_number(number) {}

    bool m_signalled;
    int m_number;
};

inline std::ostream& operator<<(std::ostream& out, const ChildEnd& end) { return out << end.describe(); }

// `environment` ("NAME=value" entries: all a child gets) with its sanitizers' exit status set to
// kSanitizerExitStatus, their other options kept.
std::vector<std::string> withSanitizerExitStatus(std::vector<std::string> environment);
// This process's environment so, for a child that inherits it.
std::vector<std::string> childEnvironment();

// The lines of `output` that report a sanitizer's finding or an uncaught exception.
std::vector<std::string> faultReports(const std::string& output);

// Success when the child ended as `expected` and `output` (what it wrote, or the part the test
// read) holds no report; `end` is nullopt when it had not ended.
::testing::AssertionResult endedAs(const std::optional<ChildEnd>& end, const ChildEnd& expected,
                                   const std::string& output);

} // namespace ZQ::Testing
